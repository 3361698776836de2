/*
 * Drives the materials and departments screens the way a user would, inside the main window's
 * screen area, against the admin fixture's database, and checks both what the screens show and the
 * rows the server stores. Helpers send real clicks, key presses and list choices. BoxesDuring
 * answers and records every modal box an action raises, and treats a SilentAbort as the end of
 * that action. Each test opens a screen through its opener with open<>, acts through its button
 * bars, and then queries the tables with scalar or text. Tests that switch to right-to-left, or
 * that open a screen again, reset the layout direction or delete their subwindows, so that the
 * next opener's screen is found.
 */
#include "client/masterdata/lists/LabProcs_List.h"
#include "client/masterdata/lists/MaterialProcs_List.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/controls/Tx11PageControl.h"
#include "foundation/dataaware/DataActionButtons.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/dataaware/Tx11dbFixedDropList.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "platform/core/Money.h"
#include "platform/dataset/Field.h"
#include "tests/client/core/ScreensWindow.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/ScreenGeometry.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QTest>

namespace {

// The department that the laboratory adds after the seeded sections.
constexpr int AddedDepartment = LabSection::Delivery + 1;

// Every box that opens during the action, each answered with the next caption (the first button
// once the captions run out). A refusal's silent abort ends the action as the guard of a click
// would.
QStringList BoxesDuring(const std::function<void()> &action, QStringList answers = {})
{
    // The ModalAnswer sits in its own scope, so the handler is gone before the messages are
    // returned.
    QStringList messages;
    {
        ModalAnswer answer([&](QWidget *box) {
            messages << BoxMessage(box);
            // Answers are used up in order. Once they run out, or if a caption is empty or matches
            // no button, the box gets its leftmost visible button instead.
            const QString caption = answers.isEmpty() ? QString() : answers.takeFirst();
            if (caption.isEmpty() || !ClickButton(box, caption)) {
                const QList<QAbstractButton *> buttons = VisibleButtonsLeftToRight(box);
                if (!buttons.isEmpty())
                    buttons.first()->click();
            }
        });
        // A refusal ends with a SilentAbort after its box. Catching it here lets the test go on,
        // as the click handler's guard would.
        try {
            action();
        } catch (const SilentAbort &) {
        }
    }
    return messages;
}

void Click(QAbstractButton *button)
{
    // If the button is disabled, the assertion fails and returns from this helper before the
    // click, so a disabled button is never pressed.
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// Types the text key by key, Arabic letters included.
void TypeInto(QWidget *edit, const QString &text)
{
    edit->setFocus();
    for (const QChar letter : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(letter), Qt::NoModifier);
}

// Chooses the item of that id as a user does.
void Choose(Tx11dbFixedDropList *list, int id)
{
    // Values() holds the ids as strings, so an id the list doesn't offer gives index -1 and fails
    // the assertion.
    const int index = int(list->Values().indexOf(QString::number(id)));
    ASSERT_GE(index, 0) << list->objectName().toStdString() << " offers " << id;
    list->setFocus();
    list->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices. Emitting it
    // by hand runs the screen's choice handling.
    emit list->activated(index);
}

// The screens as the client shows them: in the main window's screen area, opened by their openers.
class MaterialDeptScreens : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        InitProgramPaths(programFolder.filePath("DravenorClient"));
    }

    template <class Screen>
    Screen *open(void (*opener)())
    {
        // Counting the subwindows first detects an opener that brought up no screen or more than
        // one. Either case returns nullptr, and the test's ASSERT_NE catches it.
        const qsizetype before = area->subWindowList().size();
        opener();
        QApplication::processEvents();
        if (area->subWindowList().size() != before + 1)
            return nullptr;
        return qobject_cast<Screen *>(area->subWindowList().last()->widget());
    }

    // Rights on the screen as a user's login leaves them.
    void grant(const QString &screenKey, bool add, bool edit, bool del)
    {
        // The last flag is CanDel, which one test later turns on through PermissionList().last().
        PermissionList().append({screenKey, {}, {}, true, add, edit, del});
    }

    QString text(const QString &sql) { return scalar(sql).toString(); }

    TempFolder programFolder;
    ScreensWindow screens;
    QMdiArea *area = screens.area;
};

using Materials = MaterialDeptScreens;
using Departments = MaterialDeptScreens;

// Porcelain fused to metal goes from the model to the wax, the metal and the ceramics, and is
// delivered; the new material is on the server before its first step.
TEST_F(Materials, ANewMaterialIsSavedBeforeItsRouteWhichRefusesIncompleteAndRepeatedSteps)
{
    auto *screen = open<TMaterialProcsList>(OpenMaterialProcsList);
    ASSERT_NE(screen, nullptr);
    Click(screen->bar.btnAdd);
    TypeInto(screen->xName_a, QStringLiteral("خزف على معدن"));
    TypeInto(screen->xName_e, QStringLiteral("Porcelain fused to metal"));
    screen->Pages->setActivePage(screen->Page_2);
    Click(screen->routeBar.btnAdd);
    // Adding the first step has already sent the new material to the server, so its id can be read
    // from there.
    const int material = scalar("SELECT Material_id FROM Materials WHERE name_e = 'Porcelain fused to metal'").toInt();
    ASSERT_GT(material, 18) << "the material was sent when its first step was added";
    EXPECT_EQ(screen->db().fieldByName("Material_id").asInteger(), material);

    for (const auto &[from, to] : {std::pair{1, 3}, std::pair{3, 4}, std::pair{4, 8}, std::pair{8, 10}}) {
        // The Add at the first step left the route row in edit, so only later steps need a new
        // Add.
        if (!screen->db1().isEditing())
            Click(screen->routeBar.btnAdd);
        Choose(screen->xFromProc_id, from);
        Choose(screen->xToProc_id, to);
        EXPECT_EQ(BoxesDuring([&] { Click(screen->routeBar.btnSave); }), QStringList());
    }
    const QString route = QStringLiteral("SELECT group_concat(FromProc_id || '>' || ToProc_id, ' ') FROM "
                                         "(SELECT * FROM MaterialProcs WHERE Material_id = %1 ORDER BY FromProc_id)")
                              .arg(material);
    // Steps are listed by FromProc_id. For example, the step from 1 to 3 comes first as "1>3".
    EXPECT_EQ(text(route), "1>3 3>4 4>8 8>10");
    screen->db1().first();
    // The first route row is the step from 1 to 3, so its names come from departments 1 and 3.
    EXPECT_EQ(screen->db1().fieldByName("FromProcNameE").asString(), "Model Lab");
    EXPECT_EQ(screen->db1().fieldByName("ToProcNameA").asString(), "فني الشمع1");

    struct Refused
    {
        int from;
        int to;
        QString message;
    };
    // A step already stored, and a step with no From department, are each refused with one box.
    for (const Refused &step : {Refused{3, 4, "Procedure is duplicated to material."},
                                Refused{0, 4, "Invalid work procedure. "}}) {
        Click(screen->routeBar.btnAdd);
        if (step.from != 0)
            Choose(screen->xFromProc_id, step.from);
        Choose(screen->xToProc_id, step.to);
        EXPECT_EQ(BoxesDuring([&] { Click(screen->routeBar.btnSave); }), QStringList{step.message});
        EXPECT_TRUE(screen->db1().isEditing()) << "the step stays for the user to correct";
        Click(screen->routeBar.btnCancel);
    }
    // Neither refused step reached the server.
    EXPECT_EQ(text(route), "1>3 3>4 4>8 8>10");
}

TEST_F(Materials, PricesAreExactMoneyAndTheCompositionIsKept)
{
    exec("INSERT INTO PrimaryMaterials (PMaterial_id, Name_a, Name_e) VALUES (1, 'سبيكة نيكل', 'Nickel alloy')");
    // Clearing material 3's seeded prices lets work types 4 and 1 be added without a duplicate
    // refusal.
    exec("DELETE FROM WorkPrices WHERE Material_id = 3");
    auto *screen = open<TMaterialProcsList>(OpenMaterialProcsList);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->db().locate("Material_id", 3));
    screen->Pages->setActivePage(screen->Page_4);
    for (const auto &[workType, cost] : {std::pair{4, "1234.5678"}, std::pair{1, "0.0001"}}) {
        Click(screen->pricesBar.btnAdd);
        Choose(screen->xWorkType_id, workType);
        TypeInto(screen->xCost, QString::fromLatin1(cost));
        EXPECT_EQ(BoxesDuring([&] { Click(screen->pricesBar.btnSave); }), QStringList());
    }
    screen->Pages->setActivePage(screen->Page_3);
    Click(screen->compositionBar.btnAdd);
    Choose(screen->xPMaterial_id, 1);
    Click(screen->compositionBar.btnSave);

    // Printing ten decimals shows that the four-decimal costs were stored without any float
    // rounding noise.
    EXPECT_EQ(text("SELECT printf('%.10f', Cost) FROM WorkPrices WHERE Material_id = 3 AND WorkType_id = 4"),
              "1234.5678000000");
    EXPECT_EQ(text("SELECT printf('%.10f', Cost) FROM WorkPrices WHERE Material_id = 3 AND WorkType_id = 1"),
              "0.0001000000");
    EXPECT_EQ(scalar("SELECT count(*) FROM MComposition WHERE Material_id = 3 AND PMaterial_id = 1").toInt(), 1);

    // A second screen, opened fresh, reads the prices and composition back from the server with
    // their looked-up names.
    auto *again = open<TMaterialProcsList>(OpenMaterialProcsList);
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(again->db().locate("Material_id", 3));
    ASSERT_TRUE(again->db3().locate("WorkType_id", 4));
    EXPECT_EQ(again->db3().fieldByName("Cost").asMoney(), Money::fromString("1234.5678"));
    EXPECT_EQ(again->db3().fieldByName("WorkTypeNameE").asString(), "Full crown");
    ASSERT_TRUE(again->db3().locate("WorkType_id", 1));
    EXPECT_EQ(again->db3().fieldByName("Cost").asMoney(), Money::fromString("0.0001"));
    EXPECT_EQ(again->db2().fieldByName("PMaterialNameE").asString(), "Nickel alloy");
}

// A work price at the largest amount with every decimal shows whole in the Price box, grouped as
// every amount shows, in either language.
TEST_F(Materials, TheLargestWorkPriceShowsWholeInThePriceBox)
{
    exec("UPDATE WorkPrices SET Cost = 999999999.9999 WHERE Material_id = 3");
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "Arabic" : "English");
        QGuiApplication::setLayoutDirection(direction);
        auto *screen = open<TMaterialProcsList>(OpenMaterialProcsList);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->db().locate("Material_id", 3));
        screen->Pages->setActivePage(screen->Page_4);
        QApplication::processEvents();
        // The largest amount, with all four decimals and grouping, must show in full and not be
        // clipped, in both directions.
        EXPECT_EQ(screen->xCost->text(), QStringLiteral("999,999,999.9999"));
        EXPECT_EQ(ClippedTexts(screen->xCost->parentWidget()), QStringList());
        // Deleting the subwindow lets the next pass's open find exactly one new screen.
        delete area->subWindowList().last();
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// The seeded materials 3, 4 and 5 have a route and prices; each gets a composition here.
TEST_F(Materials, AMaterialGoesWithItsDetailsUnlessAWorkOrderUsesItOrADetailIsRefused)
{
    exec("INSERT INTO MComposition VALUES (3, 1), (4, 1), (5, 1)");
    exec("INSERT INTO Work_Order (Order_id, Tooth_id, Material_id) VALUES (1, 11, 3)");
    // The trigger makes the server refuse to delete material 5's composition, so its delete fails
    // partway through.
    exec("CREATE TRIGGER KeepComposition BEFORE DELETE ON MComposition WHEN old.Material_id = 5 "
         "BEGIN SELECT RAISE(ABORT, 'composition kept'); END");
    // The material's row and its route, composition and price rows.
    const auto rows = [&](int material) {
        QList<int> counts;
        for (const char *table : {"Materials", "MaterialProcs", "MComposition", "WorkPrices"})
            counts << scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE Material_id = %2")
                                 .arg(QLatin1String(table))
                                 .arg(material))
                          .toInt();
        return counts;
    };
    const QList<int> used = rows(3);
    const int prices5 = rows(5).last();
    ASSERT_GT(used[1], 0);
    ASSERT_GT(prices5, 0);
    auto *screen = open<TMaterialProcsList>(OpenMaterialProcsList);
    ASSERT_NE(screen, nullptr);

    ASSERT_TRUE(screen->db().locate("Material_id", 3));
    EXPECT_FALSE(screen->bar.btnDel->isEnabled()) << "a material of a work order";
    // With the Delete button disabled, the data set's delete is called directly to reach the
    // refusal box. Material 3's rows all stay.
    EXPECT_EQ(BoxesDuring([&] { screen->db().deleteRecord(); }),
              QStringList{"Can't delete this record because it is already deployed."});
    EXPECT_EQ(rows(3), used);

    ASSERT_TRUE(screen->db().locate("Material_id", 5));
    // "Yes" answers the confirmation. The second box is the server's refusal.
    const QStringList refused = BoxesDuring([&] { Click(screen->bar.btnDel); }, {"Yes"});
    ASSERT_EQ(refused.size(), 2);
    EXPECT_TRUE(refused.last().contains("composition kept")) << refused.last().toStdString();
    // Route, composition and prices are deleted in that order. The route went, the composition
    // stayed, and so the prices and the material row were never reached.
    EXPECT_EQ(rows(5), QList<int>({1, 0, 1, prices5})) << "the route went, the refused composition stopped the rest";
    EXPECT_TRUE(screen->db().locate("Material_id", 5));
    // The screen stays on material 5, and its details show what is left: no steps and one
    // composition row.
    EXPECT_EQ(screen->db1().recordCount(), 0);
    EXPECT_EQ(screen->db2().recordCount(), 1);

    ASSERT_TRUE(screen->db().locate("Material_id", 4));
    const QStringList asked = BoxesDuring([&] { Click(screen->bar.btnDel); }, {"Yes"});
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().startsWith("All material data will be deleted.")) << asked.first().toStdString();
    // When no detail is refused, one confirmation is enough to remove the material and all its
    // detail rows.
    EXPECT_EQ(rows(4), QList<int>({0, 0, 0, 0}));
}

TEST_F(Materials, WithoutMaterialsTheDetailsStayClosedAndTakeNoRow)
{
    exec("DELETE FROM Materials");
    auto *screen = open<TMaterialProcsList>(OpenMaterialProcsList);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->db().isEmpty());
    // With no master row, the details never open, because they are read by the current material's
    // key.
    for (DataSet *detail : {&screen->db1(), &screen->db2(), &screen->db3()})
        EXPECT_FALSE(detail->isActive()) << "no query for a material that is not there";
    screen->Pages->setActivePage(screen->Page_2);
    // Adding a route step with no material raises no box and starts no edit.
    EXPECT_EQ(BoxesDuring([&] { screen->routeBar.btnAdd->click(); }), QStringList());
    EXPECT_FALSE(screen->db1().isEditing());
}

TEST_F(Departments, ANewDepartmentTakesTwoTechnicians)
{
    exec("INSERT INTO secUsers (User_id, Parent_id, User_name, Features) VALUES (4, 1, 'Omar عمر', 0), "
         "(5, 1, 'Huda هدى', 0), (6, 0, 'Technicians الفنيون', 0)");
    auto *screen = open<TLabProcsList>(OpenLabProcsList);
    ASSERT_NE(screen, nullptr);
    EXPECT_LE(screen->height(), 459);
    // User 6 is left out because its Parent_id is 0, and users 0 and 1 are left out by the choices
    // query. That leaves 2 to 5.
    EXPECT_EQ(screen->xUser_id->Values(), QStringList({"2", "3", "4", "5"})) << "never the users 0 and 1 nor a group";

    Click(screen->bar.btnAdd);
    screen->db().fieldByName("Name_a").setAsString("فني الزيركون");
    screen->db().fieldByName("Name_e").setAsString("Zirconia Lab");
    EXPECT_EQ(BoxesDuring([&] { Click(screen->bar.btnSave); }), QStringList());
    // The new department takes the id after the seeded sections.
    EXPECT_EQ(text(QStringLiteral("SELECT Name_e FROM LabProcs WHERE Proc_id = %1").arg(AddedDepartment)),
              "Zirconia Lab");
    for (int user : {4, 5}) {
        Click(screen->usersBar.btnAdd);
        Choose(screen->xUser_id, user);
        EXPECT_EQ(BoxesDuring([&] { Click(screen->usersBar.btnSave); }), QStringList());
    }
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(User_id, ' ') FROM (SELECT User_id FROM LabUsers WHERE Lab_id = "
                                  "%1 ORDER BY User_id)")
                       .arg(AddedDepartment)),
              "4 5");
    screen->db1().first();
    EXPECT_EQ(screen->db1().fieldByName("UserName").asString(), "Omar عمر");

    ASSERT_TRUE(screen->db().locate("Proc_id", 1));
    EXPECT_EQ(screen->db1().recordCount(), 0);
    ASSERT_TRUE(screen->db().locate("Proc_id", AddedDepartment));
    // Moving between departments reads each one's users again: none for department 1, and the two
    // new ones here.
    EXPECT_EQ(screen->db1().recordCount(), 2) << "each move reads the department's users again";
}

TEST_F(Departments, SeededDepartmentsStayAndUsedOnesAreNotDeleted)
{
    // Department 11 stands in for AddedDepartment. A route step leads into it, and both it and
    // department 10 get user 3.
    exec("INSERT INTO LabProcs VALUES (11, 'فني الزيركون', 'Zirconia Lab')");
    exec("INSERT INTO MaterialProcs VALUES (99, 1, 11)");
    exec("INSERT INTO LabUsers VALUES (11, 3), (10, 3)");
    auto *screen = open<TLabProcsList>(OpenLabProcsList);
    ASSERT_NE(screen, nullptr);
    const QString refusal = QStringLiteral("Can't delete this record because it is already used.");

    struct Save
    {
        int procId;
        bool saved;
    };
    // Departments 1 and 8 refuse a rename, while 9 and 10 accept one. The server's name changes
    // only when the save goes through.
    for (const Save &save : {Save{1, false}, Save{8, false}, Save{9, true}, Save{10, true}}) {
        ASSERT_TRUE(screen->db().locate("Proc_id", save.procId));
        screen->db().edit();
        screen->db().fieldByName("Name_e").setAsString(QStringLiteral("Renamed %1").arg(save.procId));
        const QStringList boxes = BoxesDuring([&] { Click(screen->bar.btnSave); });
        EXPECT_EQ(boxes, save.saved ? QStringList() : QStringList{refusal}) << save.procId;
        EXPECT_EQ(text(QStringLiteral("SELECT Name_e FROM LabProcs WHERE Proc_id = %1").arg(save.procId))
                      .startsWith("Renamed"),
                  save.saved)
            << save.procId;
        // A refused save leaves the row in edit, so it is cancelled before the next department is
        // located.
        if (screen->db().isEditing())
            Click(screen->bar.btnCancel);
    }

    // Delivery is refused because it is seeded. The added department is refused because a route
    // step enters it.
    for (const int procId : {LabSection::Delivery, AddedDepartment}) {
        ASSERT_TRUE(screen->db().locate("Proc_id", procId));
        EXPECT_EQ(BoxesDuring([&] { screen->db().deleteRecord(); }), QStringList{refusal})
            << procId << ": seeded, or a route enters it";
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM LabProcs WHERE Proc_id = %1").arg(procId)).toInt(), 1);
    }
    exec("DELETE FROM MaterialProcs");
    // The move away and back reads the department again, now that the routes are gone.
    ASSERT_TRUE(screen->db().locate("Proc_id", 1));
    ASSERT_TRUE(screen->db().locate("Proc_id", AddedDepartment));
    const QStringList asked = BoxesDuring([&] { Click(screen->bar.btnDel); }, {"Yes"});
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().startsWith("Attempt to delete the current record.")) << asked.first().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM LabProcs WHERE Proc_id = %1").arg(AddedDepartment)).toInt(),
              0);
    // Deleting the department also removed its LabUsers rows, so only department 10's membership
    // is left.
    EXPECT_EQ(text("SELECT group_concat(Lab_id) FROM LabUsers"), "10") << "a later department 11 starts without users";
}

// A work type priced twice for a material, a primary material in its composition twice, a user
// in a department twice: each is refused with the screen's own message in the interface's
// language, stays for the user to correct, and the server keeps the one row.
TEST_F(MaterialDeptScreens, ADuplicateDetailIsRefusedWithTheScreensOwnMessage)
{
    exec("INSERT INTO PrimaryMaterials (PMaterial_id, Name_a, Name_e) VALUES (1, 'سبيكة نيكل', 'Nickel alloy')");
    exec("INSERT INTO MComposition VALUES (3, 1)");
    exec("INSERT INTO LabUsers VALUES (3, 3)");
    const QString stored =
        QStringLiteral("SELECT (SELECT count(*) FROM WorkPrices WHERE Material_id = 3 AND WorkType_id = 4) || ' ' || "
                       "(SELECT count(*) FROM MComposition) || ' ' || (SELECT count(*) FROM LabUsers)");
    // The three counts are material 3's price for work type 4, all composition rows and all
    // LabUsers rows. Each starts at 1.
    const QString before = text(stored);
    ASSERT_EQ(before, "1 1 1");
    // The guard puts the layout back to left-to-right even if an assertion returns early.
    const auto english = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        QGuiApplication::setLayoutDirection(direction);
        const bool arabic = direction == Qt::RightToLeft;
        auto *materials = open<TMaterialProcsList>(OpenMaterialProcsList);
        ASSERT_NE(materials, nullptr);
        ASSERT_TRUE(materials->db().locate("Material_id", 3));
        struct Detail {
            Tx11TabSheet *page;
            const ListButtons &bar;
            Tx11dbFixedDropList *list;
            int id;
            const DataSet &rows;
            QString message;
        };
        // The references in each Detail point into the screen opened in this pass, and they are
        // only used before its frames are deleted.
        const Detail details[] = {
            {materials->Page_4, materials->pricesBar, materials->xWorkType_id, 4, materials->db3(),
             arabic ? "نوع العمل مكرر لنفس المادة." : "Work type is duplicated to material."},
            {materials->Page_3, materials->compositionBar, materials->xPMaterial_id, 1, materials->db2(),
             arabic ? "المادة الأولية مكررة لنفس المادة." : "Primary material is duplicated to material."},
        };
        for (const Detail &detail : details) {
            materials->Pages->setActivePage(detail.page);
            Click(detail.bar.btnAdd);
            Choose(detail.list, detail.id);
            EXPECT_EQ(BoxesDuring([&] { Click(detail.bar.btnSave); }), QStringList{detail.message});
            // A refused detail stays in edit, and Cancel drops it before the next detail is tried.
            EXPECT_TRUE(detail.rows.isEditing()) << "the row stays for the user to correct";
            Click(detail.bar.btnCancel);
        }
        // A stored price saved again unchanged is not its own duplicate.
        materials->Pages->setActivePage(materials->Page_4);
        ASSERT_TRUE(materials->db3().locate("WorkType_id", 4));
        // A stored price is edited in place, so its own row must not count as a duplicate of it.
        TypeInto(materials->xCost, QStringLiteral("5"));
        EXPECT_EQ(BoxesDuring([&] { Click(materials->pricesBar.btnSave); }), QStringList());

        auto *departments = open<TLabProcsList>(OpenLabProcsList);
        ASSERT_NE(departments, nullptr);
        ASSERT_TRUE(departments->db().locate("Proc_id", 3));
        Click(departments->usersBar.btnAdd);
        Choose(departments->xUser_id, 3);
        EXPECT_EQ(BoxesDuring([&] { Click(departments->usersBar.btnSave); }),
                  QStringList{arabic ? "المستخدم موجود بالفعل في هذا القسم."
                                     : "User already exists in this department."});
        Click(departments->usersBar.btnCancel);
        // Deleting every frame empties the screen area for the next direction's opens.
        for (QMdiSubWindow *frame : area->subWindowList())
            delete frame;
        // After all the refusals and the price edit, each count is still 1.
        EXPECT_EQ(text(stored), before);
    }
}

TEST_F(Departments, RemovingATechnicianNeedsTheDeleteRight)
{
    exec("INSERT INTO LabUsers VALUES (3, 3)");
    // The grant allows add and edit but not delete.
    grant("LabProcs_List", true, true, false);
    auto *screen = open<TLabProcsList>(OpenLabProcsList);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->db().locate("Proc_id", 3));
    ASSERT_EQ(screen->db1().recordCount(), 1);
    // Without the delete right, removing the technician is refused with one box and the row stays.
    EXPECT_EQ(BoxesDuring([&] { Click(screen->usersBar.btnDel); }),
              QStringList{"You do not have permission to do this task"});
    EXPECT_EQ(scalar("SELECT count(*) FROM LabUsers").toInt(), 1);

    // Changing the same permission entry is enough, because the right is checked at the time of
    // the click.
    PermissionList().last().CanDel = true;
    // With the right, the technician is removed and no box appears.
    EXPECT_EQ(BoxesDuring([&] { Click(screen->usersBar.btnDel); }), QStringList());
    EXPECT_EQ(scalar("SELECT count(*) FROM LabUsers").toInt(), 0);
}

} // namespace
