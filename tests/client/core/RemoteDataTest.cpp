/*
 * Tests the client's remote data layer against the real served database. It covers opening remote
 * data sets through a named provider, field types and values as they arrive, and applying edits
 * back. It also covers refusing stale or forbidden changes, the admin methods that set a
 * provider's SQL, remote Exec and lookups, and filling drop lists. RemoteDataTest logs the admin
 * in over a served copy holding three centres. LargeRemoteDataTest replaces Units with 200,000
 * generated rows to check paged reading exactly and across transports, and ClientAddCriteria's
 * joining of filter text is checked last.
 */
#include "client/core/RemoteData.h"

#include "foundation/controls/Tx11LookupCombo.h"
#include "foundation/controls/Tx60LookupCombo.h"
#include "foundation/utils/Encodings.h"
#include "platform/core/BothLanguages.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteConnection.h"
#include "tests/client/core/ServedDataFixture.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// A TMethodAdmin method by its name on the wire, for the methods that the client's proxy leaves out.
RemoteValue CallAdmin(ClientRemoteData &data, const char *method, const QList<RemoteValue> &args = {})
{
    // The call goes straight over the connection with the method name as given, and only its
    // result is kept.
    return data.connection().call(QStringLiteral("TMethodAdmin"), QString::fromLatin1(method), args).result;
}

const QString Provider = QStringLiteral("CentersList");
const QString CentersSql = QStringLiteral("Select * from Centers");

// Three centres, one with an Arabic name; amounts whose binary sum is not exact.
class RemoteDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(served.connection().Exec(QStringLiteral(
            "INSERT INTO Centers (Center_id, Name_a, Name_e, Debits) VALUES (1, 'مركز النور', 'Light', 0.1);"
            "INSERT INTO Centers (Center_id, Name_a, Name_e, Debits) VALUES (2, 'Smile', 'Smile', 0.2);"
            "INSERT INTO Centers (Center_id, Name_a, Name_e, Debits) VALUES (3, 'Bright', 'Bright', 0)")))
            << served.connection().ErrorMessage().toStdString();
    }

    std::unique_ptr<DataSet> open(ClientRemoteData &data, const QString &sql = CentersSql)
    {
        std::unique_ptr<DataSet> dataset;
        // Any box during opening is answered so the test goes on, and a box having opened fails
        // the expectation with its message.
        const BoxSeen seen = AnswerBoxDuring([&] { OpenRemoteDataSet(data, dataset, Provider, sql); }, "OK");
        EXPECT_FALSE(seen.opened) << seen.message.toStdString();
        return dataset;
    }

    QVariant stored(const QString &sql) { return served.connection().connection()->scalar(sql); }

    ServedData served;
    std::unique_ptr<RemoteConnection> session = served.login(ServedData::AdminId);
    // data is built from *session, so session must be declared first, since members are built in
    // declaration order.
    ClientRemoteData data{*session};
};

TEST_F(RemoteDataTest, FieldTypesSizesAndTextComeThrough)
{
    const auto dataset = open(data);
    ASSERT_TRUE(dataset->isActive());
    EXPECT_EQ(dataset->recordCount(), 3);
    const struct {
        const char *name;
        FieldType type;
        int size;
        bool key;
        bool required;
    } expected[] = {
        {"Center_id", FieldType::SmallInt, 0, true, true}, {"Name_a", FieldType::String, 80, false, true},
        {"Address", FieldType::Memo, 0, false, false},     {"Phone", FieldType::String, 15, false, false},
        {"Debits", FieldType::Money, 0, false, false},
    };
    // Key and required come from the table's definition: Center_id is the key and Name_a must be
    // filled. The Memo and Money columns report size 0.
    for (const auto &e : expected) {
        const Field &field = dataset->fieldByName(e.name);
        EXPECT_EQ(field.dataType(), e.type) << e.name;
        EXPECT_EQ(field.size(), e.size) << e.name;
        EXPECT_EQ(field.isKey(), e.key) << e.name;
        EXPECT_EQ(field.isRequired(), e.required) << e.name;
    }
    ASSERT_TRUE(dataset->locate("Center_id", 1));
    EXPECT_EQ(dataset->fieldByName("Name_a").asString(), QStringLiteral("مركز النور"));
}

// A page writes the common stored forms straight; a value stored otherwise than its column's
// type must take the general conversion, or the client would refuse the whole page.
TEST_F(RemoteDataTest, ValuesStoredOtherwiseThanTheirColumnsTypeOpenConverted)
{
    // Row 3 gets a name stored as a byte string cast to TEXT and an amount stored as text. Each
    // must convert on opening, and the other rows open as usual.
    ASSERT_TRUE(served.connection().Exec(
        QStringLiteral("UPDATE Centers SET Name_a = CAST(x'ff41' AS TEXT), Debits = '2.5' WHERE Center_id = 3")));
    const auto dataset = open(data);
    ASSERT_TRUE(dataset);
    ASSERT_TRUE(dataset->locate("Center_id", 3));
    EXPECT_EQ(dataset->fieldByName("Name_a").asString(), QStringLiteral("\uFFFDA"));
    EXPECT_EQ(dataset->fieldByName("Debits").asMoney().toString(), "2.5000");
    ASSERT_TRUE(dataset->locate("Center_id", 1));
    EXPECT_EQ(dataset->fieldByName("Name_a").asString(), QStringLiteral("مركز النور"));
}

TEST_F(RemoteDataTest, EditsInsertsAndDeletesReachTheTableAndComeBackOnReopening)
{
    auto dataset = open(data);
    ASSERT_TRUE(dataset->locate("Center_id", 2));
    dataset->edit();
    // 0.2 + 0.1 as Money is exactly 0.3000. The reopened check rests on that, and so does the DSum
    // over centres 1 and 2, which gives 0.1 + 0.3 = 0.4000.
    dataset->fieldByName("Debits").setAsMoney(dataset->fieldByName("Debits").asMoney() + Money::fromString("0.1"));
    dataset->fieldByName("Name_e").setAsString("Smile Two");
    dataset->post();
    dataset->append();
    dataset->fieldByName("Center_id").setAsInteger(9);
    dataset->fieldByName("Name_a").setAsString(QStringLiteral("مختبر الأسنان"));
    dataset->fieldByName("Name_e").setAsString("Dental");
    dataset->post();
    ASSERT_TRUE(dataset->locate("Center_id", 3));
    dataset->deleteRecord();

    // Refreshing applies the pending edit, insert and delete before reading again; no error box
    // may open, and nothing may stay pending.
    const BoxSeen seen = AnswerBoxDuring([&] { RefreshRemoteDataSet(data, *dataset, Provider); }, "OK");
    EXPECT_FALSE(seen.opened) << seen.message.toStdString();
    EXPECT_FALSE(dataset->updatesPending());

    std::unique_ptr<DataSet> reopened = open(data);
    // Three centres, plus centre 9, minus centre 3, leaves three on reopening.
    EXPECT_EQ(reopened->recordCount(), 3);
    ASSERT_TRUE(reopened->locate("Center_id", 2));
    EXPECT_EQ(reopened->fieldByName("Debits").asMoney().toString(), "0.3000");
    EXPECT_EQ(reopened->fieldByName("Name_e").asString(), "Smile Two");
    ASSERT_TRUE(reopened->locate("Center_id", 9));
    EXPECT_EQ(reopened->fieldByName("Name_a").asString(), QStringLiteral("مختبر الأسنان"));
    EXPECT_FALSE(reopened->locate("Center_id", 3));
    EXPECT_EQ(RemoteDSum(data, "Centers", "Debits", "Center_id <= 2").toString(), "0.4000");
}

TEST_F(RemoteDataTest, AChangeThatAnotherSessionOvertookIsRefusedAndNothingIsHalfWritten)
{
    auto mine = open(data);
    auto otherSession = served.login(ServedData::ClerkId);
    ClientRemoteData other(*otherSession);
    auto theirs = open(other);
    ASSERT_TRUE(theirs->locate("Center_id", 1));
    theirs->edit();
    theirs->fieldByName("Name_e").setAsString("Theirs");
    theirs->post();
    // The other session changes centre 1 and applies it, so mine's copy of centre 1 is now out of
    // date.
    RefreshRemoteDataSet(other, *theirs, Provider);

    ASSERT_TRUE(mine->locate("Center_id", 2));
    mine->edit();
    mine->fieldByName("Name_e").setAsString("Mine");
    mine->post();
    ASSERT_TRUE(mine->locate("Center_id", 1));
    mine->edit();
    mine->fieldByName("Name_e").setAsString("Also mine");
    mine->post();
    // Mine sends two changes at once: centre 2 is untouched by anyone else, while centre 1 was
    // overtaken. Refusing the one also drops the other, so centre 2 keeps Smile and centre 1 keeps
    // Theirs.
    const BoxSeen seen = AnswerBoxDuring([&] { RefreshRemoteDataSet(data, *mine, Provider); }, "OK");

    EXPECT_TRUE(seen.opened);
    EXPECT_EQ(seen.message, InBothLanguages(QStringLiteral("Error: Record not found or changed by another user"),
                                            QStringLiteral("السجل غير موجود أو غيّره مستخدم آخر")));
    EXPECT_FALSE(mine->updatesPending()) << "the refused changes are thrown away";
    EXPECT_EQ(stored("SELECT Name_e FROM Centers WHERE Center_id = 2").toString(), "Smile");
    EXPECT_EQ(stored("SELECT Name_e FROM Centers WHERE Center_id = 1").toString(), "Theirs");
    // A lookup through the same client still works after the refusal and sees the other session's
    // name.
    EXPECT_EQ(RemoteDLookup(data, "Centers", "Name_a", "Name_e = 'Theirs'").toString(), QStringLiteral("مركز النور"));
}

TEST_F(RemoteDataTest, CriteriaJoinTheSqlsOwnWhereAndTurnOnlyPatternAsterisks)
{
    // The admin method takes the provider name, the SQL and the criteria, each encoded on the
    // client before sending.
    const RemoteValue set =
        CallAdmin(data, "SetProviderSQLEncr",
                  {RemoteValue::text(EncodeLetterPairs(Provider)),
                   RemoteValue::text(EncodeUrlLetterPairs("Select Center_id, (select count(*) from Centers) As N from "
                                                          "Centers where Center_id > 1")),
                   RemoteValue::text(EncodeUrlLetterPairs("Name_e like 'Li*' or Name_e like 'Sm*'"))});
    EXPECT_EQ(set, RemoteValue::boolean(true));
    const DataPacket packet = data.provider().fetchData(Provider);
    ASSERT_EQ(packet.rows.size(), 1) << "the criteria's OR stays inside the SQL's own WHERE";
    // Centre 1, Light, falls outside Center_id > 1, and Bright matches neither pattern, so only
    // centre 2, Smile, remains. An unbracketed OR would also have let Light in.
    EXPECT_EQ(packet.rows.at(0).at(0).toLongLong(), 2);
    EXPECT_EQ(packet.rows.at(0).at(1).toLongLong(), 3) << "count(*) keeps its asterisk";
    // The computed count column comes back read-only.
    EXPECT_TRUE(packet.fields.at(1).readOnly);
}

TEST_F(RemoteDataTest, ProviderControlAnswersFailuresAndKeepsTheirText)
{
    // Each call answers the method's boolean and the English line of the admin's error message,
    // which is empty when none was set.
    const auto answer = [&](const char *method, const QList<RemoteValue> &args) {
        const bool done = CallAdmin(data, method, args).toBool();
        return std::make_pair(done, EnglishLineOf(data.admin().ErrorMessage()));
    };
    EXPECT_EQ(answer("SetProviderSQLEncr",
                     {RemoteValue::text(EncodeLetterPairs("2 bad")), RemoteValue::text(""), RemoteValue::text("")}),
              std::make_pair(false, QString("\"2 bad\" is not a valid provider name.")));
    EXPECT_EQ(answer("CloseProvider", {RemoteValue::text("Nowhere")}),
              std::make_pair(false, QString("Provider name (Nowhere) not found.")));
    // Refreshing an unknown provider is not an error: it answers true with no message.
    EXPECT_EQ(answer("RefreshProvider", {RemoteValue::text(EncodeLetterPairs("Nowhere"))}),
              std::make_pair(true, QString()));
    EXPECT_EQ(answer("SetProviderSQL",
                     {RemoteValue::text("generalsearch"),
                      RemoteValue::text("Select Name_e From Centers Where Center_id = :P1"), RemoteValue::text("2")}),
              std::make_pair(true, QString()));
    // The provider was set as generalsearch and is read as GeneralSearch, and :P1 takes the third
    // argument, 2, which finds one centre.
    EXPECT_EQ(data.provider().fetchData("GeneralSearch").rows.size(), 1) << "the static provider, by any letter case";

    std::unique_ptr<DataSet> dataset;
    const BoxSeen seen =
        AnswerBoxDuring([&] { OpenRemoteDataSet(data, dataset, Provider, "Select * from NoTable"); }, "OK");
    EXPECT_TRUE(seen.message.startsWith("Error: ")) << seen.message.toStdString();
    EXPECT_TRUE(seen.message.contains("NoTable")) << seen.message.toStdString();
    // A failed open still leaves a data set object, but an inactive one.
    EXPECT_FALSE(dataset->isActive());
}

TEST_F(RemoteDataTest, ClientsCannotWriteTheServersSettingsNorAnotherUsersOwn)
{
    auto settings = open(data, "Select * from Settings");
    // Each row under the name its screen gives it.
    const struct {
        int id;
        const char *name;
        int user;
        bool allowed;
    } rows[] = {{3, "DoBackup", 0, false},
                {108, "DesktopBackground", ServedData::ClerkId, false},
                {108, "DesktopBackground", ServedData::AdminId, true},
                {130, "BarcodeLabel.WidthCenterName", 0, true}};
    for (const auto &row : rows) {
        settings->append();
        settings->fieldByName("Setting_id").setAsInteger(row.id);
        settings->fieldByName("Setting_name").setAsString(row.name);
        settings->fieldByName("Setting_value").setAsString("x");
        settings->fieldByName("User_ID").setAsInteger(row.user);
        settings->fieldByName("Dept_ID").setAsInteger(0);
        settings->post();
    }
    // Two rows are refused: the server's own setting 3, and setting 108 belonging to the clerk
    // while the admin is logged in. The admin's own 108 and the shared 130 are stored.
    EXPECT_EQ(settings->applyUpdates(-1), 2);
    // Each row is checked by its value, id and user, so a refused row shows as count 0.
    for (const auto &row : rows)
        EXPECT_EQ(stored(QString("SELECT count(*) FROM Settings WHERE Setting_value = 'x' AND Setting_id = %1 AND "
                                 "User_ID = %2")
                             .arg(row.id)
                             .arg(row.user))
                      .toInt(),
                  row.allowed ? 1 : 0)
            << row.id << "/" << row.user;
}

TEST_F(RemoteDataTest, ExecShowsTheFailingStatementsTextAndStoresNothingOfTheCall)
{
    bool done = true;
    const BoxSeen seen = AnswerBoxDuring(
        [&] {
            // The first statement would succeed alone, but the failing second one leaves it
            // unstored, and the box names the missing table.
            done = RemoteExec(data, "UPDATE Centers SET Phone = '1' WHERE Center_id = 1; UPDATE NoTable SET A = 1");
        },
        "OK");
    EXPECT_FALSE(done);
    EXPECT_TRUE(seen.message.contains("NoTable")) << seen.message.toStdString();
    EXPECT_EQ(RemoteDCount(data, "Centers", "Phone = '1'"), 0) << "the statement before the failing one";
    // The next id is one past the largest Center_id of the three centres, 3 + 1 = 4.
    EXPECT_EQ(RemoteGetNextID(data, "Centers", "Center_id", "").toInt(), 4);
}

TEST_F(RemoteDataTest, DropListsShowIdAndNameInTheLayoutsLanguageWithNothingChosen)
{
    Tx11FixedDropList list;
    FillFixedDropList(data, list, "Select Center_id, Name_e, Name_a From Centers Order By Center_id", "Center_id",
                      "Name_e", "Name_a");
    EXPECT_EQ(list.count(), 3);
    // Each item reads "id: name", with the English name under a left-to-right layout. The ids are
    // kept apart in Values, and nothing is chosen.
    EXPECT_EQ(list.itemText(0), "1: Light");
    EXPECT_EQ(list.Values(), QStringList({"1", "2", "3"}));
    EXPECT_EQ(list.currentIndex(), -1);

    // The direction is read when the combo is filled, so it can be set back before the Arabic text
    // is checked.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    Tx60LookupCombo combo;
    FillLookupCombo(data, combo, "Select * From Centers Where Center_id = 1", "Center_id", "Name_e", "Name_a");
    QApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("1: مركز النور"));

    // Refilling clears the three earlier items, so a query with no rows leaves both the list and
    // its values empty.
    FillFixedDropList(data, list, "Select * From Centers Where Center_id > 9", "Center_id", "Name_e", "Name_a");
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(list.Values().isEmpty());
}

// 200,000 rows of every kind of value, each column null in some rows: more than one answer
// could hold, read in pages. They stand in the place of the units list, since clients may
// change only the tables that a screen writes.
class LargeRemoteDataTest : public ::testing::Test
{
protected:
    static constexpr int Rows = 200000;
    static inline const QString ProbeSql = QStringLiteral("Select * from Units Order By Probe_id");

    void SetUp() override
    {
        // Units is dropped and made again with one column of each kind the test checks.
        ASSERT_TRUE(
            served.connection().Exec(QStringLiteral("DROP TABLE Units; CREATE TABLE Units (Probe_id Integer PRIMARY "
                                                    "KEY NOT NULL, Amount Money, Name_a VarChar(60), Big BigInt, "
                                                    "Stamp DateTime, Flag Bit, Picture Blob, Note Text, Ratio Float)")))
            << served.connection().ErrorMessage().toStdString();
        // Each column is null when i is a multiple of its own prime, from 7 to 31, so nulls fall
        // in differing rows. Amounts are whole for multiples of 5 and otherwise have four
        // decimals: i = 1 gives 1000000.0001. Even rows stamp milliseconds and odd rows do not.
        ASSERT_TRUE(served.connection().Exec(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO Units SELECT i, "
                "CASE WHEN i % 7 = 0 THEN NULL WHEN i % 5 = 0 THEN i ELSE i * 0.0001 + 1000000 END, "
                "CASE WHEN i % 11 = 0 THEN NULL ELSE 'مريض ' || i END, "
                "CASE WHEN i % 13 = 0 THEN NULL ELSE 9007199254740993 + i END, "
                "CASE WHEN i % 17 = 0 THEN NULL WHEN i % 2 = 0 "
                "THEN printf('2026-%02d-%02dT%02d:%02d:%02d.%03d', 1 + i % 12, 1 + i % 28, i % 24, i % 60, (i / 60) % "
                "60, i % 1000) "
                "ELSE printf('2026-%02d-%02dT%02d:%02d:%02d', 1 + i % 12, 1 + i % 28, i % 24, i % 60, (i / 60) % 60) "
                "END, "
                "CASE WHEN i % 19 = 0 THEN NULL ELSE i % 2 END, "
                "CASE WHEN i % 23 = 0 THEN NULL ELSE CAST(CAST(printf('%d', i) AS BLOB) || x'00ff' AS BLOB) END, "
                "CASE WHEN i % 29 = 0 THEN NULL ELSE printf('note %d', i) END, "
                "CASE WHEN i % 31 = 0 THEN NULL ELSE i / 3.0 END FROM n")
                .arg(Rows)))
            << served.connection().ErrorMessage().toStdString();
    }

    // Builds in memory the row that SetUp's SQL makes for i, with the types the client should
    // produce, so that both value and type can be compared.
    static QList<QVariant> expectedRow(int i)
    {
        const auto unless = [i](int every, const QVariant &value) { return i % every == 0 ? QVariant() : value; };
        // Even i get milliseconds i % 1000 and odd i none, matching the two printf forms.
        const QTime time(i % 24, i % 60, (i / 60) % 60, i % 2 == 0 ? i % 1000 : 0);
        // With four decimal places per unit, 1000000 + i * 0.0001 is 10000000000 + i units. Flag
        // is true for odd i, where i % 2 = 1. Picture holds i's digits followed by the same two
        // bytes as the SQL.
        return {
            qlonglong(i),
            unless(7, QVariant::fromValue(i % 5 == 0 ? Money::fromInteger(i)
                                                     : Money::fromUnits(Q_INT64_C(10000000000) + i))),
            unless(11, QStringLiteral("مريض %1").arg(i)),
            unless(13, qlonglong(Q_INT64_C(9007199254740993) + i)),
            unless(17, QDateTime(QDate(2026, 1 + i % 12, 1 + i % 28), time, Qt::UTC)),
            unless(19, i % 2 == 1),
            unless(23, QByteArray::number(i) + QByteArray("\0\xff", 2)),
            unless(29, QStringLiteral("note %1").arg(i)),
            unless(31, i / 3.0),
        };
    }

    // The first row that differs, or nothing.
    static std::optional<QString> firstDifference(const DataPacket &actual, const DataPacket &expected)
    {
        if (actual.fields != expected.fields)
            return QStringLiteral("the fields differ");
        if (actual.rows.size() != expected.rows.size())
            return QStringLiteral("%1 rows instead of %2").arg(actual.rows.size()).arg(expected.rows.size());
        // Both the value and the QVariant type must agree, and the message counts rows from 1.
        for (qsizetype r = 0; r < expected.rows.size(); ++r)
            for (qsizetype f = 0; f < expected.fields.size(); ++f)
                if (!SameFieldValue(actual.rows[r][f], expected.rows[r][f])
                    || actual.rows[r][f].typeId() != expected.rows[r][f].typeId())
                    return QStringLiteral("row %1, field %2: %3 instead of %4")
                        .arg(r + 1)
                        .arg(expected.fields[f].name, actual.rows[r][f].toString(), expected.rows[r][f].toString());
        return std::nullopt;
    }

    DataPacket fetch(ClientRemoteData &remote, const QString &sql)
    {
        // Setting the SQL must succeed before the fetch; on failure the admin's error message is
        // printed.
        EXPECT_EQ(CallAdmin(remote, "SetProviderSQLEncr",
                            {RemoteValue::text(EncodeLetterPairs(Provider)),
                             RemoteValue::text(EncodeUrlLetterPairs(sql)), RemoteValue::text("")}),
                  RemoteValue::boolean(true))
            << remote.admin().ErrorMessage().toStdString();
        return remote.provider().fetchData(Provider);
    }

    ServedData served;
    std::unique_ptr<RemoteConnection> session = served.login(ServedData::AdminId);
    ClientRemoteData data{*session};
};

TEST_F(LargeRemoteDataTest, EveryRowOpensExactlyAndChangesStillApply)
{
    std::unique_ptr<DataSet> dataset;
    const BoxSeen seen = AnswerBoxDuring([&] { OpenRemoteDataSet(data, dataset, Provider, ProbeSql); }, "OK");
    ASSERT_FALSE(seen.opened) << seen.message.toStdString();
    // All 200,000 rows must arrive in one opening, whatever pages carry them.
    ASSERT_EQ(dataset->recordCount(), Rows);
    DataPacket expected;
    expected.fields = dataset->fieldDefs();
    for (int i = 1; i <= Rows; ++i)
        expected.rows.append(expectedRow(i));
    // The expected fields are taken from the data set itself, so this compares only the row values
    // and their types.
    EXPECT_EQ(firstDifference(dataset->data(), expected), std::nullopt);
    EXPECT_EQ(dataset->fieldByName("Amount").dataType(), FieldType::Money);
    EXPECT_EQ(dataset->fieldByName("Big").dataType(), FieldType::LargeInt);
    EXPECT_TRUE(dataset->fieldByName("Probe_id").isKey());

    ASSERT_TRUE(dataset->locate("Probe_id", Rows - 1));
    dataset->edit();
    dataset->fieldByName("Name_a").setAsString(QStringLiteral("مختبر الأسنان"));
    dataset->fieldByName("Amount").setAsMoney(Money::fromString("0.1") + Money::fromString("0.2"));
    dataset->post();
    ASSERT_TRUE(dataset->locate("Probe_id", Rows));
    dataset->deleteRecord();
    // The edit of the next-to-last row and the delete of the last are applied together, and the
    // call answers 0.
    EXPECT_EQ(dataset->applyUpdates(0), 0);
    const auto stored = [&](const QString &sql) { return served.connection().connection()->scalar(sql); };
    EXPECT_EQ(stored(QStringLiteral("SELECT Name_a FROM Units WHERE Probe_id = %1").arg(Rows - 1)).toString(),
              QStringLiteral("مختبر الأسنان"));
    // 0.1 + 0.2 as Money is stored as 0.3 and read back as a double equal to the literal 0.3.
    EXPECT_EQ(stored(QStringLiteral("SELECT Amount FROM Units WHERE Probe_id = %1").arg(Rows - 1)).toDouble(), 0.3);
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM Units")).toInt(), Rows - 1);
}

TEST_F(LargeRemoteDataTest, PagesAgreeWithTheJsonFormAndComeAlikeOverHttp)
{
    // Twice and Shout are computed: Twice, at index 9 after Units' nine columns, comes as
    // LargeInt, and Shout, at 10, is read-only.
    const QString sql = QStringLiteral("Select *, Probe_id * 2 As Twice, Note || '!' As Shout From Units "
                                       "Where Probe_id <= 20000 Order By Probe_id");
    const DataPacket paged = fetch(data, sql);
    ASSERT_EQ(paged.rows.size(), 20000);
    // GetProviderData answers the same provider's rows as JSON text, parsed here into a packet to
    // compare with the paged read.
    const DataPacket json =
        DataPacket::fromJson(CallAdmin(data, "GetProviderData", {RemoteValue::text(Provider)}).toText().toUtf8());
    EXPECT_EQ(firstDifference(paged, json), std::nullopt);
    EXPECT_EQ(paged.fields.at(9).type, FieldType::LargeInt);
    EXPECT_TRUE(paged.fields.at(10).readOnly);

    // A second admin login over HTTP fetches the same SQL, which must match the pages row for row.
    const auto httpSession = served.login(ServedData::AdminId, RemoteTransport::Http);
    ClientRemoteData overHttp(*httpSession);
    EXPECT_EQ(firstDifference(fetch(overHttp, sql), paged), std::nullopt);
}

TEST(ClientAddCriteriaTest, JoinsConditionsInParentheses)
{
    QString filter;
    ClientAddCriteria("Status=3", filter, true);
    // The first condition added to an empty filter is only bracketed.
    EXPECT_EQ(filter, "(Status=3)");
    ClientAddCriteria("Is_Holded=0", filter, true);
    ClientAddCriteria("  ", filter, false);
    ClientAddCriteria("A=1", filter, false);
    // Later conditions join with And when the flag is true and with Or when it is false, each in
    // brackets, and the blank one adds nothing.
    EXPECT_EQ(filter, "(Status=3) And (Is_Holded=0) Or (A=1)");
}

} // namespace
