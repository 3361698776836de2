#include "foundation/utils/Encodings.h"
#include "platform/db/Connection.h"
#include "tests/server/support/ServerProcess.h"
#include "tests/platform/remote/RemoteValuePrinter.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace {

QString L(const QString &text)
{
    return EncodeLetterPairs(text);
}

QString UL(const QString &text)
{
    return EncodeUrlLetterPairs(text);
}

RemoteValue Text(const QString &text)
{
    return RemoteValue::text(text);
}

class ServedMethodsTest : public ::testing::TestWithParam<RemoteTransport>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
        client = server.connect(GetParam());
    }

    int rows(const QString &table)
    {
        return db::Connection(server.databasePath()).scalar("SELECT count(*) FROM " + table).toInt();
    }

    ServerProcess server;
    std::unique_ptr<RemoteConnection> client;
};

TEST_P(ServedMethodsTest, AnswersItsVersion)
{
    EXPECT_EQ(client->call("TMethodAdmin", "GetVersion").result, Text("1.0.2"));
}

TEST_P(ServedMethodsTest, AnAnonymousSessionGetsOnlyTheVersionAndTheErrorTexts)
{
    const int statuses = rows("Orders_Status");
    ASSERT_GT(statuses, 0);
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
        {"ApplyProviderUpdates", {Text("GeneralSearch"), Text("{}"), RemoteValue::integer(0)}},
    };
    for (const auto &call : refused) {
        try {
            client->call("TMethodAdmin", call.method, call.args);
            ADD_FAILURE() << call.method << " answered";
        } catch (const AppError &error) {
            EXPECT_EQ(error.message(), "Not logged in.") << call.method;
        }
    }
    EXPECT_EQ(rows("Orders_Status"), statuses);
    EXPECT_EQ(client->call("TMethodAdmin", "ErrorMessage").result, Text(""));
    EXPECT_EQ(client->call("TMethodAdmin", "ErrorMessageCode").result, RemoteValue::integer(0));
    EXPECT_EQ(client->call("TMethodAdmin", "GetVersion").result, Text("1.0.2"));
}

INSTANTIATE_TEST_SUITE_P(BothTransports, ServedMethodsTest,
                         ::testing::Values(RemoteTransport::Tcp, RemoteTransport::Http),
                         [](const auto &info) { return info.param == RemoteTransport::Tcp ? "Tcp" : "Http"; });

TEST(ServedOverHttp, CurlCallsGetVersion)
{
    const QString curl = QStandardPaths::findExecutable("curl");
    if (curl.isEmpty())
        GTEST_SKIP() << "curl is not installed";
    ServerProcess server;
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();

    QProcess process;
    process.start(curl, {"-s", "-i", "--max-time", "20", "-H", "Content-Type: application/json", "-d",
                         R"({"class": "TMethodAdmin", "method": "GetVersion", "args": []})",
                         QString("http://127.0.0.1:%1/rpc").arg(server.httpPort())});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QByteArray answer = process.readAllStandardOutput();
    EXPECT_TRUE(answer.toLower().contains("\r\nx-dravenor-session: ")) << answer.toStdString();
    const QByteArray body = answer.mid(answer.indexOf("\r\n\r\n") + 4);
    EXPECT_EQ(QJsonDocument::fromJson(body).object().value("result").toString(), "1.0.2") << answer.toStdString();
}

} // namespace
