/*
 * Drives the reference list forms the way a user does, by keys, clicks and answers to message
 * boxes, and checks the database rows after each step. The ReferenceListServed suite runs three
 * tests once for each entry of Lists. SetUp builds that entry's form, shows it off screen and
 * keeps its design. The helpers addRow, type and save turn a row's names into F4, focus moves,
 * selected text, typed keys and F2, and stored and storedRows read the server through the
 * fixture's scalar. The schema and values tests use AdminFixture alone and build their forms
 * themselves.
 */
#include "client/masterdata/lists/ListRows.h"
#include "client/masterdata/lists/PrimaryMaterials_List.h"
#include "client/masterdata/lists/ReferenceListDesigns.h"
#include "client/masterdata/lists/ReferenceListForm.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/dataaware/DataActionButtons.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/dataaware/Tx11dbFixedDropList.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "platform/dataset/Field.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// One list as the tests drive it: its form, what a user types into a new row, and a row of
// another table that uses the list's row of key 90.
struct ServedList
{
    // Names the test instance through the suite's name generator and PrintTo, so each entry needs
    // its own name, usable in a test name.
    const char *name;
    // Returns a new form on each call; the fixture takes ownership through its unique_ptr.
    std::function<TReferenceListForm *()> make;
    std::function<ListDesign()> design;
    // When empty, type() skips the Arabic field, and the first test expects the stored Arabic name
    // to equal typedE.
    const char *typedA; // empty: the list shows only the English name in English
    // Read only through QString::fromUtf8, which turns null into an empty string; whether the
    // English name is typed depends on the design's nameE, not on this field.
    const char *typedE; // null: a code list
    // Run by the second test after rows 90 and 91 are inserted, so row 90 is in use and row 91 is
    // not.
    const char *usingRow90;
};

// A list edited in its grid, made from its design alone.
std::function<TReferenceListForm *()> InGrid(ListDesign (*design)())
{
    // Captures the design function pointer, so each call builds a fresh design and a fresh grid
    // form that the caller owns.
    return [design] { return new TReferenceListForm(design(), ListLayout::Grid); };
}

// The last entry builds its own form class instead of InGrid; type() handles both a grid (G set)
// and a panel of named edits.
const ServedList Lists[] = {
    {"Units", InGrid(UnitsListDesign), UnitsListDesign, "علبة", "Box",
     "INSERT INTO PrimaryMaterials (PMaterial_id, Name_a, Name_e, Unit_id) VALUES (1, 'جبس', 'Plaster', 90)"},
    {"WorkTypes", InGrid(WorkTypesListDesign), WorkTypesListDesign, "جسر", "Bridge",
     "INSERT INTO WorkPrices (Material_id, WorkType_id, Cost) VALUES (1, 90, 150)"},
    {"LabTestTypes", InGrid(LabTestTypesListDesign), LabTestTypesListDesign, "تجربة المعدن", "Metal try-in",
     "INSERT INTO LabTest_Details (LabTestType_id, Order_id) VALUES (90, 1)"},
    {"AbutmentTypes", InGrid(AbutmentTypesListDesign), AbutmentTypesListDesign, "تيتانيوم", "Titanium",
     "INSERT INTO Work_Order (Order_id, Tooth_id, AbutmentType_id) VALUES (1, 11, 90)"},
    {"ImplantSys", InGrid(ImplantSysListDesign), ImplantSysListDesign, "نوبل", "Nobel",
     "INSERT INTO Work_Order (Order_id, Tooth_id, ImplantSys_id) VALUES (1, 11, 90)"},
    // A shade in a zone other than the first.
    {"InternalColors", InGrid(InternalColorsListDesign), InternalColorsListDesign, "بني", "Brown",
     "INSERT INTO Work_Order (Order_id, Tooth_id, Color_7) VALUES (1, 11, 90)"},
    {"CeramicColors", InGrid(CeramicColorsListDesign), CeramicColorsListDesign, "A3.5", nullptr,
     "INSERT INTO Work_Order (Order_id, Tooth_id, CeramicColor_id) VALUES (1, 11, 90)"},
    {"PrepareColors", InGrid(PrepareColorsListDesign), PrepareColorsListDesign, "ND5", nullptr,
     "INSERT INTO Work_Order (Order_id, Tooth_id, PrepareColor_id) VALUES (1, 11, 90)"},
    {"GumColors", InGrid(GumColorsListDesign), GumColorsListDesign, "G2", nullptr,
     "INSERT INTO Work_Order (Order_id, Tooth_id, GumColor_id) VALUES (1, 11, 90)"},
    {"CorrespondRelation", InGrid(CorrespondRelationListDesign), CorrespondRelationListDesign, "", "Overlapping",
     "INSERT INTO Work_Order (Order_id, Tooth_id, CorresRelation_id) VALUES (1, 11, 90)"},
    {"PrimaryMaterials", [] { return new TPrimaryMaterialsList; }, PrimaryMaterialsListDesign, "شمع", "Wax",
     "INSERT INTO Stock_b (Trans_type, Trans_ID, Row_id, PMaterial_id) VALUES (1, 1, 1, 90)"},
};

// Types the text where the form's focus is, a key at a time, as the keyboard sends it (any
// letter, Arabic too).
void TypeKeys(QWidget *form, const QString &text)
{
    // Focus is read again for each letter, so later keys follow any widget that takes focus while
    // typing.
    for (const QChar letter : text) {
        QWidget *focus = form->focusWidget() ? form->focusWidget() : form;
        // Key code 0 with the letter as text lets any character, Arabic too, arrive without a
        // matching Qt key.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, letter);
        QApplication::sendEvent(focus, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, letter);
        QApplication::sendEvent(focus, &release);
    }
}

// Lets googletest print a parameter by its list name.
void PrintTo(const ServedList &list, std::ostream *out)
{
    *out << list.name;
}

class ReferenceListServed : public AdminFixture, public ::testing::WithParamInterface<ServedList>
{
protected:
    // Each test starts with the list already open and its rows read from the server.
    void SetUp() override
    {
        AdminFixture::SetUp();
        // The design is built separately from the form, so the tests read field and table names
        // from the same description the form was made from.
        design = GetParam().design();
        form.reset(GetParam().make());
        // Shown so that focus, visibility and key handling work as on screen, without a window
        // appearing.
        form->setAttribute(Qt::WA_DontShowOnScreen);
        form->show();
        QApplication::processEvents();
        ASSERT_TRUE(db().isActive()) << "the rows are read when the list opens";
    }

    void TearDown() override
    {
        // The form is destroyed before the fixture's own teardown.
        form.reset();
        AdminFixture::TearDown();
    }

    // Valid only while form is set; the second test resets the form and then recreates it before
    // calling this.
    DataSet &db() const { return form->db(); }

    // A key pressed on the list, where the user's focus is.
    void press(Qt::Key key) const
    {
        // Falls back to the form itself when nothing in it has focus.
        QWidget *focus = form->focusWidget();
        QTest::keyClick(focus ? focus : form.get(), key);
    }
    // A code list is one whose design has no English name field.
    bool isCodeList() const { return design.nameE.isEmpty(); }

    // Adds a row of the two names (or one code) as a user types it, in the grid or the panel.
    void addRow(const QString &nameA, const QString &nameE)
    {
        // An ASSERT failing here returns only from this helper; the calling test goes on.
        press(Qt::Key_F4);
        ASSERT_EQ(db().state(), DataSetState::Insert) << "F4 adds a row";
        // Only a grid is checked: its selected column after F4 must not be the key.
        if (form->G) {
            ASSERT_NE(form->G->SelectedField(), nullptr);
            EXPECT_NE(form->G->SelectedField()->fieldName(), design.keyField) << "typing starts after the key";
        }
        type(design.nameA, nameA);
        if (!isCodeList())
            type(design.nameE, nameE);
    }

    // Types the text into the field's cell or edit, replacing what it shows, a key at a time.
    void type(const QString &field, const QString &text)
    {
        // Empty text focuses and types nothing, so the field keeps what it shows; the blank
        // attempt of the second test relies on this.
        if (text.isEmpty())
            return;
        if (form->G) {
            form->G->setFocus();
            form->G->setSelectedField(&db().fieldByName(field));
        } else {
            // Panel edits are named "x" plus the field name, e.g. xName_a for a field Name_a.
            auto *edit = form->findChild<Tx11dbEdit *>("x" + field);
            ASSERT_NE(edit, nullptr) << field.toStdString();
            edit->setFocus();
        }
        // What the cell or edit shows is selected, as a double click selects it.
        for (QLineEdit *edit : form->findChildren<QLineEdit *>())
            if (edit->isVisible() && (edit == form->focusWidget() || (form->G && form->G->isAncestorOf(edit))))
                edit->selectAll();
        TypeKeys(form.get(), text);
    }

    // Presses F2 and answers the box that a refusal shows.
    BoxSeen save() { return AnswerBoxDuring([&] { press(Qt::Key_F2); }, "Ok"); }

    // The placeholders are filled with field, table and key field. For a table Units keyed by
    // Unit_id this gives "SELECT Name_e FROM Units WHERE Unit_id = ?". When no row has the key,
    // the result is invalid, as the delete check relies on.
    QVariant stored(const QString &field, int key)
    {
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(field, design.table, design.keyField), {key});
    }
    int storedRows() { return scalar("SELECT count(*) FROM " + design.table).toInt(); }

    ListDesign design;
    std::unique_ptr<TReferenceListForm> form;
};

// A row added, changed and deleted on the list is on the server after each step.
TEST_P(ReferenceListServed, AddsChangesAndDeletesRowsOnTheServerAtOnce)
{
    const int before = storedRows();
    // The key a new row is expected to take: with a largest key of 12 this is 13, and coalesce
    // makes it 1 on an empty table.
    const int key = scalar(QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2").arg(design.keyField, design.table)).toInt();
    const QString typedA = QString::fromUtf8(GetParam().typedA);
    const QString typedE = QString::fromUtf8(GetParam().typedE);
    addRow(typedA, typedE);
    const BoxSeen added = save();
    // opened means a box appeared during F2, which only happens when the save is refused.
    ASSERT_FALSE(added.opened) << added.message.toStdString();
    ASSERT_EQ(db().state(), DataSetState::Browse);
    EXPECT_EQ(storedRows(), before + 1);
    EXPECT_EQ(stored(design.nameA, key).toString(), typedA.isEmpty() ? typedE : typedA) << "the new row takes the next key";
    if (!isCodeList()) {
        EXPECT_EQ(stored(design.nameE, key).toString(), typedE);
    }

    // The current row is moved to the new key before it is edited.
    ASSERT_TRUE(db().locate(design.keyField, key));
    const QString changed = isCodeList() ? QStringLiteral("B1") : QStringLiteral("Changed");
    // A code list changes its code to B1; other lists change the English name to Changed. Typing
    // on a browsed row puts the dataset into Edit.
    type(isCodeList() ? design.nameA : design.nameE, changed);
    ASSERT_EQ(db().state(), DataSetState::Edit);
    const BoxSeen edited = save();
    ASSERT_FALSE(edited.opened) << edited.message.toStdString();
    EXPECT_EQ(stored(isCodeList() ? design.nameA : design.nameE, key).toString(), changed);

    ASSERT_TRUE(db().locate(design.keyField, key));
    ASSERT_TRUE(form->buttons.btnDel->isEnabled()) << "nothing uses the new row";
    // The first click is answered No, so the box opens but the row stays; the second click is
    // answered Yes.
    const BoxSeen kept = AnswerBoxDuring([&] { QTest::mouseClick(form->buttons.btnDel, Qt::LeftButton); }, "No");
    EXPECT_TRUE(kept.opened) << "the deletion asks first";
    EXPECT_EQ(storedRows(), before + 1) << "No keeps the row";
    const BoxSeen deleted = AnswerBoxDuring([&] { QTest::mouseClick(form->buttons.btnDel, Qt::LeftButton); }, "Yes");
    // The box's text starts with the text GetBiString gives for the design's confirmDelete
    // message.
    EXPECT_TRUE(deleted.message.startsWith(form->Fx->GetBiString(design.messages.confirmDelete)))
        << deleted.message.toStdString();
    EXPECT_EQ(storedRows(), before);
    // After the deletion the key no longer matches any row, so stored returns an invalid value.
    EXPECT_FALSE(stored(design.keyField, key).isValid());
}

// A row that another table uses keeps its Delete button disabled and is refused even when its
// deletion is asked for; a row whose name or code is not acceptable is not posted, and Esc
// cancels it without closing the list, then closes the list at rest.
TEST_P(ReferenceListServed, RefusesARowInUseAndARowItCannotAccept)
{
    // The form opened by SetUp is dropped, so the rows inserted below are read when the list opens
    // again.
    form.reset();
    // For a code list this gives "INSERT INTO T (key, nameA) VALUES (?, ?)"; otherwise nameE and a
    // third placeholder are added.
    const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3%4) VALUES (?, ?%5)")
                               .arg(design.table, design.keyField, design.nameA,
                                    isCodeList() ? QString() : ", " + design.nameE, isCodeList() ? "" : ", ?");
    // Row 90's names, محفوظ and Kept, are reused below as duplicates.
    const QVariantList kept = isCodeList() ? QVariantList{90, "K90"} : QVariantList{90, "محفوظ", "Kept"};
    exec(insert, kept);
    exec(insert, isCodeList() ? QVariantList{91, "K91"} : QVariantList{91, "حر", "Free"});
    exec(QString::fromUtf8(GetParam().usingRow90));
    form.reset(GetParam().make());
    form->setAttribute(Qt::WA_DontShowOnScreen);
    form->show();
    QApplication::processEvents();

    ASSERT_TRUE(db().locate(design.keyField, 91));
    EXPECT_TRUE(form->buttons.btnDel->isEnabled());
    ASSERT_TRUE(db().locate(design.keyField, 90));
    EXPECT_FALSE(form->buttons.btnDel->isEnabled()) << "the row in use offers no deletion";
    // deleteRecord is called directly, past the disabled button, to show that the dataset refuses
    // the deletion itself.
    const BoxSeen refused = AnswerBoxDuring([&] { db().deleteRecord(); }, "Ok");
    EXPECT_TRUE(refused.aborted);
    EXPECT_EQ(refused.message, form->Fx->GetBiString(design.messages.inUse));
    EXPECT_TRUE(stored(design.keyField, 90).isValid());
    // The list holds exactly as many rows as the server after the refusal.
    EXPECT_EQ(db().recordCount(), storedRows());

    const int before = storedRows();
    struct Attempt
    {
        QString nameA;
        QString nameE;
        int message;
    };
    // Every list is tried with a blank row. Lists checked as a name pair also try row 90's Arabic
    // name with a new English name, which is expected to give duplicateA, and a new Arabic name
    // with row 90's English name, which is expected to give duplicateE.
    QList<Attempt> attempts{{QString(), QString(), design.messages.blank}};
    if (design.postCheck == PostCheck::NamePair) {
        attempts.append({"محفوظ", "New", design.messages.duplicateA});
        attempts.append({"جديد", "Kept", design.messages.duplicateE});
    }
    for (const Attempt &attempt : attempts) {
        SCOPED_TRACE(attempt.message);
        addRow(attempt.nameA, attempt.nameE);
        const BoxSeen seen = save();
        EXPECT_EQ(seen.message, form->Fx->GetBiString(attempt.message));
        EXPECT_EQ(db().state(), DataSetState::Insert) << "the row stays for the user to correct";
        // Ok is ready in case Esc opens a box, but no box is expected while cancelling a new row.
        const BoxSeen cancelled = AnswerBoxDuring([&] { press(Qt::Key_Escape); }, "Ok");
        EXPECT_FALSE(cancelled.opened) << cancelled.message.toStdString();
        EXPECT_EQ(db().state(), DataSetState::Browse) << "Esc cancels the row";
        EXPECT_TRUE(form->isVisible()) << "and leaves the list open";
    }
    EXPECT_EQ(storedRows(), before);

    // With the dataset at rest, Esc closes the list, which frees itself. The form is handed to a
    // QPointer so the unique_ptr cannot delete it a second time.
    press(Qt::Key_Escape);
    QPointer<TReferenceListForm> list(form.release());
    QApplication::processEvents();
    // Runs the pending deferred deletions so the closed form is actually destroyed before the
    // check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull()) << "Esc closes the list at rest, which frees itself";
}

// Add clicked with the mouse, wherever the focus was, leaves it in the new row: what the user
// types next is the row's first name.
TEST_P(ReferenceListServed, WhatIsTypedAfterAddGoesIntoTheNewRow)
{
    const int key = scalar(QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2").arg(design.keyField, design.table)).toInt();
    // Focus starts on the form itself, not on a field, so the test shows that Add moves it into
    // the new row.
    form->setFocus();
    QTest::mouseClick(form->buttons.btnAdd, Qt::LeftButton);
    ASSERT_EQ(db().state(), DataSetState::Insert);
    // The typed text is expected in the first name field for every list, code lists included.
    TypeKeys(form.get(), QStringLiteral("Qz"));
    const BoxSeen saved = save();
    ASSERT_FALSE(saved.opened) << saved.message.toStdString();
    const QString typed = stored(design.nameA, key).toString();
    EXPECT_EQ(typed, QStringLiteral("Qz"));
}

// Each instance is named after its entry's name field, e.g.
// EveryList/ReferenceListServed.AddsChangesAndDeletesRowsOnTheServerAtOnce/Units.
INSTANTIATE_TEST_SUITE_P(EveryList, ReferenceListServed, ::testing::ValuesIn(Lists),
                         [](const ::testing::TestParamInfo<ServedList> &info) { return std::string(info.param.name); });

using ReferenceListSchema = AdminFixture;

// Every list's SQL, columns and in-use criteria run on the system's database.
TEST_F(ReferenceListSchema, EveryListNamesTheDatabasesTablesAndColumns)
{
    // Every design is checked, including any that no ServedList entry drives.
    for (const ListDesign &design : ReferenceListDesigns()) {
        SCOPED_TRACE(design.screenKey.toStdString());
        QString sql = design.sql;
        // Semicolons are removed so the list's query can nest as a subquery; remove changes only
        // the local copy.
        EXPECT_NO_THROW(scalar("SELECT count(*) FROM (" + sql.remove(';') + ")"));
        QStringList fields{design.keyField, design.nameA};
        if (!design.nameE.isEmpty())
            fields << design.nameE;
        for (const ListColumn &column : design.columns)
            fields << column.fieldA << column.fieldE;
        EXPECT_NO_THROW(scalar("SELECT " + fields.join(", ") + " FROM " + design.table));
        // The usage criteria are built for key 1; no such row needs to exist, only the query has
        // to run.
        for (const ListUsage &usage : design.usedBy)
            EXPECT_NO_THROW(scalar("SELECT count(*) FROM " + usage.table + " WHERE " + ListUsageCriteria(usage, 1)));
    }
}

using ReferenceListValues = AdminFixture;

// The primary materials' panel: the unit is chosen from the units, the cost is exact money, and
// the stock's quantities stay as the stock documents left them.
TEST_F(ReferenceListValues, APrimaryMaterialKeepsItsUnitExactCostAndStock)
{
    exec("INSERT INTO Units (Unit_id, Name_a, Name_e) VALUES (1, 'كيلو', 'Kilo'), (2, 'علبة', 'Box')");
    exec("INSERT INTO PrimaryMaterials (PMaterial_id, Name_a, Name_e, Unit_id, Cost, Qty_Start, Qty_Stock) "
         "VALUES (1, 'جبس', 'Plaster', 1, 20, 5, 40)");
    TPrimaryMaterialsList form;
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.show();
    QApplication::processEvents();
    // The drop list offers both units inserted above.
    ASSERT_EQ(form.xUnit_id->count(), 2) << "the units to choose from";
    EXPECT_TRUE(form.xPMaterial_id->isReadOnly());

    ASSERT_TRUE(form.db().locate("PMaterial_id", 1));
    form.xCost->setFocus();
    form.xCost->selectAll();
    // The cost edit's text is selected first, so the typed 1234.5678 replaces the stored 20.
    TypeKeys(&form, "1234.5678");
    form.xUnit_id->setFocus();
    QTest::keyClick(form.xUnit_id, Qt::Key_Space);
    QAbstractItemView *units = form.xUnit_id->view();
    ASSERT_TRUE(units->isVisible()) << "Space drops the list down";
    const QRect box = units->visualRect(units->model()->index(1, form.xUnit_id->modelColumn()));
    // Clicks the second row of the drop list, which the save below is expected to store as Unit_id
    // 2.
    QTest::mouseClick(units->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_FALSE(units->isVisible());
    const BoxSeen saved = AnswerBoxDuring([&] { QTest::keyClick(form.focusWidget(), Qt::Key_F2); }, "Ok");
    ASSERT_FALSE(saved.opened) << saved.message.toStdString();
    // The server's cost must equal 1234.5678 exactly as a double, and the field must hold the same
    // amount as Money.
    EXPECT_EQ(scalar("SELECT Cost FROM PrimaryMaterials WHERE PMaterial_id = 1").toDouble(), 1234.5678);
    EXPECT_EQ(form.db().fieldByName("Cost").asMoney(), Money::fromDouble(1234.5678));
    EXPECT_EQ(scalar("SELECT Unit_id FROM PrimaryMaterials WHERE PMaterial_id = 1").toInt(), 2);
    // The quantities are read back as SQL text and must still be 5 and 40.
    EXPECT_EQ(scalar("SELECT Qty_Start || '/' || Qty_Stock FROM PrimaryMaterials WHERE PMaterial_id = 1").toString(),
              "5.0/40.0");
}

// A deletion that the server refuses shows the server's error, and the row comes back.
TEST_F(ReferenceListValues, ADeletionTheServerRefusesShowsItsErrorAndKeepsTheRow)
{
    exec("INSERT INTO Units (Unit_id, Name_a, Name_e) VALUES (1, 'كيلو', 'Kilo'), (2, 'علبة', 'Box')");
    // A server-side trigger aborts any deletion of unit 2 with its own message.
    exec("CREATE TRIGGER KeepBoxes BEFORE DELETE ON Units WHEN old.Unit_id = 2 BEGIN "
         "SELECT RAISE(ABORT, 'boxes stay'); END");
    TReferenceListForm form(UnitsListDesign(), ListLayout::Grid);
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.show();
    QApplication::processEvents();
    ASSERT_TRUE(form.db().locate("Unit_id", 2));
    QStringList seen;
    // Answers each box in turn: Yes to the confirmation, then Ok to whatever follows.
    ModalAnswer answer([&](QWidget *box) {
        seen << BoxMessage(box);
        ClickButton(box, seen.size() == 1 ? "Yes" : "Ok");
    });
    QTest::mouseClick(form.buttons.btnDel, Qt::LeftButton);
    ASSERT_EQ(seen.size(), 2) << seen.join(" | ").toStdString();
    // The second box must carry the server's error text, prefixed by "Error: ".
    EXPECT_TRUE(seen.at(1).startsWith("Error: ")) << seen.at(1).toStdString();
    EXPECT_TRUE(seen.at(1).contains("boxes stay")) << seen.at(1).toStdString();
    // The refused row is back in the list and can be located again.
    EXPECT_EQ(form.db().recordCount(), 2) << "the row is back in the list";
    EXPECT_TRUE(form.db().locate("Unit_id", 2));
    EXPECT_EQ(scalar("SELECT count(*) FROM Units").toInt(), 2);
}

// A user who may open a list but not add, change or delete its rows is refused each of them.
TEST_F(ReferenceListValues, WithoutTheRightsNoRowIsAddedChangedOrDeleted)
{
    exec("INSERT INTO Units (Unit_id, Name_a, Name_e) VALUES (1, 'كيلو', 'Kilo')");
    // Grants Units_List with only CanOperate set, leaving the entry's other rights at their
    // defaults.
    TzSecUsersFormPreviliges openOnly;
    openOnly.ScreenKey = "Units_List";
    openOnly.CanOperate = true;
    PermissionList().append(openOnly);
    TReferenceListForm form(UnitsListDesign(), ListLayout::Grid);
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.show();
    QApplication::processEvents();
    const QString refusal = "You do not have permission to do this task";
    form.G->setFocus();
    const BoxSeen add = AnswerBoxDuring([&] { QTest::keyClick(form.focusWidget(), Qt::Key_F4); }, "Ok");
    EXPECT_EQ(add.message, refusal);
    form.G->setFocus();
    form.G->setSelectedField(&form.db().fieldByName("Name_e"));
    // Typing into the English name cell is refused before any change, so the dataset stays in
    // Browse.
    const BoxSeen edit = AnswerBoxDuring([&] { TypeKeys(&form, "Kg"); }, "Ok");
    EXPECT_EQ(edit.message, refusal);
    EXPECT_EQ(form.db().state(), DataSetState::Browse);
    const BoxSeen remove = AnswerBoxDuring([&] { QTest::mouseClick(form.buttons.btnDel, Qt::LeftButton); }, "Ok");
    EXPECT_EQ(remove.message, refusal);
    // The server still holds only the first row with its first English name.
    EXPECT_EQ(scalar("SELECT group_concat(Unit_id || ':' || Name_e) FROM Units").toString(), "1:Kilo");
}

// A cost typed into the grid reaches the server to the ten-thousandth.
TEST_F(ReferenceListValues, ACostTypedInTheGridIsStoredExactly)
{
    TReferenceListForm form(LabTestTypesListDesign(), ListLayout::Grid);
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.show();
    QApplication::processEvents();
    // The row with key 2 has to exist already in the fixture's database; nothing here inserts it.
    ASSERT_TRUE(form.db().locate("LabTestType_id", 2));
    form.G->setFocus();
    form.G->setSelectedField(&form.db().fieldByName("Cost"));
    TypeKeys(&form, "0.1");
    const BoxSeen saved = AnswerBoxDuring([&] { QTest::keyClick(form.focusWidget(), Qt::Key_F2); }, "Ok");
    ASSERT_FALSE(saved.opened) << saved.message.toStdString();
    // The cost is compared as text, so the server must hold 0.1 itself and not a nearby binary
    // value.
    EXPECT_EQ(scalar("SELECT Cost FROM LabTestTypes WHERE LabTestType_id = 2").toString(), "0.1");
}

} // namespace
