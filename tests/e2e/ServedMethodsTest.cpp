/*
 * Calls the server's TMethodAdmin methods by class and method name over a RemoteConnection, with
 * arguments already in their wire forms, on both transports. Anonymous sessions must get only the
 * version and an empty error state. A session logged in as the set-up's administrator is checked
 * for the results of the lookup and execute methods, for failures that come back as errors, for
 * error texts kept per session and for a refused transaction. Tests get their server from
 * SharedServer::Fresh(), and a final test calls GetVersion with curl.
 */
#include "foundation/utils/Encodings.h"
#include "foundation/utils/IntDates.h"
#include "foundation/vocabulary/Version.h"
#include "platform/core/BothLanguages.h"
#include "platform/db/Connection.h"
#include "tests/e2e/ServedCalls.h"
#include "tests/platform/remote/RemoteValuePrinter.h"
#include "tests/server/support/SharedServer.h"
#include "tests/server/support/WireValues.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace {

class ServedMethodsTest : public ::testing::TestWithParam<RemoteTransport>
{
protected:
    void SetUp() override
    {
        client = server.connect(GetParam());
    }

    int rows(const QString &table)
    {
        // Opens the server's database file directly, so counts do not depend on the session being
        // logged in.
        return db::Connection(server.databasePath()).scalar("SELECT count(*) FROM " + table).toInt();
    }

    ServerProcess &server = SharedServer::Fresh();
    std::unique_ptr<RemoteConnection> client;
};

TEST_P(ServedMethodsTest, AnswersItsVersion)
{
    EXPECT_EQ(client->call("TMethodAdmin", "GetVersion").result, Text(ProgramVersion));
}

TEST_P(ServedMethodsTest, AnAnonymousSessionGetsOnlyTheVersionAndTheErrorTexts)
{
    // Counted first, so the end can prove that none of the refused calls, Exec's DELETE among
    // them, changed the table.
    const int statuses = rows("Orders_Status");
    ASSERT_GT(statuses, 0);
    // Each method gets well-formed wire arguments: names in L form, conditions and SQL in UL form.
    const struct {
        const char *method;
        QList<RemoteValue> args;
    } refused[] = {
        {"Exec", {Text(UL("DELETE FROM Orders_Status"))}},
        {"DeleteRecord", {Text(L("Orders_Status")), Text(UL("1 = 1"))}},
        {"DLookup", {Text(L("Orders_Status")), Text(L("name_e")), Text(UL(""))}},
        {"DMax", {Text(L("Orders_Status")), Text(L("Order_StatusId")), Text(UL(""))}},
        {"DCount", {Text(L("Orders_Status")), Text(UL(""))}},
        {"DSum", {Text(L("Orders_Status")), Text(L("Order_StatusId")), Text(UL(""))}},
        {"Get_Next_ID", {Text(L("Orders_Status")), Text(L("Order_StatusId")), Text(L(""))}},
        {"GetServerDateAndTime", {}},
        {"SetProviderSQLEncr", {Text(L("Statuses")), Text(UL("Select * from Orders_Status")), Text("")}},
        {"GetProviderData", {Text("GeneralSearch")}},
        {"GetProviderPages", {Text("GeneralSearch")}},
        {"ApplyProviderUpdates", {Text("GeneralSearch"), Text("{}"), RemoteValue::integer(0)}},
    };
    // A call that returns instead of throwing AppError fails the test; the message is compared by
    // its English line.
    for (const auto &call : refused) {
        try {
            client->call("TMethodAdmin", call.method, call.args);
            ADD_FAILURE() << call.method << " answered";
        } catch (const AppError &error) {
            EXPECT_EQ(EnglishLineOf(error.message()), "Not logged in.") << call.method;
        }
    }
    EXPECT_EQ(rows("Orders_Status"), statuses);
    // The methods left open answer as for a new session: an empty error text, code 0 and the
    // version.
    EXPECT_EQ(client->call("TMethodAdmin", "ErrorMessage").result, Text(""));
    EXPECT_EQ(client->call("TMethodAdmin", "ErrorMessageCode").result, RemoteValue::integer(0));
    EXPECT_EQ(client->call("TMethodAdmin", "GetVersion").result, Text(ProgramVersion));
}

INSTANTIATE_TEST_SUITE_P(BothTransports, ServedMethodsTest,
                         ::testing::Values(RemoteTransport::Tcp, RemoteTransport::Http),
                         [](const auto &info) { return info.param == RemoteTransport::Tcp ? "Tcp" : "Http"; });

// Logs the session in as the set-up's administrator.
void LogInAsAdministrator(RemoteConnection &connection)
{
    const RemoteResult login = connection.call(
        "TUserSecurity", "Login_User", {Text(UL("Admin")), Text(UL(ServerProcess::AdminPassword))});
    ASSERT_EQ(login.result, RemoteValue::boolean(true));
}

class LoggedInTest : public ::testing::TestWithParam<RemoteTransport>
{
protected:
    void SetUp() override
    {
        client = server.connect(GetParam());
        LogInAsAdministrator(*client);
    }

    // Returns only the main result; out parameters are dropped, so methods that use them are
    // called through client directly.
    RemoteValue call(const char *method, const QList<RemoteValue> &args = {})
    {
        return client->call("TMethodAdmin", method, args).result;
    }

    ServerProcess &server = SharedServer::Fresh();
    std::unique_ptr<RemoteConnection> client;
};

TEST_P(LoggedInTest, GenericMethodsAnswerTheirDocumentedResults)
{
    // Two centres with Debits 0.1 and 0.2, which the cases below are worked from.
    ASSERT_EQ(call("Exec", {Text(UL("INSERT INTO Centers (Center_id, Name_a, Name_e, Debits) VALUES "
                                    "(3, 'مركز', 'Centre', 0.1), (4, 'ب', 'B', 0.2)"))}),
              RemoteValue::boolean(true));
    // A lookup that finds no row answers the text "0" and DMax answers text. DCount counts only
    // the 0.2 row above 0.15. Get_Next_ID answers 1 for Doctors, which has no row, and 5 after
    // Center_id 4. An empty Exec and a DeleteRecord that matches nothing both answer true.
    const struct {
        const char *method;
        QList<RemoteValue> args;
        RemoteValue expected;
    } cases[] = {
        {"DLookup", {Text(L("Centers")), Text(L("Name_e")), Text(UL("Name_a = 'مركز'"))}, Text("Centre")},
        {"DLookup", {Text(L("Centers")), Text(L("Name_e")), Text(UL("Center_id = 9"))}, Text("0")},
        {"DMax", {Text(L("Centers")), Text(L("Center_id")), Text(UL(""))}, Text("4")},
        {"DCount", {Text(L("Centers")), Text(UL("Debits > 0.15"))}, RemoteValue::integer(1)},
        {"Get_Next_ID", {Text(L("Doctors")), Text(L("Doctor_id")), Text(L(""))}, RemoteValue::integer(1)},
        {"Get_Next_ID", {Text(L("Centers")), Text(L("Center_id")), Text(L(""))}, RemoteValue::integer(5)},
        {"Exec", {Text(UL(""))}, RemoteValue::boolean(true)},
        {"DeleteRecord", {Text(L("Centers")), Text(UL("Center_id = 9"))}, RemoteValue::boolean(true)},
        {"GetVersion", {}, Text(ProgramVersion)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(call(c.method, c.args), c.expected) << c.method;

    // The date and time come back as the two out values, date first.
    const RemoteResult now = client->call("TMethodAdmin", "GetServerDateAndTime");
    ASSERT_EQ(now.out.size(), 2);
    EXPECT_TRUE(IsValidIntDate(now.out[0].toInt())) << now.out[0].toInt();
    // The last two decimal digits of the time must be under 60.
    EXPECT_LT(now.out[1].toInt() % 100, 60);
}

TEST_P(LoggedInTest, FailuresAnswerErrorsNotZero)
{
    // The first two fail in the database. The last two send a text containing %4 in L form instead
    // of UL, so it reaches the server's URL decoding and fails there.
    const struct {
        const char *method;
        QList<RemoteValue> args;
        const char *message;
    } cases[] = {
        {"DLookup", {Text(L("Nowhere")), Text(L("Name_e")), Text(UL(""))}, "no such table"},
        {"DCount", {Text(L("Centers")), Text(UL("Missing = 1"))}, "no such column"},
        {"DCount", {Text(L("Centers")), Text(L("Center_id = 1%4"))}, "UrlDecode"},
        {"Exec", {Text(L("DELETE FROM Centers WHERE Center_id = %4"))}, "UrlDecode"},
    };
    // Each failure must throw AppError; a returned zero or false fails the test.
    for (const auto &c : cases) {
        try {
            call(c.method, c.args);
            ADD_FAILURE() << c.method << " answered";
        } catch (const AppError &error) {
            EXPECT_TRUE(error.message().contains(c.message)) << c.method << ": " << error.message().toStdString();
        }
    }
}

TEST_P(LoggedInTest, TwoSessionsKeepTheirOwnErrorTexts)
{
    const auto other = server.connect(GetParam());
    LogInAsAdministrator(*other);
    // The update succeeds and the delete fails, so Exec answers false and ErrorMessage keeps the
    // reason.
    EXPECT_EQ(call("Exec", {Text(UL("UPDATE Centers SET Phone = '1'; DELETE FROM Nowhere"))}),
              RemoteValue::boolean(false));
    EXPECT_TRUE(call("ErrorMessage").toText().contains("no such table: Nowhere"));
    // The other session's error text stays empty.
    EXPECT_EQ(other->call("TMethodAdmin", "ErrorMessage").result, Text(""));
}

// A client's text cannot open a transaction, so none is left holding the write lock.
TEST_P(LoggedInTest, AClientCannotOpenATransaction)
{
    // BEGIN IMMEDIATE would take the write lock; the server refuses the text, so Exec answers
    // false.
    EXPECT_EQ(call("Exec", {Text(UL("BEGIN IMMEDIATE; INSERT INTO Centers (Center_id, Name_a, Name_e) "
                                    "VALUES (1, 'a', 'a')"))}),
              RemoteValue::boolean(false));
    EXPECT_TRUE(call("ErrorMessage").toText().contains("may not begin, commit or roll back"));
    const auto other = server.connect(GetParam());
    LogInAsAdministrator(*other);
    // A second session sees no centre, so the insert after BEGIN was not kept.
    EXPECT_EQ(other->call("TMethodAdmin", "DCount", {Text(L("Centers")), Text(UL(""))}).result, RemoteValue::integer(0));
    EXPECT_EQ(other->call("TMethodAdmin", "Exec",
                          {Text(UL("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (2, 'b', 'b')"))})
                  .result,
              RemoteValue::boolean(true))
        << "no write lock is left behind";
}

INSTANTIATE_TEST_SUITE_P(BothTransports, LoggedInTest, ::testing::Values(RemoteTransport::Tcp, RemoteTransport::Http),
                         [](const auto &info) { return info.param == RemoteTransport::Tcp ? "Tcp" : "Http"; });

TEST(ServedOverHttp, CurlCallsGetVersion)
{
    const QString curl = QStandardPaths::findExecutable("curl");
    if (curl.isEmpty())
        GTEST_SKIP() << "curl is not installed";
    ServerProcess server;
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();

    // Posts with no session header, so the call is anonymous.
    QProcess process;
    process.start(curl, {"-s", "-i", "--max-time", "20", "-H", "Content-Type: application/json", "-d",
                         R"({"class": "TMethodAdmin", "method": "GetVersion", "args": []})",
                         QString("http://127.0.0.1:%1/rpc").arg(server.httpPort())});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QByteArray answer = process.readAllStandardOutput();
    // An anonymous call leaves no session behind: the answer names none.
    EXPECT_FALSE(answer.toLower().contains("\r\nx-dravenor-session: ")) << answer.toStdString();
    // The body starts after the blank line that ends the headers curl printed.
    const QByteArray body = answer.mid(answer.indexOf("\r\n\r\n") + 4);
    EXPECT_EQ(QJsonDocument::fromJson(body).object().value("result").toString(), ProgramVersion)
        << answer.toStdString();
}

} // namespace
