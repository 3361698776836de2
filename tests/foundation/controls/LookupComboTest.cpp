/*
 * Runs one suite of lookup-combo tests over both Tx11FixedDropList and Tx60LookupCombo, plus a few
 * tests for each type alone. The combos map item names to values: Data reads the value of the
 * current item, setData chooses an item by value, and typed text matches names case-insensitively.
 * ComboForm places a combo between two edits on an active form and sends keys to whatever holds
 * the focus, so keyboard handling is tested as a user meets it, open list included. The fill
 * overloads load both types the same way, and only the Tx11 combo uses the Arabic list.
 */
#include "foundation/controls/Tx11LookupCombo.h"
#include "foundation/controls/Tx60LookupCombo.h"
#include "foundation/uiutils/MsgHolder.h"
#include "tests/foundation/controls/ControlsTestSupport.h"
#include "tests/support/QtPrinters.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Parallel lists: index i of each names or values the same record, so North Branch is 7 and South
// Branch is 9.
const QStringList Branches_e = {QStringLiteral("North Branch"), QStringLiteral("South Branch")};
const QStringList Branches_a = {QStringLiteral("الفرع الشمالي"), QStringLiteral("الفرع الجنوبي")};
const QStringList BranchIds = {QStringLiteral("7"), QStringLiteral("9")};

// A combo between two edits on a shown, active form.
template <class Combo>
struct ComboForm
{
    QWidget form;
    QLineEdit *before = new QLineEdit(&form);
    Combo *combo = new Combo(&form);
    QLineEdit *after = new QLineEdit(&form);

    ComboForm()
    {
        auto *layout = new QVBoxLayout(&form);
        layout->addWidget(before);
        layout->addWidget(combo);
        layout->addWidget(after);
    }

    void show()
    {
        ASSERT_TRUE(ShowActive(form));
        // Focus arrives as it would from Tab, the way a user enters the control.
        combo->setFocus(Qt::TabFocusReason);
    }

    // A key as the keyboard delivers it: to whatever has the focus, the open list included.
    void press(Qt::Key key, const QString &text = QString(), Qt::KeyboardModifiers modifiers = {})
    {
        // Sent to the focus widget rather than to the combo, so keys reach the popup's view while
        // the list is open.
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key, text, modifiers);
    }

    void type(const QString &text)
    {
        // Letters map to Key_A plus their offset, with Shift for upper case, and every other
        // character goes as Key_Space carrying its own text; for example 'o' becomes Key_O with
        // the text "o".
        for (const QChar c : text)
            press(c.isLetter() ? Qt::Key(Qt::Key_A + c.toUpper().unicode() - 'A') : Qt::Key_Space, QString(c),
                  c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
    }

    // The list counts as open while the combo's popup view is visible.
    bool listOpen() const { return combo->view()->isVisible(); }
};

void fill(Tx11CustomLookupCombo *combo, const QStringList &arabic, const QStringList &english,
          const QStringList &values)
{
    combo->setItems_a(arabic);
    combo->setItems_e(english);
    combo->setValues(values);
}

// Tx60 combos have a single item list, so the Arabic names are ignored.
void fill(Tx60CustomLookupCombo *combo, const QStringList &, const QStringList &english, const QStringList &values)
{
    combo->setItems(english);
    combo->setValues(values);
}

template <class Combo>
class LookupCombo : public ::testing::Test
{
};
using ComboTypes = ::testing::Types<Tx11FixedDropList, Tx60LookupCombo>;
// Each TYPED_TEST below runs once for each combo type.
TYPED_TEST_SUITE(LookupCombo, ComboTypes);

TYPED_TEST(LookupCombo, TwoItemsOfOneNameKeepTheirOwnValues)
{
    TypeParam combo;
    const QString doctor = QStringLiteral("Dr. Ali Hasan");
    fill(&combo, {QStringLiteral("د. علي حسن"), QStringLiteral("د. علي حسن"), QStringLiteral("د. سارة")},
         {doctor, doctor, QStringLiteral("Dr. Sara")},
         {QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")});
    combo.setCurrentIndex(1);
    // Index 1 reads its own value 12 even though index 0 has the same name, and setData("12")
    // picks index 1 again.
    EXPECT_EQ(combo.Data(), QStringLiteral("12"));
    combo.setData(QStringLiteral("12"));
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(combo.Data(), QStringLiteral("12"));

    combo.setEditText(QStringLiteral("dr. ali hasan")); // typed text takes the first of the name
    EXPECT_EQ(combo.Data(), QStringLiteral("11"));
}

TYPED_TEST(LookupCombo, DataFollowsTheTextAndSettingAnUnknownValueEmptiesIt)
{
    TypeParam combo;
    fill(&combo, Branches_a, Branches_e, BranchIds);
    EXPECT_EQ(combo.Data(), QString()); // nothing chosen yet
    combo.setEditText(QStringLiteral("south BRANCH"));
    EXPECT_EQ(combo.Data(), QStringLiteral("9"));
    // A prefix that is not a whole name matches nothing and leaves the combo empty.
    combo.setEditText(QStringLiteral("South"));
    EXPECT_TRUE(combo.IsEmpty());
    combo.setData(QStringLiteral("7"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("North Branch"));
    // An unknown value clears the choice rather than keeping the previous one.
    combo.setData(QStringLiteral("5"));
    EXPECT_EQ(combo.currentText(), QString());
    EXPECT_EQ(combo.currentIndex(), -1);

    combo.setValues({QStringLiteral("7")}); // an item beyond the values has none
    combo.setCurrentIndex(1);
    EXPECT_EQ(combo.Data(), QString());

    // Clear drops the values along with the items.
    combo.Clear();
    EXPECT_EQ(combo.count(), 0);
    EXPECT_TRUE(combo.Values().isEmpty());
}

TYPED_TEST(LookupCombo, TypingWithTheListOpenCompletesAndEnterChooses)
{
    ComboForm<TypeParam> fixture;
    fill(fixture.combo, Branches_a, Branches_e, BranchIds);
    fixture.show();
    QSignalSpy changes(fixture.combo, &LookupComboBase::changed);

    // Completion fills the edit with the whole matching name and moves the view's current row to
    // it.
    fixture.type(QStringLiteral("so"));
    EXPECT_TRUE(fixture.listOpen());
    EXPECT_EQ(fixture.combo->lineEdit()->text(), QStringLiteral("South Branch"));
    EXPECT_EQ(fixture.combo->view()->currentIndex().row(), 1);
    fixture.press(Qt::Key_Return);
    EXPECT_FALSE(fixture.listOpen());
    EXPECT_EQ(fixture.combo->Data(), QStringLiteral("9"));
    // Choosing never adds the typed text as an item, so the count stays 2.
    EXPECT_EQ(fixture.combo->count(), 2);
    // changed may fire more than once while typing and choosing, so only one firing is required.
    EXPECT_GE(changes.count(), 1);

    fixture.press(Qt::Key_Return); // closed: on to the next control
    EXPECT_TRUE(fixture.after->hasFocus());

    fixture.before->setFocus();
    fixture.press(Qt::Key_Tab); // entering selects the text, so typing replaces it
    fixture.type(QStringLiteral("N"));
    // "N" completes to North Branch, whose value is 7.
    fixture.press(Qt::Key_Return);
    EXPECT_EQ(fixture.combo->Data(), QStringLiteral("7"));
}

// The first small letter opens the list; the text selected on entry is still replaced, and
// the name the typing completes is reported as a change of its own.
TYPED_TEST(LookupCombo, TypingOverTheSelectedTextReplacesItAndReportsTheCompletedName)
{
    ComboForm<TypeParam> fixture;
    fill(fixture.combo, Branches_a, Branches_e, BranchIds);
    fixture.combo->setData(QStringLiteral("7"));
    fixture.show();
    fixture.combo->lineEdit()->selectAll();
    QStringList seen;
    QObject::connect(fixture.combo, &LookupComboBase::changed, [&] { seen.append(fixture.combo->Data()); });
    fixture.type(QStringLiteral("so"));
    EXPECT_EQ(fixture.combo->lineEdit()->text(), QStringLiteral("South Branch"));
    ASSERT_FALSE(seen.isEmpty());
    // The last report carries 9, the value of the completed name, not the 7 held before typing.
    EXPECT_EQ(seen.last(), QStringLiteral("9"));
}

TYPED_TEST(LookupCombo, FreeTextIsNeverAddedToTheList)
{
    ComboForm<TypeParam> fixture;
    fill(fixture.combo, Branches_a, Branches_e, BranchIds);
    fixture.show();
    fixture.type(QStringLiteral("West"));
    // The first Return closes the list that typing opened and the second leaves the control; the
    // text stays, but no item or value is created for it.
    fixture.press(Qt::Key_Return);
    fixture.press(Qt::Key_Return);
    EXPECT_EQ(fixture.combo->count(), 2);
    EXPECT_EQ(fixture.combo->currentText(), QStringLiteral("West"));
    EXPECT_EQ(fixture.combo->Data(), QString());
}

TYPED_TEST(LookupCombo, ArrowsMoveBetweenControlsWhileClosedAndInTheListWhileOpen)
{
    ComboForm<TypeParam> fixture;
    fill(fixture.combo, Branches_a, Branches_e, BranchIds);
    fixture.show();
    // While the list is closed, Down and Up move to the next and the previous control.
    fixture.press(Qt::Key_Down);
    EXPECT_TRUE(fixture.after->hasFocus());
    fixture.combo->setFocus();
    fixture.press(Qt::Key_Up);
    EXPECT_TRUE(fixture.before->hasFocus());

    fixture.combo->setFocus();
    fixture.combo->setData(QStringLiteral("7"));
    // Space opens the list without typing a space into the text.
    fixture.press(Qt::Key_Space, QStringLiteral(" "));
    ASSERT_TRUE(fixture.listOpen());
    EXPECT_EQ(fixture.combo->currentText(), QStringLiteral("North Branch")); // the space only opened it
    fixture.press(Qt::Key_Down);
    EXPECT_EQ(fixture.combo->view()->currentIndex().row(), 1);
    // Key_Enter, the keypad key, chooses just as Return does, and the focus stays on the combo.
    fixture.press(Qt::Key_Enter);
    EXPECT_EQ(fixture.combo->Data(), QStringLiteral("9"));
    EXPECT_TRUE(fixture.combo->hasFocus());
}

TYPED_TEST(LookupCombo, EscReturnsToTheChoiceOnEntryAndBackspaceClearsIt)
{
    const QString doctor = QStringLiteral("Dr. Ali Hasan");
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "open list" : "closed list");
        ComboForm<TypeParam> fixture;
        // Two items share a name, with values 11 and 12, so restoring must go by value and not by
        // text.
        fill(fixture.combo, {}, {doctor, QStringLiteral("Dr. Sara"), doctor}, {"11", "13", "12"});
        // Set before show, so 12 is the choice held when the combo gains the focus on entry.
        fixture.combo->setData(QStringLiteral("12"));
        fixture.show();
        fixture.combo->setData(QStringLiteral("13"));
        if (open)
            fixture.combo->showPopup();
        // Esc restores the value held on entry and closes the list, whether it was open or closed.
        fixture.press(Qt::Key_Escape);
        EXPECT_FALSE(fixture.listOpen());
        EXPECT_EQ(fixture.combo->Data(), QStringLiteral("12"));

        QSignalSpy changes(fixture.combo, &LookupComboBase::changed);
        if (open)
            fixture.combo->showPopup();
        fixture.press(Qt::Key_Backspace, QStringLiteral("\b"));
        EXPECT_EQ(fixture.combo->currentText(), QString());
        EXPECT_EQ(fixture.combo->currentIndex(), -1);
        // The clearing Backspace emits exactly one changed signal.
        EXPECT_EQ(changes.count(), 1);
    }

    ComboForm<TypeParam> emptyOnEntry;
    fill(emptyOnEntry.combo, Branches_a, Branches_e, BranchIds);
    emptyOnEntry.show();
    emptyOnEntry.combo->setData(QStringLiteral("9"));
    emptyOnEntry.press(Qt::Key_Escape);
    // Nothing was chosen on entry, so Esc returns to no choice at all.
    EXPECT_EQ(emptyOnEntry.combo->currentIndex(), -1);
    EXPECT_TRUE(emptyOnEntry.combo->IsEmpty());
}

TYPED_TEST(LookupCombo, LimitToListKeepsTheFocusOnTextThatIsNoItem)
{
    // Under LimitToList only text that names no item keeps the focus; a case-insensitive match, an
    // empty text, or LimitToList turned off all let the focus go.
    const struct {
        const char *text;
        bool limited;
        bool kept;
    } cases[] = {
        {"Nowhere", true, true},
        {"south branch", true, false},
        {"", true, false},
        {"Nowhere", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ComboForm<TypeParam> fixture;
        fill(fixture.combo, Branches_a, Branches_e, BranchIds);
        fixture.combo->setLimitToList(c.limited);
        fixture.show();
        fixture.combo->setEditText(QString::fromLatin1(c.text));
        // MouseFocusReason, the reason a click on the next edit would give.
        fixture.after->setFocus(Qt::MouseFocusReason);
        // A refusal takes the focus back from a queued call.
        QCoreApplication::processEvents();
        QWidget *const expected = c.kept ? static_cast<QWidget *>(fixture.combo) : fixture.after;
        // Waits up to 5000 ms because the refusal arrives through a queued call and may need more
        // than one pass of the event loop.
        QTest::qWaitFor([&] { return fixture.form.focusWidget() == expected; }, 5000);
        EXPECT_EQ(fixture.form.focusWidget(), expected);
    }
}

TEST(Tx11LookupCombo, LanguageSwitchShowsTheOtherNameOfTheSameRecord)
{
    QWidget form;
    auto *combo = new Tx11FixedDropList(&form);
    fill(combo, Branches_a, Branches_e, BranchIds);
    combo->setData(QStringLiteral("9"));

    form.setLayoutDirection(Qt::RightToLeft);
    // The Arabic name of the same record shows, and the value is unchanged.
    EXPECT_EQ(combo->currentText(), QStringLiteral("الفرع الجنوبي"));
    EXPECT_EQ(combo->itemText(0), QStringLiteral("الفرع الشمالي"));
    EXPECT_EQ(combo->Data(), QStringLiteral("9"));

    form.setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(combo->currentText(), QStringLiteral("South Branch"));
    EXPECT_EQ(combo->Data(), QStringLiteral("9"));

    combo->setItems_a({QStringLiteral("أ")}); // the other language's list waits for its switch
    // The Arabic list set while English is shown is stored, but the shown list keeps its two
    // English items.
    EXPECT_EQ(combo->count(), 2);
}

TEST(Tx11LookupCombo, HeightIsFixedAndStepsFixTheWidth)
{
    Tx11FixedDropList combo;
    EXPECT_EQ(combo.size(), QSize(101, 21));
    combo.setFixedSize(4);
    combo.resize(100, 60);
    // The requested height of 60 is ignored, and the width follows the step count 4 instead of the
    // requested 100.
    EXPECT_EQ(combo.size(), QSize(413, 21));
}

TEST(Tx60LookupCombo, RegistersItsDataWithTheStoreUntilTheStoreGoes)
{
    Tx60LookupCombo combo;
    combo.setObjectName(QStringLiteral("cbCentre"));
    auto *store = new Tx60DataStore;
    combo.setDataStore(store);
    // Registering under the combo's object name makes it findable in the store.
    EXPECT_EQ(store->FindControl(QStringLiteral("cbCentre")), 0);
    delete store;
    // Deleting the store resets the combo's DataStore to null.
    EXPECT_EQ(combo.DataStore(), nullptr);
}

} // namespace
