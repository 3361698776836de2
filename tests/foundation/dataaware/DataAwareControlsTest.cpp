/*
 * Tests the data-aware controls (edits, text labels, check boxes, fixed drop lists, a memo and an
 * edit button) bound through the fixture's data source to a dataset reloaded with the
 * CentresPacket rows. Helpers create each control on the window and bind its source and field;
 * input comes from simulated keys, mouse clicks and focus changes, since most controls write their
 * text to the field only when they are left or when the row is posted. Modal error boxes are
 * answered with ModalAnswer or AnswerBoxDuring, language-dependent behaviour is checked by
 * switching the window's or the application's layout direction, and layout switching is read back
 * from the KeyboardLayouts singleton.
 */
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/dataaware/DataActionButtons.h"
#include "foundation/dataaware/Tx11dbCheckBox.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/dataaware/Tx11dbFixedDropList.h"
#include "foundation/dataaware/Tx11dbMemo.h"
#include "foundation/dataaware/Tx11dbText.h"
#include "foundation/dataaware/Tx60DBCheckBox.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/VirtualKeys.h"
#include "foundation/vocabulary/TextBounds.h"
#include "platform/desktop/KeyboardLayouts.h"
#include "tests/foundation/dataaware/DataAwareFixtures.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>

namespace {

// Centres with a name in each language and fields of the types the edits treat apart.
DataPacket CentresPacket()
{
    DataPacket packet;
    packet.fields = {
        {"Center_id", FieldType::Integer, 0, true, false, true},
        {"Name_a", FieldType::String, 40},
        {"Name_e", FieldType::String, 40},
        {"Balance", FieldType::Money},
        {"Rate", FieldType::Float},
        {"Code", FieldType::String, 6, false, true, false},
        {"Active", FieldType::Boolean},
        {"Vip", FieldType::String, 5},
        {"Address", FieldType::Memo},
    };
    // Wraps the text as a Money value, so the Balance column holds the type of its field.
    const auto money = [](const char *text) { return QVariant::fromValue(Money::fromString(text)); };
    packet.rows = {
        {qlonglong(1), "الشمال", "North", money("120.5"), 0.5, "N1", true, "yes", "12 Nile Street\nCairo"},
        {qlonglong(2), "الجنوب", "South", money("0"), 1.25, "S2", false, "No", QVariant()},
    };
    return packet;
}

class DataAwareControls : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // The provider gets the centres table, and the dataset is reopened so that it reads it.
        provider.table = CentresPacket();
        orders.close();
        orders.open();
    }

    Tx11dbEdit *edit(const char *field)
    {
        auto *edit = add(new Tx11dbEdit(&window));
        // Names the edit "x" followed by its field, e.g. "xRate".
        edit->setObjectName(QStringLiteral("x") + field);
        edit->setDataSource(source);
        edit->setDataField(field);
        return edit;
    }

    // Focuses the edit and types over its whole text, Arabic letters too.
    static void typeInto(Tx11dbEdit *edit, const QString &text)
    {
        // Tab focus and selectAll make the typed text replace the whole text; characters above
        // ASCII have no key code, so they go as an unknown key carrying only their text.
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(edit, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // Reads a field of the current row of centres.
    Field &field(const char *name) { return centres.fieldByName(name); }

    void typeAndPost(Qt::LayoutDirection direction);

    // Creates any control with setDataSource and setDataField on the window, bound to the given
    // field.
    template <class Control>
    Control *bound(const char *field)
    {
        auto *control = add(new Control(&window));
        control->setDataSource(source);
        control->setDataField(field);
        return control;
    }

    Tx11dbFixedDropList *dropList(const char *field, const QStringList &items, const QStringList &values)
    {
        auto *list = add(new Tx11dbFixedDropList(&window));
        list->setItems_e(items);
        list->setValues(values);
        list->setDataSource(source);
        list->setDataField(field);
        return list;
    }

    // Small letters as the keyboard delivers them to the focused control, over the whole text
    // of the list.
    static void typeKeys(Tx11dbFixedDropList *list, const QString &text)
    {
        list->setFocus(Qt::TabFocusReason);
        // Keys go to whatever holds the focus, which may be the list's line edit; the key code
        // comes from the letter, e.g. 'i' gives Key_A + 'I' - 'A', which is Key_I.
        list->lineEdit()->selectAll();
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(Qt::Key_A + c.toUpper().unicode() - 'A'),
                                QString(c), Qt::NoModifier);
    }

    // Another name for the fixture's orders dataset, which after SetUp holds the centres.
    DataSet &centres = orders;
};

// A click on the box of a check box that its layout may have made wider than its caption.
void clickBox(QCheckBox *box)
{
    // Six pixels in from the left, at mid-height, lands on the box itself rather than on space the
    // layout added.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

QString activeLayout()
{
    return KeyboardLayouts::instance().ActiveLayoutName();
}

TEST_F(DataAwareControls, TextShowsTheFieldOfTheFormsLanguage)
{
    auto *name = add(new Tx11dbText(&window));
    name->setDataSource(source);
    name->setDataField_a("Name_a");
    name->setDataField_e("Name_e");
    // With left-to-right the English field is shown, and it follows the current row.
    EXPECT_EQ(name->caption(), "North");
    centres.next();
    EXPECT_EQ(name->caption(), "South");

    window.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(name->caption(), "الجنوب");
    centres.first();
    EXPECT_EQ(name->caption(), "الشمال");

    name->setDataField_e("");
    window.setLayoutDirection(Qt::LeftToRight);
    // A blank field name for English keeps the Arabic field shown.
    EXPECT_EQ(name->caption(), "الشمال") << "a blank name of the new language keeps the field shown";

    centres.close();
    // A closed dataset shows an empty caption.
    EXPECT_EQ(name->caption(), "");
}

// Edits show a row's fields and write what is typed into them, in the direction given.
void DataAwareControls::typeAndPost(Qt::LayoutDirection direction)
{
    // Both the application's and the window's direction are set, so the test can run once for each
    // language.
    const AppDirection application(direction);
    window.setLayoutDirection(direction);
    auto *nameA = edit("Name_a");
    auto *nameE = edit("Name_e");
    auto *balance = edit("Balance");
    showWindow();
    EXPECT_EQ(nameA->text(), "الشمال");
    EXPECT_EQ(nameE->text(), "North");
    EXPECT_EQ(balance->text(), "120.50") << "an amount not being typed in, as every amount is shown";

    typeInto(nameA, "الشرق");
    EXPECT_EQ(centres.state(), DataSetState::Edit) << "typing edits the row";
    EXPECT_EQ(field("Name_a").asString(), "الشمال") << "written when the edit is left";
    typeInto(nameE, "East");
    // Leaving the Arabic name edit for the English one writes what was typed.
    EXPECT_EQ(field("Name_a").asString(), "الشرق");
    typeInto(balance, "99.75");
    // Leaving the balance edit writes the amount before the post.
    nameE->setFocus(Qt::TabFocusReason);
    centres.post();
    EXPECT_EQ(field("Name_e").asString(), "East");
    EXPECT_EQ(field("Balance").asMoney(), Money::fromString("99.75"));

    centres.next();
    EXPECT_EQ(nameA->text(), "الجنوب");
    EXPECT_EQ(balance->text(), "0.00");
    typeInto(nameE, "West");
    centres.post();
    EXPECT_EQ(field("Name_e").asString(), "West") << "a post writes the text of the edit being typed in";
}

TEST_F(DataAwareControls, EditsShowTheFieldAndWriteWhatIsTypedInEnglish)
{
    typeAndPost(Qt::LeftToRight);
}

TEST_F(DataAwareControls, EditsShowTheFieldAndWriteWhatIsTypedInArabic)
{
    typeAndPost(Qt::RightToLeft);
}

TEST_F(DataAwareControls, DecimalAndMoneyEditsTypeOnTheEnglishKeyboard)
{
    auto *name = edit("Name_a");
    auto *balance = edit("Balance");
    auto *rate = edit("Rate");
    auto *id = edit("Center_id");
    showWindow();
    KeyboardLayouts &keyboard = KeyboardLayouts::instance();
    const AppDirection arabic(Qt::RightToLeft);

    // Arabic is activated first, so each switch to English below comes from the edit that takes
    // the focus.
    keyboard.ActivateLayout(KeyboardLayoutName::Arabic);
    balance->setFocus(Qt::TabFocusReason);
    // A money edit switches to the English layout while it has the focus.
    EXPECT_EQ(activeLayout(), KeyboardLayoutName::English);
    name->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(activeLayout(), KeyboardLayoutName::Arabic) << "leaving goes back to the application's layout";
    id->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(activeLayout(), KeyboardLayoutName::Arabic) << "an integer field leaves the layout alone";
    rate->setFocus(Qt::TabFocusReason);
    // A float field switches to English like the money field.
    EXPECT_EQ(activeLayout(), KeyboardLayoutName::English);

    const AppDirection english(Qt::LeftToRight);
    name->setFocus(Qt::TabFocusReason);
    // With an English application, leaving the float edit goes back to English, the application's
    // layout now.
    EXPECT_EQ(activeLayout(), KeyboardLayoutName::English);
    keyboard.ActivateLayout(KeyboardLayoutName::Arabic);
    name->setFocus(Qt::TabFocusReason);
    id->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(activeLayout(), KeyboardLayoutName::Arabic) << "a string field leaves the layout alone";
    // Restores the default layout so the tests after this one start from it.
    keyboard.ActivateDefaultLayout();
}

TEST_F(DataAwareControls, ReadOnlyFieldsDatasetsAndEditsRefuseTyping)
{
    auto *code = edit("Code");
    auto *name = edit("Name_e");
    showWindow();
    // A refused typing leaves both the text and the dataset state unchanged.
    const auto refuses = [&](Tx11dbEdit *target, const char *what) {
        const QString before = target->text();
        typeInto(target, "XYZ");
        EXPECT_EQ(target->text(), before) << what;
        EXPECT_EQ(centres.state(), DataSetState::Browse) << what;
    };
    refuses(code, "a read-only field");
    centres.edit();
    // Even with the row being edited, the read-only field keeps its text.
    typeInto(code, "Q");
    EXPECT_EQ(code->text(), "N1") << "a read-only field while the row is edited";
    centres.cancel();

    name->setReadonly(true);
    refuses(name, "a read-only edit");
    name->setReadonly(false);
    centres.setReadOnly(true);
    refuses(name, "a read-only dataset");
    centres.setReadOnly(false);
    // Abort() in beforeEdit refuses the edit without a message, so typing is dropped.
    centres.events.beforeEdit = [](DataSet &) { Abort(); };
    refuses(name, "a row whose edit the screen refuses");
    centres.events.beforeEdit = nullptr;
    // SetControlsEditable turns off typing in the given controls, undone below before the final
    // check.
    SetControlsEditable({name}, false);
    refuses(name, "an edit the screen made read-only");
    SetControlsEditable({name}, true);

    typeInto(name, "Ok");
    EXPECT_EQ(name->text(), "Ok");
}

TEST_F(DataAwareControls, EditRefusesCharactersAndValuesTheFieldDoesNotTake)
{
    auto *rate = edit("Rate");
    auto *name = edit("Name_e");
    showWindow();
    // Letters are dropped as typed, so "1a.5b" leaves "1.5".
    typeInto(rate, "1a.5b");
    EXPECT_EQ(rate->text(), "1.5");

    // A second point is taken while typing, but the value is refused when the edit is left.
    typeInto(rate, "1.2.3");
    BoxSeen seen;
    // The answer is set up before the focus change that opens the box, which would otherwise
    // block.
    ModalAnswer answer([&](QWidget *box) {
        seen.message = BoxMessage(box);
        ClickButton(box, "Ok");
    });
    name->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(WaitForBox(answer));
    EXPECT_EQ(seen.message, "'1.2.3' is not a valid floating point value for field 'Rate'");
    EXPECT_EQ(window.focusWidget(), rate) << "the focus comes back";
    EXPECT_EQ(rate->text(), "1.2.3") << "with the text as typed";

    // Esc shows the field's stored value, 0.5, and drops the typed text.
    QTest::keyClick(rate, Qt::Key_Escape);
    EXPECT_EQ(rate->text(), "0.5") << "Esc shows the field's value again";
}

// A part-payment typed with its fraction must not become a hundredfold one: the separator goes
// in, in either language's form, and a key the amount does not take says why.
TEST_F(DataAwareControls, MoneyEditTakesTheDecimalSeparatorAndSaysWhyItRefusesAKey)
{
    auto *balance = edit("Balance");
    auto *name = edit("Name_e");
    showWindow();
    const struct {
        const char *typed;
        const char *shown;
        bool hinted;
    } cases[] = {
        {"300.50", "300.50", false},
        {"\u0663\u0660\u0660\u066b\u0665", "300.5", false},
        {"1,061.75", "1061.75", true},
        {"2.12345", "2.1234", true},
        {"7.5.", "7.5", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // The tooltip is hidden before each case, so isVisible tells only about this case's
        // typing.
        QToolTip::hideText();
        typeInto(balance, QString::fromUtf8(c.typed));
        EXPECT_EQ(balance->text(), QLatin1String(c.shown));
        EXPECT_EQ(QToolTip::isVisible(), c.hinted);
        if (c.hinted) {
            EXPECT_TRUE(QToolTip::text().contains(QLatin1String("decimal point"))) << QToolTip::text().toStdString();
        }
    }
    typeInto(balance, QStringLiteral("300.50"));
    name->setFocus(Qt::TabFocusReason);
    centres.post();
    EXPECT_EQ(field("Balance").asMoney(), Money::fromString("300.5"));

    // With a right-to-left application the hint is in Arabic.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    typeInto(balance, QStringLiteral("1,"));
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("فاصلة عشرية"))) << QToolTip::text().toStdString();
    // Restores the application direction and tooltip for the tests that follow.
    QApplication::setLayoutDirection(Qt::LeftToRight);
    QToolTip::hideText();
}

TEST_F(DataAwareControls, EditKeepsItsSizeAndColoursAndMovesOnEnterAndArrows)
{
    auto *name = edit("Name_e");
    auto *balance = edit("Balance");
    auto *rate = edit("Rate");
    // Size steps: the checks below expect step 3 to give 309 pixels wide and step 0 to leave the
    // width to the layout.
    balance->setFixedSize(3);
    rate->setFixedSize(0);
    window.resize(900, 400);
    showWindow();
    EXPECT_EQ(name->size(), QSize(101, 21));
    EXPECT_EQ(balance->size(), QSize(309, 21));
    EXPECT_EQ(rate->height(), 21);
    EXPECT_GT(rate->width(), 309) << "step 0 frees the width";

    name->setEnabled(false);
    // A disabled edit shows 0xF0F0F0; an enabled one shows 0xFFFFFF.
    EXPECT_EQ(name->color(), 0xF0F0F0u);
    name->setColorDisabled(0x0000FF);
    EXPECT_EQ(name->color(), 0xF0F0F0u) << "a new colour waits for the next change";
    name->setEnabled(true);
    EXPECT_EQ(name->color(), 0xFFFFFFu);
    name->setEnabled(false);
    EXPECT_EQ(name->color(), 0x0000FFu);
    name->setEnabled(true);
    window.setEnabled(false);
    EXPECT_EQ(name->color(), 0xFFFFFFu) << "a disabled parent keeps the edit's own colour";
    window.setEnabled(true);
    // Reactivates the window so that the key clicks below reach it.
    window.activateWindow();

    name->setFocus(Qt::TabFocusReason);
    // Return and Down move to the next edit; Up moves back.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), balance);
    QTest::keyClick(balance, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), rate);
    QTest::keyClick(rate, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), balance);
}

// The save button of the tool bar takes no focus: the text typed in the edit still reaches
// its field before the post.
TEST_F(DataAwareControls, SaveButtonPostsTheTextStillBeingTyped)
{
    auto *name = edit("Name_e");
    auto *save = add(new Tx11dbSpeedButton(&window));
    save->setDataSource(source);
    save->setDataAction(atSave);
    showWindow();
    // The speed button takes no focus, so the edit keeps the typed text unwritten until Save
    // writes it before posting.
    typeInto(name, "Typed");
    ASSERT_TRUE(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(centres.state(), DataSetState::Browse);
    EXPECT_EQ(field("Name_e").asString(), "Typed");
    EXPECT_EQ(name->text(), "Typed");
}

TEST_F(DataAwareControls, ErrorBoxHandsTheFocusToTheEditOfItsField)
{
    auto *name = edit("Name_e");
    auto *balance = edit("Balance");
    showWindow();
    name->setFocus();
    ModalAnswer answer([](QWidget *box) { ClickButton(box, "Ok"); });
    // Showing an error for the Balance field moves the focus to the edit bound to Balance once the
    // box is answered.
    ShowError("The balance is wrong.", &field("Balance"));
    EXPECT_EQ(window.focusWidget(), balance);
}

TEST_F(DataAwareControls, EditButtonClicksByMouseAndByItsHotKeyFromAnywhereOnTheForm)
{
    // A Tx11Form on the window; the test expects Ctrl+D typed in another edit to click the picker.
    new Tx11Form(&window);
    auto *name = edit("Name_e");
    auto *picker = add(new Tx11dbEditButton(&window));
    picker->setDataSource(source);
    picker->setDataField("Name_a");
    picker->setHotKey(16452); // Ctrl+D
    QSignalSpy clicks(picker, &Tx11dbEditButton::buttonClicked);
    showWindow();
    EXPECT_EQ(picker->text(), "الشمال");

    QTest::mouseClick(picker->button(), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    // A mouse click on the button also gives the picker the focus.
    EXPECT_TRUE(picker->hasFocus());

    name->setFocus();
    QTest::keyClick(name, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_TRUE(picker->hasFocus());

    picker->setEnabled(false);
    // A disabled picker emits no buttonClicked, even for a direct click.
    picker->button()->click();
    EXPECT_EQ(clicks.count(), 2);

    window.setLayoutDirection(Qt::RightToLeft);
    EXPECT_LT(picker->button()->x(), picker->width() / 2) << "the button moves to the leading side's end";
}

TEST_F(DataAwareControls, CheckBoxIsCheckedByAnyOfItsTextsAndWritesTheFirst)
{
    auto *vip = bound<Tx11dbCheckBox>("Vip");
    // Each value is a list split at ';'; matching ignores letter case, and the first entry is what
    // gets written.
    vip->setValueChecked("Yes;Y");
    vip->setValueUnchecked("No;N");
    auto *name = edit("Name_e");
    showWindow();
    const struct {
        const char *text;
        bool checked;
    } cases[] = {{"yes", true}, {"Y", true}, {"YES", true}, {"y", true}, {"No", false}, {"N", false}, {"", false}, {"maybe", false}};
    centres.edit();
    for (const auto &c : cases) {
        field("Vip").setAsString(c.text);
        EXPECT_EQ(vip->Checked(), c.checked) << c.text;
    }
    centres.cancel();

    centres.last();
    EXPECT_FALSE(vip->Checked());
    QTest::mouseClick(vip, Qt::LeftButton);
    EXPECT_TRUE(vip->Checked());
    EXPECT_EQ(centres.state(), DataSetState::Edit);
    EXPECT_EQ(field("Vip").asString(), "No") << "written when the box is left";
    name->setFocus(Qt::TabFocusReason);
    // Leaving the box writes "Yes", the first entry of the checked list.
    EXPECT_EQ(field("Vip").asString(), "Yes");
    QTest::mouseClick(vip, Qt::LeftButton);
    centres.post();
    // The second click unchecks, and the post writes "No", the first unchecked entry.
    EXPECT_EQ(field("Vip").asString(), "No");
}

TEST_F(DataAwareControls, CheckBoxOnABooleanFieldToggledOnlyWhenTheRowCanBeEdited)
{
    auto *active = bound<Tx11dbCheckBox>("Active");
    showWindow();
    EXPECT_TRUE(active->Checked());
    centres.next();
    EXPECT_FALSE(active->Checked());

    // A read-only box ignores the click and a read-only dataset ignores Space; neither starts an
    // edit.
    active->setReadonly(true);
    QTest::mouseClick(active, Qt::LeftButton);
    EXPECT_FALSE(active->Checked());
    EXPECT_EQ(centres.state(), DataSetState::Browse);
    active->setReadonly(false);
    centres.setReadOnly(true);
    QTest::keyClick(active, Qt::Key_Space);
    EXPECT_FALSE(active->Checked());
    centres.setReadOnly(false);

    // On an editable row Space toggles and puts the row in Edit.
    QTest::keyClick(active, Qt::Key_Space);
    EXPECT_TRUE(active->Checked());
    centres.post();
    EXPECT_TRUE(field("Active").asBoolean());
}

TEST_F(DataAwareControls, CheckBoxWhoseTextTheFieldRefusesTakesTheFocusBack)
{
    auto *vip = bound<Tx11dbCheckBox>("Vip");
    // At nine characters this text is longer than the Vip field's size of 5.
    vip->setValueChecked("Certainly");
    auto *name = edit("Name_e");
    showWindow();
    centres.last();
    QTest::mouseClick(vip, Qt::LeftButton);
    BoxSeen seen;
    ModalAnswer answer([&](QWidget *box) {
        seen.message = BoxMessage(box);
        ClickButton(box, "Ok");
    });
    name->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(WaitForBox(answer));
    EXPECT_FALSE(seen.message.isEmpty());
    // The refused write keeps the field at "No" and gives the focus back to the box.
    EXPECT_EQ(window.focusWidget(), vip);
    EXPECT_EQ(field("Vip").asString(), "No");
}

TEST_F(DataAwareControls, DropListOnABooleanFieldChoosesMinusOneForTrueAndWritesAtOnce)
{
    // The boolean field is matched as -1 for true and 0 for false.
    auto *active = dropList("Active", {"Active", "Inactive"}, {"-1", "0"});
    showWindow();
    EXPECT_EQ(active->currentText(), "Active");
    centres.next();
    EXPECT_EQ(active->currentText(), "Inactive");
    centres.first();

    // Typing "ina" chooses Inactive, and the field is written at once, unlike the edits.
    typeKeys(active, "ina");
    EXPECT_EQ(active->currentText(), "Inactive");
    EXPECT_EQ(centres.state(), DataSetState::Edit);
    EXPECT_FALSE(field("Active").asBoolean()) << "written at once";
    centres.post();
    EXPECT_FALSE(field("Active").asBoolean());
}

TEST_F(DataAwareControls, DropListWritesTheChosenValueAndAValueWithoutItemShowsNothing)
{
    auto *vip = dropList("Vip", {"Regular", "Preferred"}, {"No", "Yes"});
    showWindow();
    // The stored "yes" matches the value "Yes".
    EXPECT_EQ(vip->currentText(), "Preferred") << "values match in any letter case";
    typeKeys(vip, "reg");
    EXPECT_EQ(field("Vip").asString(), "No");
    centres.post();

    centres.edit();
    field("Vip").setAsString("Maybe");
    // A value that no item has shows an empty text.
    EXPECT_EQ(vip->currentText(), "");
    centres.cancel();

    // With the dataset read-only the choice is undone and the field shown again.
    centres.setReadOnly(true);
    centres.first();
    typeKeys(vip, "pre");
    EXPECT_EQ(vip->currentText(), "Regular") << "a choice the row cannot take shows the field again";
    EXPECT_EQ(field("Vip").asString(), "No");
}

TEST_F(DataAwareControls, SecondGenerationCheckBoxFollowsItsFieldAndWritesItAtOnce)
{
    auto *active = bound<Tx60DBCheckBox>("Active");
    active->setCaption_a("متاح");
    active->setCaption_e("Active");
    auto *phone = add(new QLineEdit(&window));
    // The linked phone edit follows the checked state, as with the non-data box.
    active->setControl(phone);
    showWindow();
    EXPECT_TRUE(active->isChecked());
    EXPECT_TRUE(phone->isEnabled());
    centres.next();
    EXPECT_FALSE(active->isChecked());
    EXPECT_FALSE(phone->isEnabled()) << "the linked control follows the field too";

    active->setReadonly(true);
    // Both clicks below, on a read-only box and a read-only dataset, must leave the box and the
    // row unchanged.
    clickBox(active);
    active->setReadonly(false);
    centres.setReadOnly(true);
    QTest::keyClick(active, Qt::Key_Space);
    centres.setReadOnly(false);
    EXPECT_FALSE(active->isChecked()) << "a row that cannot be edited is not toggled";
    EXPECT_EQ(centres.state(), DataSetState::Browse);

    clickBox(active);
    EXPECT_TRUE(active->isChecked());
    EXPECT_TRUE(phone->isEnabled());
    EXPECT_EQ(centres.state(), DataSetState::Edit);
    // This box writes its field at once, where Tx11dbCheckBox writes when it is left.
    EXPECT_TRUE(field("Active").asBoolean()) << "written at once";
    centres.cancel();
    // Cancelling puts back the stored false, and the box follows.
    EXPECT_FALSE(active->isChecked());

    QTest::keyClick(active, Qt::Key_Space);
    centres.post();
    EXPECT_TRUE(field("Active").asBoolean());
    centres.edit();
    // A change of the field from code updates the box.
    field("Active").setAsBoolean(false);
    EXPECT_FALSE(active->isChecked());
    centres.cancel();

    active->setFocus(Qt::TabFocusReason);
    // Return moves the focus on to the next control, the phone edit.
    QTest::keyClick(active, Qt::Key_Return);
    EXPECT_EQ(window.focusWidget(), phone);
    window.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(active->text(), "متاح");
}

TEST_F(DataAwareControls, SecondGenerationCheckBoxShowsTheFieldAgainWhenTheFieldRefuses)
{
    auto *active = bound<Tx60DBCheckBox>("Active");
    showWindow();
    // Every write to Active is refused with this error.
    field("Active").events.onValidate = [](Field &, const QVariant &) {
        throw AppError("The driver has open orders.");
    };
    const BoxSeen seen = AnswerBoxDuring([&] { clickBox(active); }, "OK");
    EXPECT_EQ(seen.message, "The driver has open orders.");
    // Row 1 stores true; the refused click shows the field's true again, so the box stays checked.
    EXPECT_TRUE(active->isChecked());
    EXPECT_TRUE(field("Active").asBoolean());
}

TEST_F(DataAwareControls, MemoShowsTheFieldFollowsTheRowAndWritesWhatIsTyped)
{
    auto *address = bound<Tx11dbMemo>("Address");
    auto *name = edit("Name_e");
    showWindow();
    // The vertical scroll bar is always shown.
    EXPECT_EQ(address->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(address->toPlainText(), "12 Nile Street\nCairo");
    centres.next();
    EXPECT_EQ(address->toPlainText(), "");

    address->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(address, "Giza");
    QTest::keyClick(address, Qt::Key_Return);
    QTest::keyClicks(address, "Egypt");
    EXPECT_EQ(centres.state(), DataSetState::Edit);
    EXPECT_TRUE(field("Address").isNull()) << "written when the memo is left";
    name->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(field("Address").asString(), "Giza\nEgypt");

    address->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(address, "Old ");
    // Esc drops the unwritten typing and shows the field's value again.
    QTest::keyClick(address, Qt::Key_Escape);
    EXPECT_EQ(address->toPlainText(), "Giza\nEgypt");
    // After Esc the cursor is expected at the start, so "New " goes before Giza.
    QTest::keyClicks(address, "New ");
    centres.post();
    EXPECT_EQ(field("Address").asString(), "New Giza\nEgypt") << "a post writes the text being typed";

    centres.first();
    EXPECT_EQ(address->toPlainText(), "12 Nile Street\nCairo");
    window.setLayoutDirection(Qt::RightToLeft);
    // The text direction of the memo follows the window's layout direction.
    EXPECT_EQ(address->document()->defaultTextOption().textDirection(), Qt::RightToLeft);
    window.setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(address->document()->defaultTextOption().textDirection(), Qt::LeftToRight);
}

TEST_F(DataAwareControls, MemoTypedOrPastedIntoOnlyWhenTheRowCanBeEdited)
{
    auto *address = bound<Tx11dbMemo>("Address");
    auto *name = edit("Name_e");
    showWindow();
    QApplication::clipboard()->setText("Giza");
    // Typing, Return and pasting must all leave the text and the dataset state unchanged.
    const auto refuses = [&](const char *what) {
        address->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(address, "X");
        QTest::keyClick(address, Qt::Key_Return);
        address->paste();
        EXPECT_EQ(address->toPlainText(), "12 Nile Street\nCairo") << what;
        EXPECT_EQ(centres.state(), DataSetState::Browse) << what;
    };
    address->setReadonly(true);
    refuses("a read-only memo");
    address->setReadonly(false);
    centres.setReadOnly(true);
    refuses("a read-only dataset");
    centres.setReadOnly(false);
    centres.events.beforeEdit = [](DataSet &) { Abort(); };
    refuses("a row whose edit the screen refuses");
    centres.events.beforeEdit = nullptr;

    // On an editable row, a paste at the end changes the text and puts the row in Edit.
    address->moveCursor(QTextCursor::End);
    address->paste();
    EXPECT_EQ(centres.state(), DataSetState::Edit);
    EXPECT_EQ(address->toPlainText(), "12 Nile Street\nCairoGiza") << "the pasted text stays as the row is edited";
    name->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(field("Address").asString(), "12 Nile Street\nCairoGiza");
}

// The server stores a memo's text of LongestMemoText characters at most: typing or pasting
// past it keeps the beginning, and what the memo writes is what the server takes.
TEST_F(DataAwareControls, MemoTakesNoLongerTextThanTheServerStores)
{
    auto *address = bound<Tx11dbMemo>("Address");
    auto *name = edit("Name_e");
    showWindow();
    centres.next();
    address->setFocus(Qt::TabFocusReason);
    // A paste of two characters fewer than the limit, then four typed, leaves room for only "ab".
    QApplication::clipboard()->setText(QString(LongestMemoText - 2, u'ع'));
    address->paste();
    QTest::keyClicks(address, "abcd");
    EXPECT_EQ(address->toPlainText(), QString(LongestMemoText - 2, u'ع') + "ab");
    address->moveCursor(QTextCursor::Start);
    // Another paste at the start goes past the limit; the text is clipped to LongestMemoText and
    // keeps its beginning, the pasted characters.
    address->paste();
    EXPECT_EQ(address->toPlainText().size(), LongestMemoText);
    name->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(field("Address").asString().size(), LongestMemoText);
    EXPECT_TRUE(field("Address").asString().startsWith(QString(LongestMemoText - 2, u'ع')));
}

} // namespace
