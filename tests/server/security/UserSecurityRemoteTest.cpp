/*
 * Drives TUserSecurity as the client does, through TUserSecurityClient over a real loopback
 * server, once for each transport. It checks that the proxy's text forms, return values and thrown
 * errors agree with what the server does and stores. One test walks an administrator's edits and a
 * second user's refused change, one checks the limit on failed logins from one address, and one
 * reads back the secLog rows that each login writes.
 */
#include "tests/server/security/SecurityFixture.h"

#include "client/core/ServerMethodProxies.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/utils/Encodings.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The security class as the client reaches it: through its proxy over TCP and HTTP, with the
// texts in their wire forms.
class UserSecurityRemote : public ::testing::TestWithParam<RemoteTransport>
{};

TEST_P(UserSecurityRemote, TheClientsAdministrationRoundTrip)
{
    SecurityFixture fixture;
    fixture.startServer();
    auto connection = fixture.connect(GetParam());
    TUserSecurityClient proxy(*connection);

    // A wrong password comes back as false, not as an error; the lower-case name still finds
    // Admin.
    EXPECT_FALSE(proxy.Login_User("Admin", "wrong"));
    ASSERT_TRUE(proxy.Login_User("admin", SecurityFixture::AdminPassword));

    QString userText;
    QString screensText;
    proxy.GetAccountInfo(QStringLiteral("Admin"), userText, screensText);
    // GetAccountInfo gives plain texts: Admin's group 1 and six TRUE flags. Admin has no screen
    // rows, so the screens text is empty.
    EXPECT_EQ(userText, QStringLiteral("2|Admin|1|TRUE|TRUE|TRUE|TRUE|TRUE|TRUE"));
    EXPECT_EQ(screensText, QString());

    // The user editor's save: the texts of EncodeUserPermissions, which the proxy sends in the UL form.
    TzSecUserInfo tech;
    tech.User_id = 5;
    tech.User_name = QStringLiteral("فني");
    // Features 32 sets only the sixth flag, as the read-back below shows.
    FeaturesToFlags(32, tech);
    const QList<TzSecUsersFormPreviliges> rights{{QStringLiteral("Orders_List"), {}, {}, true, false, true, false}};
    EncodeUserPermissions(tech, rights, userText, screensText);
    EXPECT_TRUE(proxy.UpdateAccountInfo(5, userText, screensText));
    // The new name now belongs to account 5, so it is not free for account 3.
    EXPECT_FALSE(proxy.IsUserNameValid(3, QStringLiteral("فني")));

    QString readUser;
    QString readScreens;
    proxy.GetUserInfo(5, readUser, readScreens);
    // GetUserInfo answers in the UL form and writes the group as 0, whatever the account's group
    // is.
    EXPECT_EQ(DecodeUrlLetterPairs(readUser), QStringLiteral("5|فني|0|FALSE|FALSE|FALSE|FALSE|FALSE|TRUE"));
    // The server's screens text equals the one EncodeUserPermissions built, so both sides keep one
    // format.
    EXPECT_EQ(DecodeUrlLetterPairs(readScreens), screensText);

    EXPECT_TRUE(proxy.SetUserPassword(5, QStringLiteral("new one")));
    EXPECT_TRUE(proxy.CanDeleteUser(5, false));
    // Group 4 still holds user 5, so it cannot be deleted.
    EXPECT_FALSE(proxy.CanDeleteUser(4, true));
    EXPECT_TRUE(proxy.CLearUserLog(5, 20240101, 20241231));
    // With 0 as the second argument, group 4's users take the group's own Features, which are 0
    // here, so tech is left without rights.
    EXPECT_TRUE(proxy.OverrideChildrenPremissions(4, 0));
    // After a run of successful calls no error message is left.
    EXPECT_EQ(proxy.ErrorMessage(), QString());

    // The new password opens another session; a refusal arrives as the error of the call.
    auto second = fixture.connect(GetParam());
    TUserSecurityClient techProxy(*second);
    ASSERT_TRUE(techProxy.Login_User(QStringLiteral("فني"), QStringLiteral("new one")));
    try {
        // The proxy turns a failed call into an AppError, so reaching the next line means the
        // server accepted the change.
        techProxy.SetUserPassword(2, QStringLiteral("mine now"));
        ADD_FAILURE() << "a user without rights set another account's password";
    } catch (const AppError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("You do not have permission to do this task"));
    }
}

TEST_P(UserSecurityRemote, FailedLoginsAreCountedPerPeer)
{
    // With a limit of 2, two failures from one address are enough, even under two different names
    // that no account holds.
    SecurityFixture fixture(LoginLimits{.failuresPerPeer = 2});
    fixture.startServer();
    auto connection = fixture.connect(GetParam());
    TUserSecurityClient proxy(*connection);
    for (const char *name : {"nobody", "someone"})
        EXPECT_FALSE(proxy.Login_User(name, "guess"));
    // From a new connection of the same address, the right password is refused for a while.
    auto next = fixture.connect(GetParam());
    // The right password is refused because the new connection comes from the same loopback
    // address.
    EXPECT_FALSE(TUserSecurityClient(*next).Login_User("Admin", SecurityFixture::AdminPassword));
    EXPECT_TRUE(fixture.logText().contains(QLatin1String("from 127.0.0.1 refused")));
}

// Every login writes its outcome under the user of the name, with the peer's address; names
// that no user holds go to account 0. The typed name is stored as typed, never run.
TEST_P(UserSecurityRemote, EveryLoginWritesItsOutcomeToTheUserLog)
{
    // The per-peer limit is high, so only the per-account limit of 2 can block: tech's two wrong
    // guesses block its third try.
    SecurityFixture fixture(LoginLimits{.failuresPerAccount = 2, .failuresPerPeer = 100});
    fixture.startServer();
    auto connection = fixture.connect(GetParam());
    TUserSecurityClient proxy(*connection);
    const auto login = [&](const QString &name, const QString &password) { return proxy.Login_User(name, password); };
    EXPECT_TRUE(login(QStringLiteral("clerk"), SecurityFixture::OtherPassword));
    // The whole name, quotes and semicolon included, must show up in the remark below and the
    // table must still be there to read.
    EXPECT_FALSE(login(QStringLiteral("x'); DROP TABLE secLog; --"), QStringLiteral("guess")));
    EXPECT_FALSE(login(QStringLiteral("Techs"), SecurityFixture::OtherPassword)) << "a group";
    for (const char *guess : {"guess1", "guess2"})
        EXPECT_FALSE(login(QStringLiteral("tech"), QLatin1String(guess)));
    EXPECT_FALSE(login(QStringLiteral("tech"), SecurityFixture::OtherPassword)) << "blocked";

    db::Connection database(fixture.databasePath());
    db::Statement rows(database, QStringLiteral("SELECT User_id, Sec_ID, OP_Remarks, Log_date, Log_time FROM secLog "
                                                "ORDER BY User_id, Log_time, OP_Remarks"));
    QStringList remarks;
    const QDateTime now = QDateTime::currentDateTime();
    while (rows.next()) {
        remarks << rows.toText(0) + QLatin1Char(':') + rows.toText(2);
        // Every login row carries operation id 0.
        EXPECT_EQ(rows.toInt64(1), 0) << "the operation of a login";
        const QDateTime logged(QDate::fromString(rows.toText(3), QStringLiteral("yyyyMMdd")),
                               QTime::fromString(rows.toText(4).rightJustified(6, QLatin1Char('0')), QStringLiteral("HHmmss")));
        // The logged time must be within two minutes of now, which holds only if the row takes the
        // server's clock.
        EXPECT_LE(qAbs(logged.secsTo(now)), 120) << "the server's date and time (hhmmss): " << rows.toText(4).toStdString();
    }
    const QString log = remarks.join(QLatin1Char('\n'));
    for (const char *expected : {"3:Login from 127.0.0.1",
                                 "0:Failed login from 127.0.0.1 as \"x'); DROP TABLE secLog; --\": no such user",
                                 "0:Failed login from 127.0.0.1 as \"Techs\": no such user",
                                 "5:Failed login from 127.0.0.1: wrong password",
                                 "5:Login refused from 127.0.0.1: too many failed attempts"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(expected))) << expected << "\n" << log.toStdString();
    // The refused third try of tech must not count as a login.
    EXPECT_FALSE(log.contains(QStringLiteral("5:Login from"))) << "a blocked login is no login";
}

// Names the two instances Tcp and Http.
INSTANTIATE_TEST_SUITE_P(Transports, UserSecurityRemote, ::testing::Values(RemoteTransport::Tcp, RemoteTransport::Http),
                         [](const auto &info) { return info.param == RemoteTransport::Tcp ? "Tcp" : "Http"; });

} // namespace
