/*
 * Starts a real server process and drives its login and account methods through the client's
 * TUserSecurityClient and TMethodAdminClient proxies, over TCP and HTTP by test parameter. The
 * tests check that methods answer "Not logged in." until the set-up administrator logs in with the
 * right password. They also check that proxies carry texts, Booleans, integers, money and out
 * parameters both ways, and that a new password replaces the old one. A last test skips the
 * proxies and posts JSON to the HTTP endpoint with curl, taking the session header from the login
 * answer and sending it back.
 */
#include "client/core/ServerMethodProxies.h"
#include "foundation/utils/Encodings.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "tests/e2e/ServedCalls.h"
#include "tests/platform/remote/RemoteValuePrinter.h"
#include "tests/server/support/ServerProcess.h"
#include "tests/support/QtPrinters.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// The JSON body of an answer that curl printed with its headers.
QJsonObject bodyOf(const QByteArray &answer)
{
    // Skips past the blank line that ends the headers curl -i prints; a body that is not JSON
    // gives an empty object.
    return QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).object();
}

// The security methods and the client's proxies against the real program.
class SecurityServed : public ::testing::TestWithParam<RemoteTransport>
{
protected:
    void SetUp() override
    {
        // A failed start stops the test and shows the server's error output; connect uses the
        // transport of this instance.
        ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
        connection = server.connect(GetParam());
    }

    ServerProcess server;
    std::unique_ptr<RemoteConnection> connection;
};

TEST_P(SecurityServed, TheSetUpsAdministratorLogsInAndNobodyElse)
{
    TUserSecurityClient security(*connection);
    TMethodAdminClient admin(*connection);
    // Before any login, both an admin method and an account method are refused with this text.
    EXPECT_EQ(errorOf([&] { admin.DCount("Orders_Status", ""); }), QStringLiteral("Not logged in."));
    QString userText;
    QString screensText;
    EXPECT_EQ(errorOf([&] { security.GetAccountInfo(QStringLiteral("Admin"), userText, screensText); }),
              QStringLiteral("Not logged in."));

    // A wrong password and a different user name both fail, and the session stays logged out.
    EXPECT_FALSE(security.Login_User("Admin", "wrong"));
    EXPECT_FALSE(security.Login_User("Administrators الإدارة", ServerProcess::AdminPassword));
    EXPECT_EQ(errorOf([&] { admin.DCount("Orders_Status", ""); }), QStringLiteral("Not logged in."));
    ASSERT_TRUE(security.Login_User("Admin", ServerProcess::AdminPassword));
    EXPECT_GT(admin.DCount("Orders_Status", ""), 0);

    security.GetAccountInfo(QStringLiteral("Admin"), userText, screensText);
    // The account is user 2, as the log line below also names; the text is compared whole.
    EXPECT_EQ(userText, QStringLiteral("2|Admin|1|TRUE|TRUE|TRUE|TRUE|TRUE|TRUE"));
    EXPECT_EQ(screensText, QString());
    EXPECT_TRUE(server.logText().contains(QLatin1String("Login of \"Admin\" (user 2).")));
    // The log names the login but must never contain the password.
    EXPECT_FALSE(server.logText().contains(ServerProcess::AdminPassword));
}

TEST_P(SecurityServed, ProxiesCarryEveryKindOfArgument)
{
    TUserSecurityClient security(*connection);
    TMethodAdminClient admin(*connection);
    // The login must succeed with the name in lower case.
    ASSERT_TRUE(security.Login_User("admin", ServerProcess::AdminPassword));

    // Texts both ways, Booleans, integers and money.
    EXPECT_TRUE(
        admin.Exec("INSERT INTO LabTestTypes (LabTestType_id, Name_a, Name_e, Cost) "
                   "VALUES (101, 'شمع', 'Wax', 12.3456); "
                   "INSERT INTO LabTestTypes (LabTestType_id, Name_a, Name_e, Cost) VALUES (102, 'x', 'y', 0.0001)"));
    EXPECT_EQ(admin.DLookup("LabTestTypes", "Name_a", "Name_e = 'Wax'"), QStringLiteral("شمع"));
    // The Costs 12.3456 and 0.0001 sum to 12.3457, compared exactly as Money.
    EXPECT_EQ(admin.DSum("LabTestTypes", "Cost", "LabTestType_id > 100"), Money::fromString(QStringLiteral("12.3457")));
    // The highest key above 100 is 102, so the next one is 103.
    EXPECT_EQ(admin.Get_Next_ID("LabTestTypes", "LabTestType_id", "LabTestType_id > 100"), 103);
    // Inserting key 101 again fails as a duplicate, and the reason is kept for ErrorMessage.
    EXPECT_FALSE(admin.Exec("INSERT INTO LabTestTypes (LabTestType_id) VALUES (101)"));
    EXPECT_FALSE(admin.ErrorMessage().isEmpty());

    // Out parameters, and a var parameter that goes with the caller's value.
    int date = 0;
    // Starts at -1 so the check below proves the call wrote it.
    int time = -1;
    admin.GetServerDateAndTime(date, time);
    EXPECT_GT(date, 20240000);
    EXPECT_GE(time, 0);
    // Called on the connection itself so the var parameter can be given -5; the single value in
    // out is compared as it stands.
    RemoteResult features = connection->call(QStringLiteral("TUserSecurity"), QStringLiteral("GetUserMainPerm"),
                                             {RemoteValue::integer(1), RemoteValue::integer(-5)});
    EXPECT_EQ(features.out, QList<RemoteValue>{RemoteValue::integer(4095)});

    // The account administration of the client.
    EXPECT_TRUE(security.IsUserNameValid(0, QStringLiteral("فني")));
    EXPECT_FALSE(security.CanDeleteUser(2, false)); // the only user
    EXPECT_TRUE(security.UpdateAccountInfo(2, QStringLiteral("2|Admin|1|TRUE|TRUE|TRUE|TRUE|TRUE|TRUE"),
                                           QStringLiteral("Orders_List|TRUE|FALSE|TRUE|FALSE")));
    QString userText;
    QString screensText;
    security.GetUserInfo(2, userText, screensText);
    // The screens text comes back URL- and letter-pair-encoded, so it is decoded before being
    // compared with what was stored.
    EXPECT_EQ(DecodeUrlLetterPairs(screensText), QStringLiteral("Orders_List|TRUE|FALSE|TRUE|FALSE"));
}

TEST_P(SecurityServed, ANewPasswordReplacesTheOldOne)
{
    TUserSecurityClient security(*connection);
    ASSERT_TRUE(security.Login_User("Admin", ServerProcess::AdminPassword));
    EXPECT_TRUE(security.SetUserPassword(2, QStringLiteral("كلمة جديدة")));

    // A second connection logs in anew, so the first session's login cannot help it.
    auto other = server.connect(GetParam());
    TUserSecurityClient second(*other);
    EXPECT_FALSE(second.Login_User("Admin", ServerProcess::AdminPassword));
    EXPECT_TRUE(second.Login_User("Admin", QStringLiteral("كلمة جديدة")));
    // Client SQL never sees the hash.
    TMethodAdminClient admin(*other);
    // Reading the password column through client SQL answers "0", as a lookup that finds nothing
    // does.
    EXPECT_EQ(admin.DLookup("secUsers", "User_pass", "User_id = 2"), QStringLiteral("0"));
    EXPECT_FALSE(admin.Exec("UPDATE secUsers SET User_pass = 'x' WHERE User_id = 2"));
}

// Each parametrised test runs once per transport, named Tcp and Http.
INSTANTIATE_TEST_SUITE_P(BothTransports, SecurityServed, ::testing::Values(RemoteTransport::Tcp, RemoteTransport::Http),
                         [](const auto &info) { return info.param == RemoteTransport::Tcp ? "Tcp" : "Http"; });

TEST(SecurityServedOverHttp, CurlLogsInAndCounts)
{
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty())
        GTEST_SKIP() << "curl is not installed";
    ServerProcess server;
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();

    const QString url = QStringLiteral("http://127.0.0.1:%1/rpc").arg(server.httpPort());
    // Posts one JSON call with curl and returns headers and body together; the session header is
    // added only once one is known.
    const auto post = [&](const QString &body, const QString &session) {
        QStringList args{"-s", "-i", "--max-time", "20", "-H", "Content-Type: application/json", "-d", body};
        if (!session.isEmpty())
            args << "-H" << QStringLiteral("X-Dravenor-Session: ") + session;
        QProcess process;
        process.start(curl, args << url);
        EXPECT_TRUE(process.waitForFinished(30000));
        return process.readAllStandardOutput();
    };
    // Texts in the JSON args go in the UL wire form, as a proxy would send them.
    const QByteArray login = post(QStringLiteral(R"({"class": "TUserSecurity", "method": "Login_User", "args": ["%1", "%2"]})")
                                      .arg(UL("Admin"), UL(ServerProcess::AdminPassword)),
                                  {});
    // The header is found in lower case; the 32 characters after its 20-character name, colon and
    // space are taken as the session.
    const qsizetype header = login.toLower().indexOf("x-dravenor-session: ");
    ASSERT_GE(header, 0) << login.toStdString();
    const QString session = QString::fromLatin1(login.mid(header + 20, 32));
    EXPECT_EQ(bodyOf(login).value(QStringLiteral("result")), QJsonValue(true)) << login.toStdString();

    // The table name goes in L form and the empty condition as sent, and the session from the
    // login rides along.
    const QByteArray count = post(QStringLiteral(R"({"class": "TMethodAdmin", "method": "DCount", "args": ["%1", ""]})")
                                      .arg(L("Orders_Status")),
                                  session);
    EXPECT_GT(bodyOf(count).value(QStringLiteral("result")).toInt(), 0) << count.toStdString();
}

} // namespace
