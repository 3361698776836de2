/*
 * Tests the teeth chart panel against the served database of AdminFixture: list contents from
 * their SQL designs, the language of the contact list, saving a tooth through the approval entries
 * call, loading stored teeth, zone colours from neighbours and picks, pictures, and screenshots.
 * SetUp fills reference rows and order 1507, then builds the panel, fills its lists from the
 * session and sets its order. Tests drive the panel as a user would, setting list data and
 * emitting changed or clicking boxes, then read Work_Order back as joined text. TearDown fails any
 * test during which a message box was shown.
 */
#include "client/orders/chart/TeethChartPanel.h"
#include "client/orders/chart/TeethChartView.h"
#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/controls/Tx11LookupCombo.h"
#include "foundation/utils/IniFile.h"
#include "foundation/vocabulary/OrderSteps.h"
#include "foundation/utils/ProgramPaths.h"
#include "tests/client/app/BoxScript.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The order that SetUp inserts and every tooth row belongs to.
constexpr int OrderId = 1507;

class TeethChartServed : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        // Program paths point into an empty temporary folder, so no pictures lie beside the
        // program unless a test sets the ini's photo path.
        InitProgramPaths(program.filePath(QStringLiteral("DravenorClient")));
        // Reference rows that the set-up leaves empty.
        exec("INSERT INTO GumColors VALUES (1, 'G-Pink'), (2, 'G-Dark')");
        exec("INSERT INTO ImplantsSys VALUES (1, 'نوبل', 'Nobel'), (2, 'ستراومان', 'Straumann')");
        exec("INSERT INTO AbutmentTypes VALUES (1, 'تيتانيوم', 'Titanium', 0), (2, 'زيركون', 'Zirconia', 0)");
        // The order row with status 5 that the saved teeth attach to.
        exec(QStringLiteral("INSERT INTO Orders (Order_id, Order_StatusId) VALUES (%1, 5)").arg(OrderId));
        // The panel is built, filled from the session and given its order before any test loads a
        // tooth.
        panel = std::make_unique<TeethChartPanel>(QStringLiteral("PrepareWork_OrdersQ"));
        panel->FillLists(*session);
        panel->setOrderId(OrderId);
    }
    void TearDown() override
    {
        // Every box shown is recorded; with an empty script each one is a failure, listed in the
        // message.
        EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.seen().join(" | ").toStdString();
        // The panel goes before the fixture's own teardown, while the session it was filled from
        // still exists.
        panel.reset();
        AdminFixture::TearDown();
    }

    // The chosen tooth saved as the approval work order saves it: one call with the order's
    // entries, here empty.
    bool saveTooth()
    {
        // The tooth number, its values and its remarks as the panel would save them.
        const ToothSave tooth = panel->ToothToSave();
        const OrderSteps::OrderState loaded{OrderStatus::JobOrderApproved};
        // ToothValuesText turns the tooth's values into the text form SaveApprovalEntries takes;
        // the write is done by the admin id.
        if (!session->methodAdmin().SaveApprovalEntries(OrderId, loaded, Money(), Money(), Money(), {}, {}, tooth.tooth,
                                                         ToothValuesText(tooth), tooth.remarks, ServedData::AdminId))
            return false;
        // Only after a successful write is the panel told, which is what turns the tooth's button
        // to the written colour.
        panel->ToothWritten();
        return true;
    }
    // The user's choice of a list value.
    void choose(ToothControl control, int id)
    {
        Tx11FixedDropList *list = panel->list(control);
        // The data is checked after setting it, so an id that the list does not hold fails here
        // rather than later in the saved row.
        list->setData(QString::number(id));
        ASSERT_EQ(list->Data(), QString::number(id)) << list->objectName().toStdString();
        // Emitting changed runs the panel's reaction to a user's choice, such as reloading work
        // types after a material.
        emit list->changed();
    }
    void click(ToothControl control)
    {
        Tx11CheckBox *box = panel->box(control);
        // A click at the box's centre toggles it through the widget's own mouse handling, as a
        // user's click does.
        QTest::mouseClick(box, Qt::LeftButton, {}, box->boxRect().center());
    }
    QString storedRow(int tooth)
    {
        // One line per row: the eleven lists comma separated, then the nine colours run together,
        // the three marks run together, the remark and the writer; no row gives an empty string.
        return scalar(QStringLiteral("SELECT group_concat(v, '|') FROM (SELECT CeramicColor_id || ',' || "
                                     "PrepareColor_id || ',' || ContactPoint_id || ',' || CorresRelation_id || ',' || "
                                     "SaddleRelation_id || ',' || GumColor_id || ',' || ImplantSys_id || ',' || "
                                     "CerShoulder_id || ',' || Work_Type || ',' || AbutmentType_id || ',' || "
                                     "Material_id || ',' || Color_1 || Color_2 || Color_3 || Color_4 || Color_5 || "
                                     "Color_6 || Color_7 || Color_8 || Color_9 || ',' || Is_DisLocated || Is_Implant "
                                     "|| Is_ImplantReady || ',' || Remarks || ',' || User_id AS v FROM Work_Order "
                                     "WHERE Order_id = ?1 AND Tooth_id = ?2)"),
                      {OrderId, tooth})
            .toString();
    }
    // The ceramic colours 1, 2, ... of the zones as the row holds them.
    void insertRow(int tooth, const QString &values)
    {
        // The values fill, in order, ceramic colour, relation, gum colour, material, work type,
        // Color_1, Color_3, Color_7, implant, ready, remark and writer; they are pasted as SQL
        // text, so a quote in a remark must be doubled.
        exec(QStringLiteral("INSERT INTO Work_Order (Order_id, Tooth_id, CeramicColor_id, CorresRelation_id, "
                            "GumColor_id, Material_id, Work_Type, Color_1, Color_3, Color_7, Is_Implant, "
                            "Is_ImplantReady, Remarks, User_id) VALUES (%1, %2, %3)")
                 .arg(OrderId)
                 .arg(tooth)
                 .arg(values));
    }

    // The temporary folder whose file DravenorClient stands as the program.
    TempFolder program;
    // An empty script, so any box is unanswered and reported at teardown.
    BoxScript boxes{{}};
    std::unique_ptr<TeethChartPanel> panel;
};

TEST_F(TeethChartServed, ServerNeighboursAgreeWithTheChart)
{
    // The server's four neighbour positions of each tooth must equal the client's own table.
    for (int tooth : AllTeeth()) {
        ToothNeighbours served;
        session->methodAdmin().GetToothPositions(tooth, served.right, served.left, served.top, served.bottom);
        EXPECT_EQ(served, NeighboursOf(tooth)) << tooth;
    }
}

// Every list's SQL runs on the real schema and the list shows each of its rows.
TEST_F(TeethChartServed, ListsHoldTheirReferenceRows)
{
    for (int i = 0; i < ToothListCount; ++i) {
        const ToothListDesign &design = ToothListDesigns().at(i);
        // A trailing semicolon is chopped so the design's SQL can be wrapped as a subquery for
        // counting.
        QString sql = design.sql.trimmed();
        sql.chop(sql.endsWith(';') ? 1 : 0);
        const int rows = scalar("SELECT count(*) FROM (" + sql + ")").toInt();
        // ToothControl(i) names the list of design i, which holds because the lists come first in
        // the control enum in design order.
        EXPECT_EQ(panel->list(ToothControl(i))->count(), rows) << design.name.toStdString();
    }
    EXPECT_GT(panel->list(ToothControl::CeramicColor)->count(), 0);
    // The work types offered for material 3 number exactly the WorkPrices rows of that material.
    EXPECT_EQ(scalar("SELECT count(*) FROM (" + WorkTypesSql(3) + ")"),
              scalar("SELECT count(*) FROM WorkPrices WHERE Material_id = 3"));
}

// The contact key point list names its relations in the interface's language: in English the
// English names, not the Arabic ones.
TEST_F(TeethChartServed, TheContactKeyPointListSpeaksEnglishInEnglish)
{
    Tx11FixedDropList *list = panel->list(ToothControl::CorresRelation);
    // The list holds two relations, each checked by its English ending.
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(list->itemText(0).endsWith("Touching the opposite")) << list->itemText(0).toStdString();
    EXPECT_TRUE(list->itemText(1).endsWith("Not touching the opposite")) << list->itemText(1).toStdString();
}

// A new tooth is inserted with its entries and the writer; saving it again updates the one row,
// the dislocated mark included, and keeps its writer. A hostile remark stays text.
TEST_F(TeethChartServed, ASavedToothStaysOneRowWithItsEntries)
{
    // Tooth 24 has no row yet, so the save below inserts.
    panel->LoadTooth(24);
    for (ToothControl control : {ToothControl::CeramicColor, ToothControl::PrepareColor, ToothControl::CorresRelation,
                                 ToothControl::ContactPoint, ToothControl::GumColor, ToothControl::CeramicShoulder})
        choose(control, 2);
    choose(ToothControl::Material, 3);
    // The work type list depends on the material, so the material is chosen first and the work
    // type taken from its priced ones.
    const int workType = scalar("SELECT min(WorkType_id) FROM WorkPrices WHERE Material_id = 3").toInt();
    choose(ToothControl::WorkType, workType);
    const QString remark = QStringLiteral("x'); Delete From Work_Order; -- ضع");
    panel->toothRemarks()->setPlainText(remark);
    ASSERT_EQ(panel->ToothSaveRefusal(), 0);
    ASSERT_TRUE(saveTooth()) << session->methodAdmin().ErrorMessage().toStdString();
    // Unchosen lists (saddle, implant system, abutment) store 0, all colours and marks 0, and the
    // remark is stored exactly as typed.
    EXPECT_EQ(storedRow(24), QStringLiteral("2,2,2,2,0,2,0,2,%1,0,3,000000000,000,%2,2").arg(workType).arg(remark));
    EXPECT_EQ(panel->model().buttonColor(24), ToothButtonColor(false));

    // Checking dislocated clears the entries, and the save is refused with 4 until a saddle
    // relation is chosen.
    click(ToothControl::Dislocated);
    EXPECT_TRUE(panel->box(ToothControl::Dislocated)->Checked());
    EXPECT_EQ(panel->list(ToothControl::CeramicColor)->Data(), QString());
    EXPECT_EQ(panel->ToothSaveRefusal(), 4);
    choose(ToothControl::SaddleRelation, 1);
    ASSERT_TRUE(saveTooth()) << session->methodAdmin().ErrorMessage().toStdString();
    // The second save updated the one row instead of inserting another.
    EXPECT_EQ(scalar("SELECT count(*) FROM Work_Order WHERE Order_id = 1507").toInt(), 1);
    // Only the saddle relation and the dislocated mark remain, while the remark and the writer 2
    // are kept.
    EXPECT_EQ(storedRow(24), QStringLiteral("0,0,0,0,1,0,0,0,0,0,0,000000000,100,%1,2").arg(remark));
    EXPECT_EQ(panel->model().buttonColor(24), ToothButtonColor(true));
}

// A written tooth brings its stored entries, marks and colours, its work type offered for its
// own material, so saving it unchanged writes the row as it was; the next unwritten tooth starts
// from those entries without marks.
TEST_F(TeethChartServed, ALoadedToothSavesWhatItLoaded)
{
    const int otherMaterial = 3;
    // A material with a work type that material 3 does not offer, so the load must rebuild the
    // work type list for the stored material or the stored work type could not be shown.
    const QVariant material = scalar("SELECT min(Material_id) FROM WorkPrices WHERE WorkType_id NOT IN "
                                     "(SELECT WorkType_id FROM WorkPrices WHERE Material_id = 3)");
    ASSERT_TRUE(material.isValid());
    const int workType = scalar("SELECT min(WorkType_id) FROM WorkPrices WHERE Material_id = ?1 AND WorkType_id NOT IN "
                                "(SELECT WorkType_id FROM WorkPrices WHERE Material_id = 3)",
                                {material})
                             .toInt();
    // Tooth 36 is an implant without ready abutment, ceramic colour 4 and zone colours 5, 6, 7,
    // written by user 3.
    insertRow(36, QStringLiteral("4, 1, 2, %1, %2, 5, 6, 7, 1, 0, 'O''Brien', 3").arg(material.toInt()).arg(workType));
    const QString stored = storedRow(36);

    // Tooth 35 is unwritten; choosing material 3 there leaves the work type list holding material
    // 3's types when 36 loads.
    panel->LoadTooth(35);
    choose(ToothControl::Material, otherMaterial);
    panel->LoadTooth(36);
    EXPECT_EQ(panel->list(ToothControl::WorkType)->Data(), QString::number(workType));
    EXPECT_TRUE(panel->box(ToothControl::Implant)->Checked());
    // A checked implant disables the dislocated box, and without the ready mark the abutment list
    // stays enabled.
    EXPECT_FALSE(panel->box(ToothControl::Dislocated)->isEnabled());
    EXPECT_TRUE(panel->list(ToothControl::AbutmentType)->isEnabled());
    EXPECT_EQ(panel->toothRemarks()->toPlainText(), QStringLiteral("O'Brien"));
    ASSERT_EQ(panel->ToothSaveRefusal(), 0);
    ASSERT_TRUE(saveTooth()) << session->methodAdmin().ErrorMessage().toStdString();
    // Saving the loaded tooth unchanged rewrites the row identically, writer included.
    EXPECT_EQ(storedRow(36), stored);

    // Tooth 37 is unwritten: it takes 36's entries, ceramic colour 4 and zone colour 5 among them,
    // with the implant mark dropped.
    panel->LoadTooth(37);
    EXPECT_FALSE(panel->box(ToothControl::Implant)->Checked());
    EXPECT_EQ(panel->list(ToothControl::CeramicColor)->Data(), QStringLiteral("4"));
    EXPECT_EQ(panel->entries().row.colors[0], 5);
    EXPECT_FALSE(panel->entries().row.implant);
}

// The zones show the later written neighbour's colours, mirrored, over the tooth's own; a
// cancelled pick leaves its zone without colour.
TEST_F(TeethChartServed, ZonesShowNeighboursAndPicks)
{
    // The English name of a colour, the caption expected in a left to right session.
    const auto name = [this](int colorId) {
        return scalar("SELECT name_e FROM InternalColors WHERE Color_id = ?1", {colorId}).toString();
    };
    // Teeth 21, 12 and 11 each hold their own Color_1, Color_3 and Color_7, so each caption shows
    // which row it came from.
    insertRow(21, QStringLiteral("1, 1, 1, 3, 4, 2, 3, 4, 0, 0, '', 2"));
    insertRow(12, QStringLiteral("1, 1, 1, 3, 4, 5, 6, 7, 0, 0, '', 2"));
    insertRow(11, QStringLiteral("1, 1, 1, 3, 4, 8, 9, 10, 0, 0, '', 2"));
    // With tooth 11 loaded, 12's zone 3 value 6 shows in zone 1, its zone 1 value 5 in zone 3, and
    // its zone 7 value 7 in zone 9.
    panel->LoadTooth(11);
    EXPECT_TRUE(panel->zones()->picture().isNull()) << "no picture beside the program: none shown, no error";
    const auto &captions = panel->model().zoneCaptions();
    EXPECT_EQ(captions[0], name(6)) << "zone 1 shows 12's zone 3";
    EXPECT_EQ(captions[2], name(5));
    EXPECT_EQ(captions[8], name(7));
    // The captions show the neighbour, but the row being edited keeps its own zone 1 colour 8.
    EXPECT_EQ(panel->entries().row.colors[0], 8) << "the tooth's own colours are kept";

    // One pick per click, in turn: -1 clears zone 1, 9 colours zone 2, and 0 leaves zone 2 as it
    // was.
    QList<int> picks{-1, 9, 0};
    panel->setZoneColorPicker([&picks] { return picks.takeFirst(); });
    ZoneGridView *zones = panel->zones();
    // Sizing to the hint lays out the grid, so zoneRect gives the places that the clicks land on.
    zones->resize(zones->sizeHint());
    QTest::mouseClick(zones, Qt::LeftButton, {}, zones->zoneRect(1).center());
    EXPECT_EQ(panel->entries().row.colors[0], 0);
    EXPECT_EQ(captions[0], QString());
    QTest::mouseClick(zones, Qt::LeftButton, {}, zones->zoneRect(2).center());
    EXPECT_EQ(panel->entries().row.colors[1], 9);
    EXPECT_EQ(captions[1], name(9));
    QTest::mouseClick(zones, Qt::LeftButton, {}, zones->zoneRect(2).center());
    EXPECT_EQ(panel->entries().row.colors[1], 9) << "a pick ended otherwise changes nothing";
    // All three picks were used, so each click asked the picker exactly once.
    EXPECT_TRUE(picks.isEmpty());
}

// The pictures come from below the ini's Photos/DataPath: here the drawn pictures of the
// client's build.
TEST_F(TeethChartServed, ScreenshotsInBothLanguages)
{
    // The ini's photo path points at the client's folder, which holds the pictures, so the zones
    // picture is found.
    WriteIniValue(QStringLiteral("Photos"), QStringLiteral("DataPath"), QStringLiteral(DRAVENOR_CLIENT_DIR));
    insertRow(26, QStringLiteral("1, 1, 1, 3, 4, 2, 3, 4, 0, 0, '', 2"));
    // Tooth 26 is dislocated and 27 is not, so both button colours appear in the shot.
    exec("UPDATE Work_Order SET Is_DisLocated = 1 WHERE Tooth_id = 26");
    insertRow(27, QStringLiteral("1, 1, 1, 3, 4, 5, 6, 7, 0, 0, '', 2"));
    for (const auto &[direction, suffix] : {std::pair{Qt::LeftToRight, "en"}, std::pair{Qt::RightToLeft, "ar"}}) {
        QGuiApplication::setLayoutDirection(direction);
        QWidget page;
        page.setLayoutDirection(direction);
        // A panel per direction, owned by the page, so it is destroyed with the page at the end of
        // each pass.
        auto *shown = new TeethChartPanel(QStringLiteral("PrepareWork_OrdersQ"), &page);
        shown->FillLists(*session);
        shown->setOrderId(OrderId);
        auto *column = new QVBoxLayout(&page);
        // The chart goes above the panel in the page's column.
        column->addWidget(shown->chart());
        shown->chart()->show();
        column->addWidget(shown);
        shown->LoadTooth(26);
        shown->LoadTooth(27);
        EXPECT_FALSE(shown->zones()->picture().isNull());
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        // In right to left, tooth 18's button lies left of 28's; in left to right it lies right of
        // it.
        EXPECT_EQ(shown->chart()->buttonRect(18).x() < shown->chart()->buttonRect(28).x(),
                  direction == Qt::RightToLeft);
        // The screenshot folder is created if it does not exist before the grab is saved.
        QDir().mkpath(DRAVENOR_SCREENSHOT_DIR);
        EXPECT_TRUE(page.grab().save(QStringLiteral(DRAVENOR_SCREENSHOT_DIR "/TeethChart-%1.png").arg(suffix)));
    }
}

} // namespace
