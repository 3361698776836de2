/*
 * Checks the SQLite schema that createDatabase builds: its tables and primary keys, its named
 * indexes, the seeded rows, the length and type limits on columns, the defaults, the triggers on
 * accounts and the query plan of one view. The database is created once for the whole suite and
 * opened through a single DatabaseProbe. Each test then runs between a BEGIN and a ROLLBACK, so
 * rows a test inserts never reach the next test and the seed counts stay as created. Most tests
 * walk a table of expectations through the probe's row, column and tryExec calls, comparing the
 * engine's text of each value so that stored types show.
 */
#include "server/schema/DatabaseSchema.h"

#include "foundation/vocabulary/OrderCodes.h"
#include "foundation/vocabulary/ReceptionSteps.h"

#include "tests/support/TempFolder.h"
#include "tests/server/schema/SchemaTestSupport.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

namespace {

// One database for the whole suite: every test reads it or writes inside a transaction that it
// rolls back.
class SchemaTest : public ::testing::Test
{
protected:
    // Creates the database file in a fresh temporary folder before opening the shared probe on it;
    // TearDownTestSuite deletes the probe before the folder that holds its file.
    static void SetUpTestSuite()
    {
        s_folder = new TempFolder;
        const QString path = s_folder->filePath("Lab.db");
        createDatabase(path);
        s_db = new DatabaseProbe(path);
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        delete s_folder;
    }
    // Because every test shares one database, a test must leave the transaction open for TearDown
    // to roll back: a commit inside a test would make its rows stay for the tests after it.
    void SetUp() override { s_db->exec("BEGIN"); }
    void TearDown() override { s_db->exec("ROLLBACK"); }

    static DatabaseProbe &db() { return *s_db; }

private:
    static inline TempFolder *s_folder = nullptr;
    static inline DatabaseProbe *s_db = nullptr;
};

// The key columns are written in key order and joined by ', ', exactly as the group_concat in the
// first test prints them.
struct TableKey
{
    const char *table;
    const char *key;
};

// The full list of tables: the first test requires the schema's tables to equal this set, and the
// seed test requires every entry missing from its seeded list to be empty.
const TableKey tables[] = {
    {"secUsers", "User_id"},
    {"secUsersList", "User_id, Sec_ID"},
    {"secLog", "Log_date, Log_time, User_id"},
    {"Settings", "Setting_id, Dept_ID, User_ID"},
    {"List_Names", "List_Id"},
    {"Lists", "List_Id, Item_Id"},
    {"LMonth", "Month_id"},
    {"Doctors", "Doctor_id"},
    {"Centers", "Center_id"},
    {"Drivers", "Driver_id"},
    {"Orders_Status", "Order_StatusId"},
    {"Dental_Status", "Dental_StatusId"},
    {"Prosthodontics", "Item_id"},
    {"Materials", "Material_id"},
    {"Genders", "Gender_id"},
    {"ReturnTypes", "ReturnType_id"},
    {"HoldedTypes", "HoldedType_id"},
    {"LabTestTypes", "LabTestType_id"},
    {"WorkTypes", "WorkType_id"},
    {"AbutmentTypes", "AbutmentType_id"},
    {"LabProcs", "Proc_id"},
    {"LabUsers", "Lab_id, User_id"},
    {"Units", "Unit_id"},
    {"InternalColors", "Color_id"},
    {"PrimaryMaterials", "PMaterial_id"},
    {"MaterialProcs", "Material_id, FromProc_id"},
    {"WorkPrices", "Material_id, WorkType_id"},
    {"MComposition", "Material_id, PMaterial_id"},
    {"Orders", "Order_id"},
    {"Order_Details", "TransID, Order_id"},
    {"Order_History", "TransID, Order_id"},
    {"LabTest_Details", "LabTestType_id, Order_id"},
    {"Work_Order", "Order_id, Tooth_id"},
    {"TechHistory", "Order_id, User_id, Lab_id"},
    {"Teeth", "Tooth_id"},
    {"ToothPositions", "Tooth_id"},
    {"CeramicColors", "CeramicColor_id"},
    {"TeethColors", "Color_id"},
    {"PrepareColors", "PrepColor_id"},
    {"GumColors", "GumColor_id"},
    {"ImplantsSys", "ImplantSys_id"},
    {"CeramicShoulder", "CerShoulder_id"},
    {"ContactPoints", "ContactPoint_id"},
    {"CorrespondRelations", "CorresRelation_id"},
    {"SaddleRelations", "SaddleRelation_id"},
    {"LCCard", "Item_id"},
    {"LVType", "Item_id"},
    {"LPayMethod", "Item_id"},
    {"Cust_ledger", "Center_id, Year_id, Month_id"},
    {"Cash_ledger", "Year_id, Month_id"},
    {"Vouchers", "Voucher_type, Voucher_id"},
    {"LTType", "Item_id"},
    {"Stock_a", "Trans_type, Trans_ID"},
    {"Stock_b", "Trans_type, Trans_ID, Row_id"},
    {"KeyMarks", "Table_name, Field_name"},
    {"CashDays", "User_id, Voucher_date"},
};

TEST_F(SchemaTest, HasEveryTableWithItsKeyAndNoRowid)
{
    QSet<QString> expected;
    for (const TableKey &t : tables) {
        expected.insert(t.table);
        EXPECT_EQ(db().row(QString("SELECT group_concat(name, ', ') FROM "
                                    "(SELECT name FROM pragma_table_info('%1') WHERE pk > 0 ORDER BY pk)")
                                .arg(t.table)),
                  t.key)
            << t.table;
        // A rowid table would turn a single Integer key into a self-filling rowid.
        EXPECT_EQ(db().row(QString("SELECT count(*) FROM pragma_index_list('%1') WHERE origin = 'pk'")
                                .arg(t.table)),
                  "1")
            << t.table;
    }
    // Names starting with sqlite belong to the engine itself and are left out; any other table
    // added to the schema without an entry in tables makes the sets differ.
    const QStringList present =
        db().column("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%'");
    EXPECT_EQ(QSet<QString>(present.begin(), present.end()), expected);
}

// An expected named index: its table, its columns in index order joined by ', ', and whether it is
// declared UNIQUE.
struct Index
{
    const char *name;
    const char *table;
    const char *columns;
    bool unique;
};

// Only named indexes are listed; the indexes SQLite creates by itself for primary keys have names
// beginning with sqlite_autoindex and fall out through the LIKE filter at the end of the next
// test.
const Index indexes[] = {
    {"secUsers_K0", "secUsers", "User_id", true},
    {"secUsers_K1", "secUsers", "User_name", true},
    {"secUsers_K2", "secUsers", "Parent_id, User_id", true},
    {"Doctors_Key_1", "Doctors", "Doctor_id", false},
    {"Centers_Key_1", "Centers", "Center_id", false},
    {"Drivers_Key_1", "Drivers", "Driver_id", false},
    {"Orders_Status_Key_1", "Orders_Status", "Order_StatusId", false},
    {"Dental_Status_Key_1", "Dental_Status", "Dental_StatusId", false},
    {"Prosthodontics_Key_1", "Prosthodontics", "Item_id", false},
    {"Materials_Key_1", "Materials", "Material_id", false},
    {"Genders_Key_1", "Genders", "Gender_id", false},
    {"ReturnTypes_Key_1", "ReturnTypes", "ReturnType_id", false},
    {"HoldedTypes_Key_1", "HoldedTypes", "HoldedType_id", false},
    {"LabTestTypes_Key_1", "LabTestTypes", "LabTestType_id", false},
    {"WorkTypes_Key_1", "WorkTypes", "WorkType_id", false},
    {"AbutmentTypes_Key_1", "AbutmentTypes", "AbutmentType_id", false},
    {"LabProcs_Key_1", "LabProcs", "Proc_id", false},
    {"LabUsers_Key_1", "LabUsers", "Lab_id, User_id", false},
    {"Units_Key_1", "Units", "Unit_id", false},
    {"InternalColors_Key_1", "InternalColors", "Color_id", false},
    {"PrimaryMaterials_Key_1", "PrimaryMaterials", "PMaterial_id", false},
    {"MaterialProcs_Key_1", "MaterialProcs", "Material_id, FromProc_id", false},
    {"WorkPrices_Key_1", "WorkPrices", "Material_id, WorkType_id", false},
    {"MComposition_Key_1", "MComposition", "Material_id, PMaterial_id", false},
    {"Orders_Key_1", "Orders", "Order_id", false},
    {"Orders_Key_2", "Orders", "Center_id", false},
    {"Orders_Key_3", "Orders", "Doctor_id", false},
    {"Orders_Key_4", "Orders", "User_id", false},
    {"Orders_Key_5", "Orders", "Order_StatusId", false},
    {"Orders_Key_6", "Orders", "Delivery_date", false},
    {"Orders_Key_7", "Orders", "ToUser_id", false},
    {"Order_Details_Key_1", "Order_Details", "TransID, Order_id", false},
    {"Order_Details_Key_2", "Order_Details", "TransType", false},
    {"Order_Details_Key_3", "Order_Details", "Order_id, TransType", false},
    {"Order_History_Key_1", "Order_History", "TransID", false},
    {"LabTest_Details_Key_1", "LabTest_Details", "LabTestType_id, Order_id", false},
    {"Work_Order_Key_1", "Work_Order", "Order_id, Tooth_id", false},
    {"Work_Order_Key_2", "Work_Order", "User_id", false},
    {"TechHistory_Key_1", "TechHistory", "Order_id, User_id, Lab_id", false},
    {"Teeth_Key_1", "Teeth", "Tooth_id", false},
    {"CeramicColors_Key_1", "CeramicColors", "CeramicColor_id", false},
    {"TeethColors_Key_1", "TeethColors", "Color_id", false},
    {"PrepareColors_Key_1", "PrepareColors", "PrepColor_id", false},
    {"ContactPoints_Key_1", "ContactPoints", "ContactPoint_id", false},
    {"CorrespondRelations_Key_1", "CorrespondRelations", "CorresRelation_id", false},
    {"SaddleRelations_Key_1", "SaddleRelations", "SaddleRelation_id", false},
    {"Cust_ledger_Key_1", "Cust_ledger", "Center_id, Year_id, Month_id", false},
    {"Cash_ledger_Key_1", "Cash_ledger", "Year_id, Month_id", false},
    {"Vouchers_Key_1", "Vouchers", "Voucher_date", false},
    {"Vouchers_Key_2", "Vouchers", "Center_id", false},
    {"Vouchers_Key_3", "Vouchers", "Voucher_type, Voucher_id", false},
    {"Vouchers_Key_4", "Vouchers", "Order_id", false},
    {"LTType_Key_1", "LTType", "Item_id", false},
    {"Stock_a_Key_1", "Stock_a", "Trans_type, Trans_ID", false},
    {"Stock_b_Key_1", "Stock_b", "Trans_type, Trans_ID, Row_id", false},
};

TEST_F(SchemaTest, HasEveryIndexOverItsColumns)
{
    QSet<QString> expected;
    for (const Index &index : indexes) {
        expected.insert(index.name);
        // The index must belong to the listed table, not just exist under that name.
        EXPECT_EQ(db().row(QString("SELECT tbl_name FROM sqlite_schema WHERE type = 'index' AND name = '%1'")
                                .arg(index.name)),
                  index.table)
            << index.name;
        // seqno is each column's position inside the index, so ordering by it gives the column
        // order that matters for a composite index such as Order_Details_Key_3 (Order_id,
        // TransType).
        EXPECT_EQ(db().row(QString("SELECT group_concat(name, ', ') FROM "
                                    "(SELECT name FROM pragma_index_info('%1') ORDER BY seqno)")
                                .arg(index.name)),
                  index.columns)
            << index.name;
        EXPECT_EQ(db().row(QString("SELECT \"unique\" FROM pragma_index_list('%1') WHERE name = '%2'")
                                .arg(index.table, index.name)),
                  index.unique ? "1" : "0")
            << index.name;
    }
    const QStringList present =
        db().column("SELECT name FROM sqlite_schema WHERE type = 'index' AND name NOT LIKE 'sqlite%'");
    EXPECT_EQ(QSet<QString>(present.begin(), present.end()), expected);
}

struct SeedCount
{
    const char *table;
    int rows;
};

// Relies on the rollback after each test: any row a test inserts is gone again, so these counts
// are the ones left by the creation alone.
TEST_F(SchemaTest, SeedsItsTablesAndLeavesTheOthersEmpty)
{
    // The exact number of rows each seeded table holds after creation; a table missing from this
    // list counts as one that must start empty.
    const SeedCount seeded[] = {
        {"LCCard", 2},          {"LVType", 5},         {"LPayMethod", 3},         {"LTType", 3},
        {"Orders_Status", 28},  {"WorkTypes", 12},     {"Materials", 19},         {"Genders", 2},
        {"ReturnTypes", 3},     {"HoldedTypes", 3},    {"LabProcs", 10},          {"LabTestTypes", 4},
        {"PrepareColors", 9},   {"CeramicColors", 20}, {"CeramicShoulder", 2},    {"ToothPositions", 32},
        {"TeethColors", 42},    {"MaterialProcs", 62}, {"Teeth", 32},             {"Dental_Status", 12},
        {"CorrespondRelations", 2}, {"ContactPoints", 3}, {"SaddleRelations", 3}, {"InternalColors", 22},
        {"WorkPrices", 62},     {"KeyMarks", 1},
    };
    QSet<QString> seededNames;
    for (const SeedCount &s : seeded) {
        seededNames.insert(s.table);
        // count(*) prints as bare digits, hence the comparison with QString::number.
        EXPECT_EQ(db().row(QString("SELECT count(*) FROM %1").arg(s.table)), QString::number(s.rows)) << s.table;
    }
    // Only tables in the shared list are checked for emptiness; the first test keeps that list
    // equal to the schema's tables.
    for (const TableKey &t : tables) {
        if (seededNames.contains(t.table))
            continue;
        EXPECT_EQ(db().row(QString("SELECT count(*) FROM %1").arg(t.table)), "0") << t.table;
    }
}

// One expectation: a query and the text of its first row as DatabaseProbe::row prints it.
struct Row
{
    // A QString rather than a literal so that entries built by CodeRow can sit alongside plain
    // queries.
    QString query;
    const char *expected; // the row's values joined by '|'
};

// The row of the code in a table of codes.
QString CodeRow(const char *table, const char *keyColumn, int code)
{
    // Both names fill %1 and %2 in one call, then the number fills %3; for example,
    // CodeRow("Genders", "Gender_id", 2) gives "SELECT * FROM Genders WHERE Gender_id = 2".
    return QStringLiteral("SELECT * FROM %1 WHERE %2 = %3")
        .arg(QLatin1String(table), QLatin1String(keyColumn))
        .arg(code);
}

TEST_F(SchemaTest, SeedRowsHoldTheListedValues)
{
    // Expected strings are compared byte for byte, so doubled, leading and trailing spaces inside
    // the seeded names are part of the check. A REAL prints with its decimal point ("1600.0"), and
    // a trailing '|' means an empty text in the last column, not NULL: "3|3|3|" is a ContactPoints
    // row whose fourth column holds ''. The entries built from OrderStatus, HoldedType and
    // LabSection constants tie the program's codes to the seeded rows with those keys.
    const Row rows[] = {
        {"SELECT * FROM LCCard WHERE Item_id = 2", "2|ماستر|MASTER"},
        {"SELECT * FROM LVType WHERE Item_id = 0", "0|سند قبض|Collecting slip"},
        {"SELECT * FROM LVType WHERE Item_id = 4", "4|سحب|Draw"},
        {"SELECT * FROM LPayMethod WHERE Item_id = 0", "0|نقداً|Cash"},
        {"SELECT * FROM LPayMethod WHERE Item_id = 2", "2|بطاقة إئتمان|Credit card"},
        {"SELECT * FROM LTType WHERE Item_id = 3", "3|جرد|StockTaking"},
        {"SELECT min(Order_StatusId) FROM Orders_Status", "-1"},
        {CodeRow("Orders_Status", "Order_StatusId", OrderStatus::Uncomplete), "-1|أمر عمل غير مكتمل|Uncomplete order"},
        {CodeRow("Orders_Status", "Order_StatusId", OrderStatus::ModelApproved), "7|موافقة  جبس|Model approved"},
        {CodeRow("Orders_Status", "Order_StatusId", OrderStatus::Empress), "14|امر عمل الامبريس|Empress  order"},
        {CodeRow("Orders_Status", "Order_StatusId", OrderStatus::Empress2), "20| امر عمل الامبريس 2|Empress 2 order"},
        {CodeRow("Orders_Status", "Order_StatusId", OrderStatus::Ceramist2Approved),
         "27|موافقة الخزف 2|Ceramist 2 approved"},
        {"SELECT * FROM WorkTypes WHERE WorkType_id = 11", "11| قلب مصبوب ذهب|Csted post  gold"},
        {"SELECT * FROM WorkTypes WHERE WorkType_id = 12", "12|قلب مصبوب  خزف|Casted post  zircn"},
        {"SELECT * FROM Materials WHERE Material_id = 6", "6|امبريس  على الذهب|Press on G"},
        {"SELECT * FROM Materials WHERE Material_id = 19", "19|Casted Impress|Casted Impress"},
        {"SELECT * FROM Genders WHERE Gender_id = 2", "2|أنثى|Female"},
        {"SELECT * FROM ReturnTypes WHERE ReturnType_id = 3", "3|استكمال اعمال|استكمال اعمال"},
        {CodeRow("HoldedTypes", "HoldedType_id", HoldedType::ForDelivery), "1|معلق للتسليم|معلق للتسليم"},
        {CodeRow("LabProcs", "Proc_id", LabSection::Ceramist1), "8|فني الخزف1 |Ceramist1 Lab"},
        {CodeRow("LabProcs", "Proc_id", LabSection::Delivery), "10|التسليم|Delivery"},
        {"SELECT * FROM LabTestTypes WHERE LabTestType_id = 1", "1|تدويرة الوجه|Face bow|100.0"},
        {"SELECT * FROM PrepareColors WHERE PrepColor_id = 4", "4|Nd4"},
        {"SELECT * FROM CeramicColors WHERE CeramicColor_id = 8", "8|A3.5"},
        {"SELECT * FROM CeramicShoulder WHERE CerShoulder_id = 2", "2|360"},
        {"SELECT * FROM ToothPositions WHERE Tooth_id = 18", "18|17|0|0|48"},
        {"SELECT * FROM ToothPositions WHERE Tooth_id = 31", "31|32|41|21|0"},
        {"SELECT * FROM TeethColors WHERE Color_id = 20", "20|D4"},
        {"SELECT * FROM TeethColors WHERE Color_id = 21", "21|OD-B"},
        {"SELECT * FROM TeethColors WHERE Color_id = 42", "42|T-O-G"},
        {"SELECT * FROM Teeth WHERE Tooth_id = 11", "11|11.jpg"},
        {"SELECT group_concat(Tooth_id) FROM Teeth",
         "11,12,13,14,15,16,17,18,21,22,23,24,25,26,27,28,31,32,33,34,35,36,37,38,41,42,43,44,45,46,47,48"},
        {"SELECT * FROM Dental_Status WHERE Dental_StatusId = 9", "9|Vigarous|Vigarous|9.jpg"},
        {"SELECT typeof(Image_Path) FROM Dental_Status WHERE Dental_StatusId = 1", "text"},
        {"SELECT * FROM CorrespondRelations WHERE CorresRelation_id = 2",
         "2|غير ملامس للمقابل|Not touching the opposite"},
        {"SELECT * FROM ContactPoints WHERE ContactPoint_id = 3", "3|3|3|"},
        {"SELECT * FROM SaddleRelations WHERE SaddleRelation_id = 3", "3|Modified ridge lab|Modified ridge lab|"},
        {"SELECT * FROM InternalColors WHERE Color_id = 14", "14|CT-O-P|CT-O-P"},
        {"SELECT * FROM WorkPrices WHERE Material_id = 7 AND WorkType_id = 7", "7|7|1600.0"},
        {"SELECT * FROM WorkPrices WHERE Material_id = 13 AND WorkType_id = 10", "13|10|300.0"},
        {"SELECT count(*) FROM WorkPrices WHERE Material_id > 16 OR WorkType_id IN (8, 9, 11, 12)", "0"},
        {"SELECT count(*) FROM WorkPrices WHERE Material_id = 1 AND WorkType_id = 7", "0"},
        {"SELECT group_concat(FromProc_id || '>' || ToProc_id, ' ') FROM MaterialProcs WHERE Material_id = 5",
         "1>3 3>4 4>6 6>7 7>8 8>9"},
        {"SELECT group_concat(FromProc_id || '>' || ToProc_id, ' ') FROM MaterialProcs WHERE Material_id = 18",
         "2>8 8>9"},
    };
    // The expected literals contain Arabic text written as UTF-8 in the source, so they are
    // decoded with fromUtf8 before the comparison.
    for (const Row &row : rows)
        EXPECT_EQ(db().row(row.query), QString::fromUtf8(row.expected)) << row.query.toStdString();
}

// For each material, the first subquery keeps the FromProc_id values that no step of that material
// leads into, and the second keeps the ToProc_id values that no step leaves, giving
// "id:start>end". Material 5, with steps 1>3 3>4 4>6 6>7 7>8 8>9, yields "5:1>9"; a route with two
// starts or two ends would show both joined by a comma and fail the comparison.
TEST_F(SchemaTest, EveryRouteRunsFromItsFirstSectionToSectionNine)
{
    // Per material: the section that no step leads into, and the one that no step leaves.
    const QStringList routes = db().column(
        "SELECT Material_id || ':' ||"
        " (SELECT group_concat(FromProc_id) FROM MaterialProcs a WHERE a.Material_id = m.Material_id"
        "   AND FromProc_id NOT IN (SELECT ToProc_id FROM MaterialProcs b WHERE b.Material_id = m.Material_id))"
        " || '>' ||"
        " (SELECT group_concat(ToProc_id) FROM MaterialProcs a WHERE a.Material_id = m.Material_id"
        "   AND ToProc_id NOT IN (SELECT FromProc_id FROM MaterialProcs b WHERE b.Material_id = m.Material_id))"
        " FROM Materials m ORDER BY Material_id");
    // One string per seeded material; the loop below indexes by material id minus one, so the ids
    // must run 1 to 19 without gaps.
    ASSERT_EQ(routes.size(), 19);
    for (int material = 1; material <= 19; ++material)
        EXPECT_EQ(routes.at(material - 1), QString("%1:%2>9").arg(material).arg(material == 18 ? 2 : 1));
    // No step of any route leads into the Delivery section.
    EXPECT_EQ(db().row(
                  QStringLiteral("SELECT count(*) FROM MaterialProcs WHERE ToProc_id = %1").arg(LabSection::Delivery)),
              "0");
}

// A statement the schema must reject, and the reason printed if it is accepted.
struct Refusal
{
    const char *statement;
    const char *why;
};

TEST_F(SchemaTest, RefusesWhatTheColumnsDoNotHold)
{
    // SQLite's printf repeats the %c character as many times as the precision says, so
    // printf('%.51c', 'x') is 51 x's, one over a 50-character limit. The MaterialProcs entry
    // collides with the seeded (Material_id, FromProc_id) key, and the Orders_Status entry with
    // the seeded key -1. The last two pairs check that a limit on a text column also counts the
    // bytes of a blob, and that a column of numbers refuses a long text and a blob.
    const Refusal refusals[] = {
        {"INSERT INTO secUsers (User_id, User_name) VALUES (1, printf('%.51c', 'x'))", "name over 50"},
        {"INSERT INTO secUsers (User_id, User_name, User_pass) VALUES (1, 'a', printf('%.129c', 'x'))",
         "hash over 128"},
        {"INSERT INTO Settings (Setting_id, Setting_value) VALUES (1, printf('%.129c', 'x'))", "value over 128"},
        {"INSERT INTO Genders VALUES (9, printf('%.21c', 'x'), 'x')", "short list name over 20"},
        {"INSERT INTO Doctors (Doctor_id, Name_a, Name_e) VALUES (1, printf('%.81c', 'x'), 'x')", "name over 80"},
        {"INSERT INTO Vouchers (Voucher_type, Voucher_id, Order_id, Check_id) VALUES (0, 1, 1, "
         "printf('%.21c', '9'))",
         "cheque number over 20"},
        {"INSERT INTO Drivers (Driver_id, Name_a, Name_e, Is_active) VALUES (1, 'a', 'b', 2)", "bit 2"},
        {"INSERT INTO Vouchers (Voucher_type, Voucher_id, Order_id, Deleted) VALUES (0, 1, 1, -1)", "bit -1"},
        {"INSERT INTO Orders (Patient_name_a) VALUES ('x')", "no key: nothing fills it in"},
        {"INSERT INTO Doctors (Doctor_id, Name_e) VALUES (1, 'x')", "Arabic name missing"},
        {"INSERT INTO MaterialProcs VALUES (1, 1, 4)", "a second next section from the same section"},
        {"INSERT INTO Orders_Status VALUES (-1, 'x', 'y')", "seeded key taken"},
        {"INSERT INTO Centers (Center_id, Name_a, Name_e, Address) VALUES (1, 'a', 'b', printf('%.501c', 'x'))",
         "an address over the memo's 500"},
        {"INSERT INTO Centers (Center_id, Name_a, Name_e, Address) VALUES (1, 'a', 'b', zeroblob(501))",
         "a blob for an address over 500 bytes"},
        {"INSERT INTO Doctors (Doctor_id, Name_a, Name_e, Center_id) VALUES (1, 'a', 'b', printf('%.21c', 'x'))",
         "a text of 21 characters in a column of numbers"},
        {"INSERT INTO Orders (Order_id, Delivery_date) VALUES (1, zeroblob(21))", "a blob in a column of numbers"},
    };
    // tryExec reports only that a db::DbError was raised, so a statement failing for some other
    // reason would pass too; keep the other values in a new entry within their limits.
    for (const Refusal &refusal : refusals)
        EXPECT_FALSE(db().tryExec(refusal.statement)) << refusal.why;
}

TEST_F(SchemaTest, TakesTextsUpToTheirLengthInCharacters)
{
    // 50 Arabic letters are 100 bytes of UTF-8: the limit counts characters, not bytes.
    const QString arabic50 = QString(50, QChar(0x0639));
    // Each insert sits exactly at its limit: 50 two-byte letters for the name and 128 characters
    // for the hash.
    EXPECT_TRUE(db().tryExec(QString("INSERT INTO secUsers (User_id, User_name, User_pass) VALUES "
                                     "(1, '%1', printf('%.128c', 'x'))")
                                 .arg(arabic50)));
    EXPECT_TRUE(db().tryExec("INSERT INTO Settings (Setting_id, Setting_value) VALUES (1, printf('%.128c', 'x'))"));
    // A 20-character name is the most the short list columns take, and an empty English name is
    // accepted.
    EXPECT_TRUE(db().tryExec("INSERT INTO Genders VALUES (9, printf('%.20c', 'x'), '')"));
    // 500 Arabic letters make 1000 bytes of UTF-8, yet the address column takes them, since its
    // limit of 500 counts characters.
    EXPECT_TRUE(db().tryExec(QString("INSERT INTO Centers (Center_id, Name_a, Name_e, Address) VALUES "
                                     "(1, 'a', 'b', '%1')")
                                 .arg(QString(500, QChar(0x0639)))));
    // A column of numbers takes every number, and a short text as before.
    EXPECT_TRUE(db().tryExec("INSERT INTO Orders (Order_id, Delivery_date, Center_id) VALUES "
                             "(1, -9223372036854775808, '12345678901234567890')"));
    // A REAL with an exponent as small as this still goes into Delivery_date, like the smallest
    // 64-bit integer above.
    EXPECT_TRUE(db().tryExec("INSERT INTO Orders (Order_id, Delivery_date) VALUES (2, -1.2345678901234567e-300)"));
    // The limits leave NULL alone: a column that refuses a long text still takes no value.
    EXPECT_TRUE(db().tryExec("UPDATE Centers SET Address = NULL"));
}

// The received number holds what the screens let through and the server takes, and no more.
TEST_F(SchemaTest, TheReceivedNumberHoldsTheProgramsLength)
{
    // Builds an insert whose Received_id is that many nines; for example, insert(1, 5) gives
    // "INSERT INTO Orders (Order_id, Received_id) VALUES (1, printf('%.5c', '9'))", since %1 and
    // %2 are filled one after the other and "%." is no placeholder.
    const auto insert = [](int id, int length) {
        return QString("INSERT INTO Orders (Order_id, Received_id) VALUES (%1, printf('%.%2c', '9'))")
            .arg(id)
            .arg(length);
    };
    // The column accepts a value exactly as long as Reception::ReceivedNumberLength and refuses
    // one that is a single character longer, so the schema and the program keep the same limit.
    EXPECT_TRUE(db().tryExec(insert(1, Reception::ReceivedNumberLength)));
    // Order_id 2, since 1 is already taken inside this transaction: the insert can then fail only
    // because of its length.
    EXPECT_FALSE(db().tryExec(insert(2, Reception::ReceivedNumberLength + 1)));
}

TEST_F(SchemaTest, FillsTheDefaults)
{
    db().exec("INSERT INTO secUsers (User_id, User_name) VALUES (1, 'Administrators')");
    db().exec("INSERT INTO Orders (Order_id) VALUES (7)");
    db().exec("INSERT INTO Drivers (Driver_id, Name_a, Name_e) VALUES (1, 'a', 'b')");
    db().exec("INSERT INTO Settings (Setting_id) VALUES (5)");
    // These columns get their defaults without being named in the insert; "0.0" shows that
    // Total_Cost defaults to a REAL.
    EXPECT_EQ(db().row("SELECT Parent_id, Features, Expires, Expire_date, Expired FROM secUsers"), "0|4095|0|0|0");
    // The two IS NULL tests print 1 because Received_id and Delivery_date have no default and stay
    // NULL.
    EXPECT_EQ(db().row("SELECT Center_id, Order_StatusId, Is_Holded, Total_Cost, Voucher_id, "
                       "Received_id IS NULL, Delivery_date IS NULL FROM Orders"),
              "0|0|0|0.0|0|1|1");
    EXPECT_EQ(db().row("SELECT Is_active FROM Drivers"), "1");
    EXPECT_EQ(db().row("SELECT Dept_ID, User_ID FROM Settings"), "0|0");
}

TEST_F(SchemaTest, AccountNamesAreOneSpaceWithoutRegardToCase)
{
    db().exec("INSERT INTO secUsers (User_id, Parent_id, User_name) VALUES (1, 0, 'Administrators')");
    // A user under the group may not take the group's name even with different case and a
    // different User_id, while a different name is accepted.
    EXPECT_FALSE(db().tryExec("INSERT INTO secUsers (User_id, Parent_id, User_name) VALUES (2, 1, 'administrators')"));
    EXPECT_TRUE(db().tryExec("INSERT INTO secUsers (User_id, Parent_id, User_name) VALUES (2, 1, 'Admin')"));
}

TEST_F(SchemaTest, TheLastUserWhoCanEditPermissionsStays)
{
    // User 1 has Parent_id 0 and the others have Parent_id 1, so the deletes below touch users 2
    // to 4 only; the Features values decide which of them can still edit permissions.
    db().exec("INSERT INTO secUsers (User_id, Parent_id, User_name, Features) VALUES "
              "(1, 0, 'Administrators', 4095), (2, 1, 'Admin', 4095), (3, 1, 'Clerk', 16), (4, 1, 'Typist', 0)");
    // Removing 2, 3 and 4 in one statement would leave no user under the group who can edit
    // permissions, so the whole statement is refused.
    EXPECT_FALSE(db().tryExec("DELETE FROM secUsers WHERE Parent_id = 1")) << "not all of them at once";
    // The refused statement removes none of its rows, not even the ones that could have gone
    // alone.
    EXPECT_EQ(db().row("SELECT group_concat(User_id) FROM secUsers"), "1,2,3,4");
    EXPECT_TRUE(db().tryExec("DELETE FROM secUsers WHERE User_id = 3")) << "another one can still edit permissions";
    EXPECT_TRUE(db().tryExec("DELETE FROM secUsers WHERE User_id = 4"));
    // Once 3 and 4 are gone, user 2 is the last one left under the group, and deleting it is
    // refused.
    EXPECT_FALSE(db().tryExec("DELETE FROM secUsers WHERE User_id = 2"));
    EXPECT_EQ(db().row("SELECT group_concat(User_id) FROM secUsers"), "1,2");
}

TEST_F(SchemaTest, MoneyIsStoredAsReal)
{
    db().exec("INSERT INTO Centers (Center_id, Name_a, Name_e, Debits) VALUES (1, 'a', 'b', 12)");
    // The integer 12 comes back as a REAL, and Credits, left out of the insert, is also stored as
    // a REAL rather than NULL.
    EXPECT_EQ(db().row("SELECT typeof(Debits), typeof(Credits) FROM Centers"), "real|real");
}

// Every insert into Orders asks the view for the order's paid total (its triggers): the query
// must not build a temporary table each time it runs.
TEST_F(SchemaTest, ThePaidTotalOfAnOrderIsReadWithoutATemporaryTable)
{
    // EXPLAIN returns one row per engine instruction with the opcode name in column 1, so the
    // statement is stepped directly: the probe's row and column give only the first row or the
    // first column.
    db::Statement program(db().connection(),
                          QStringLiteral("EXPLAIN SELECT Units FROM OrderCashPaid WHERE Order_id = 7"));
    QStringList opcodes;
    while (program.next())
        opcodes << program.toText(1);
    // SeekGE shows a seek into an index by Order_id; the ASSERT stops the test if the plan no
    // longer has one, since the check for OpenEphemeral would then say little.
    ASSERT_TRUE(opcodes.contains(QStringLiteral("SeekGE"))) << opcodes.join(' ').toStdString();
    EXPECT_FALSE(opcodes.contains(QStringLiteral("OpenEphemeral"))) << opcodes.join(' ').toStdString();
}

} // namespace
