/*
 * Exercises the TUserSecurity methods through the fixture's dispatcher, without a network: logins
 * and their blocking, how passwords are stored and logged, the user log writer, the account and
 * screen texts in both directions, the rights check on each change, and the group operations. Most
 * tests first log a session in, since changes are refused without a login, and then read or change
 * the database with short-lived connections to the fixture's file. A failure shows either as the
 * reply's failure or as a false result whose reason ErrorMessage returns.
 */
#include "platform/core/BothLanguages.h"
#include "tests/server/security/SecurityFixture.h"

#include "foundation/utils/Encodings.h"
#include "foundation/utils/Log.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "server/security/UserLog.h"
#include "tests/platform/remote/RemoteValuePrinter.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Boolean results are compared against these two values.
const RemoteValue True = RemoteValue::boolean(true);
const RemoteValue False = RemoteValue::boolean(false);

RemoteValue number(qint64 value)
{
    return RemoteValue::integer(value);
}

RemoteValue text(const QString &value)
{
    return RemoteValue::text(value);
}

// The English line of the refusal that each rights check gives.
const QString NoPermission = QStringLiteral("You do not have permission to do this task");

class UserSecurity : public ::testing::Test
{
protected:
    SecurityFixture fixture;

    // Each helper opens its own connection to the file, apart from the server's m_conn, so a test
    // can change rows behind the server's back or read what it wrote.
    QVariant scalar(const QString &sql, const QVariantList &values = {})
    {
        return db::Connection(fixture.databasePath()).scalar(sql, values);
    }
    void execute(const QString &sql, const QVariantList &values = {})
    {
        db::Connection(fixture.databasePath()).execute(sql, values);
    }
    // "Sec_ID:Sec_name:Features" of the account's screen rows.
    QStringList screenRows(int userId)
    {
        db::Connection connection(fixture.databasePath());
        db::Statement rows(connection, QStringLiteral("SELECT Sec_ID, Sec_name, Features FROM secUsersList "
                                                      "WHERE User_id = ?1 ORDER BY Sec_ID"));
        rows.bind(1, userId);
        QStringList result;
        while (rows.next())
            result << QStringLiteral("%1:%2:%3").arg(rows.toText(0), rows.toText(1), rows.toText(2));
        return result;
    }
    // Asserts that the call failed as an error and compares only the English line of its message;
    // the default is the rights refusal.
    void expectRefused(const RemoteReply &reply, const QString &message = NoPermission)
    {
        ASSERT_TRUE(reply.failure);
        EXPECT_EQ(reply.failure->kind, RemoteFailure::Kind::Error);
        EXPECT_EQ(EnglishLineOf(reply.failure->message), message);
    }
};

TEST_F(UserSecurity, LoginChecksTheHashOfAUsersPassword)
{
    struct Case {
        QString name;
        QString password;
        bool succeeds;
    };
    const Case cases[] = {
        {QStringLiteral("Admin"), SecurityFixture::AdminPassword, true},
        {QStringLiteral("aDMIN "), SecurityFixture::AdminPassword, true}, // names compare as the column does
        {QStringLiteral("Admin"), QString(SecurityFixture::AdminPassword).replace(QStringLiteral("s3cret"), QStringLiteral("S3CRET")), false},
        {QStringLiteral("Admin"), QString(), false},
        {QStringLiteral("Administrators الإدارة"), SecurityFixture::AdminPassword, false}, // a group
        {QStringLiteral("Techs"), QString(), false}, // a group without a password
        {QStringLiteral("Nobody"), SecurityFixture::AdminPassword, false},
        {QStringLiteral("tech"), SecurityFixture::OtherPassword, true},
    };
    // Each case gets its own session, so an earlier login cannot carry over.
    for (const Case &c : cases) {
        auto session = fixture.newSession();
        EXPECT_EQ(fixture.result(*session, QStringLiteral("Login_User"), {ul(c.name), ul(c.password)}),
                  RemoteValue::boolean(c.succeeds))
            << c.name.toStdString();
        // The session has a user exactly when the login returned true.
        EXPECT_EQ(session->loggedInUser().has_value(), c.succeeds) << c.name.toStdString();
    }

    auto session = fixture.loggedIn(QStringLiteral("Admin"), SecurityFixture::AdminPassword);
    EXPECT_EQ(session->loggedInUser(), 2);
    // A failed login ends the session's login; a later one replaces its user.
    fixture.result(*session, QStringLiteral("Login_User"), {ul(QStringLiteral("Admin")), ul(QStringLiteral("x"))});
    EXPECT_FALSE(session->loggedInUser());
    fixture.result(*session, QStringLiteral("Login_User"), {ul(QStringLiteral("tech")), ul(SecurityFixture::OtherPassword)});
    EXPECT_EQ(session->loggedInUser(), 5);
    // A broken argument fails the call with the decoder's error and ends the login too.
    const RemoteReply broken = fixture.call(
        *session, QStringLiteral("Login_User"), {ul(QStringLiteral("tech")), RemoteValue::text(EncodeLetterPairs(QStringLiteral("pw%4")))});
    ASSERT_TRUE(broken.failure);
    EXPECT_FALSE(session->loggedInUser());
}

TEST_F(UserSecurity, PasswordsAreNeitherStoredNorLoggedInTheClear)
{
    const QString stored = scalar(QStringLiteral("SELECT User_pass FROM secUsers WHERE User_id = 2")).toString();
    // The stored value is an Argon2 encoded hash, known by its prefix, and holds no trace of the
    // password itself.
    EXPECT_TRUE(stored.startsWith(QLatin1String("$argon2"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(SecurityFixture::AdminPassword));

    auto session = fixture.newSession();
    fixture.call(*session, QStringLiteral("Login_User"), {ul(QStringLiteral("Admin")), ul(QStringLiteral("wrong-guess"))});
    fixture.call(*session, QStringLiteral("Login_User"), {ul(QStringLiteral("Admin")), ul(SecurityFixture::AdminPassword)});
    const QString log = fixture.logText();
    EXPECT_TRUE(log.contains(QLatin1String("Failed login of \"Admin\"")));
    EXPECT_TRUE(log.contains(QLatin1String("Login of \"Admin\" (user 2)")));
    // Neither the wrong guess nor the right password reaches the log, only the name and the
    // outcome.
    EXPECT_FALSE(log.contains(QLatin1String("wrong-guess")));
    EXPECT_FALSE(log.contains(SecurityFixture::AdminPassword));

    fixture.call(*session, QStringLiteral("Login_User"), {ul(QStringLiteral("x\r\nLogin of \"Admin\"")), ul(QStringLiteral("pw"))});
    // The carriage return and line feed in the name are each written as '?', so the name cannot
    // start a log line of its own.
    EXPECT_TRUE(fixture.logText().contains(QLatin1String("Failed login of \"x??Login of \"Admin\"\" from")));

    // A name of any length costs the log a short line.
    fixture.call(*session, QStringLiteral("Login_User"),
                 {ul(QString(30000, QLatin1Char('n'))), ul(QStringLiteral("pw"))});
    // A name longer than CallerTextLength is cut to that many characters and followed by its full
    // length, here 30000.
    EXPECT_TRUE(fixture.logText().contains(QLatin1String("Failed login of \"")
                                           + QString(CallerTextLength, QLatin1Char('n'))
                                           + QLatin1String("... (30000 characters)\" from")));
}

TEST_F(UserSecurity, AnAccountWithoutAStoredHashNeverLogsIn)
{
    // An empty stored password gives false even when the typed password is empty too.
    execute(QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name, User_pass) VALUES (6, 1, 'blank', '')"));
    auto session = fixture.newSession();
    EXPECT_EQ(fixture.result(*session, QStringLiteral("Login_User"), {ul(QStringLiteral("blank")), ul(QString())}), False);
}

TEST_F(UserSecurity, RepeatedFailuresBlockTheAccountForAWhile)
{
    // A fixture of its own with tighter limits; the per-peer limit of 100 is never reached, so
    // only the count per account matters.
    SecurityFixture strict(LoginLimits{.failuresPerAccount = 2,
                                       .failuresPerPeer = 100,
                                       .blockTime = std::chrono::minutes(5)});
    auto session = strict.newSession();
    const auto login = [&](const QString &name, const QString &password) {
        return strict.result(*session, QStringLiteral("Login_User"), {ul(name), ul(password)});
    };
    EXPECT_EQ(login(QStringLiteral("Admin"), QStringLiteral("guess1")), False);
    // A change of letter case is the same account, so this second failure reaches the limit of 2.
    EXPECT_EQ(login(QStringLiteral("ADMIN"), QStringLiteral("guess2")), False); // the same account
    // The right password is refused while the block lasts.
    EXPECT_EQ(login(QStringLiteral("Admin"), SecurityFixture::AdminPassword), False); // blocked
    // The block belongs to Admin's account only; clerk still logs in from the same session.
    EXPECT_EQ(login(QStringLiteral("clerk"), SecurityFixture::OtherPassword), True);  // others are not
    EXPECT_TRUE(strict.logText().contains(QLatin1String("too many failed attempts")));
    // A blocked caller repeats its refusals at no cost: the log tells the first of the block.
    for (int again = 0; again < 3; ++again)
        EXPECT_EQ(login(QStringLiteral("Admin"), SecurityFixture::AdminPassword), False);
    // Three more refused tries add no further refusal line.
    EXPECT_EQ(strict.logText().count(QLatin1String("refused: too many failed attempts")), 1);
    // After a refusal, ErrorMessage gives this English line.
    EXPECT_EQ(EnglishLineOf(strict.result(*session, QStringLiteral("ErrorMessage")).toText()),
              QStringLiteral("Too many failed logins from this address; try again later."));

    // The spellings of a name that no account holds count together, as those of a real one do:
    // the count does not tell which names exist.
    for (const QStringList &spellings : {QStringList{QStringLiteral("Nobody"), QStringLiteral("NOBODY "), QStringLiteral("nobody")},
                                         QStringList{QStringLiteral("سامي"), QStringLiteral("سَامـي"), QStringLiteral("سامي ")}}) {
        // In each set the first two spellings fail and count as one name, and the third is
        // refused, adding one refusal line per set: 1 + 2 = 3.
        for (const QString &name : spellings)
            EXPECT_EQ(login(name, QStringLiteral("guess")), False);
    }
    EXPECT_EQ(strict.logText().count(QLatin1String("refused: too many failed attempts")), 3);
}

TEST_F(UserSecurity, TheUserLogKeepsEveryRowOfABurstInItsOrder)
{
    // Every row of the burst gets the same second.
    const QDateTime at(QDate(2026, 12, 12), QTime(9, 30, 59));
    for (const char *remark : {"first", "second", "third"})
        WriteUserLog(fixture.conn(), 3, 0, QLatin1String(remark), at);
    WriteUserLog(fixture.conn(), 5, 0, QString(150, QLatin1Char('x')), at);
    // Rows of one account in the same second are each moved one second on to keep their order:
    // 9:30:59 gives 93059, 93100 and 93101, the last two in the next minute.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Log_date || ' ' || Log_time || ' ' || OP_Remarks, ', ') FROM "
                                    "(SELECT * FROM secLog WHERE User_id = 3 ORDER BY Log_time)")),
              QVariant(QStringLiteral("20261212 93059 first, 20261212 93100 second, 20261212 93101 third")));
    // The 150-character remark is cut to 100; account 5's row keeps 93059 although account 3's
    // rows took that second, so the shift is per account.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Log_time || ' ' || length(OP_Remarks) FROM secLog WHERE User_id = 5")),
              QVariant(QStringLiteral("93059 100")));

    execute(QStringLiteral("DROP TABLE secLog"));
    // With the table gone the write fails; the call returns, and the failure shows as a line in
    // the program log.
    WriteUserLog(fixture.conn(), 3, 0, QStringLiteral("lost"), at);
    EXPECT_TRUE(fixture.logText().contains(QLatin1String("The user log row of account 3 was not written")));
}

TEST_F(UserSecurity, AccountTextsOfANameAndOfAnId)
{
    // Screen rows for tech and clerk; the screens text lists tech's rows by Sec_ID, Orders_List
    // (5) before Stock_IN (15).
    execute(QStringLiteral("INSERT INTO secUsersList (User_id, Sec_ID, Sec_name, Features) VALUES "
                           "(5, 2, 'Stock_IN', 15), (5, 1, 'Orders_List', 5), (3, 1, 'Cash_Book', 1)"));
    // 4 + 32 + 64 shows as TRUE in the third and sixth flags; 64 has no flag of its own in the
    // text.
    execute(QStringLiteral("UPDATE secUsers SET Features = 4 + 32 + 64 WHERE User_id = 5"));
    // clerk has no administration right, yet may read other accounts.
    auto session = fixture.loggedIn(QStringLiteral("clerk"), SecurityFixture::OtherPassword);

    const QString accountText = QStringLiteral("5|tech|4|FALSE|FALSE|TRUE|FALSE|FALSE|TRUE");
    // Screen Features map to four flags from the low bit up: 5 = 1 + 4 gives
    // TRUE|FALSE|TRUE|FALSE, 15 gives four TRUE.
    const QString screensText = QStringLiteral("Orders_List|TRUE|FALSE|TRUE|FALSE|Stock_IN|TRUE|TRUE|TRUE|TRUE");
    // By name the lookup ignores letter case; the texts come plain, with tech's group 4 as the
    // third field.
    RemoteReply reply = fixture.call(*session, QStringLiteral("GetAccountInfo"), {text(QStringLiteral("TECH"))});
    EXPECT_EQ(reply.out, (QList<RemoteValue>{text(accountText), text(screensText)}));

    // By id the group is written as 0 and both texts travel in the UL form.
    reply = fixture.call(*session, QStringLiteral("GetUserInfo"), {number(5)});
    ASSERT_EQ(reply.out.size(), 2);
    EXPECT_EQ(DecodeUrlLetterPairs(reply.out[0].toText()), QStringLiteral("5|tech|0|FALSE|FALSE|TRUE|FALSE|FALSE|TRUE"));
    EXPECT_EQ(DecodeUrlLetterPairs(reply.out[1].toText()), screensText);

    // A group by name, an account without screen rows, and unknown accounts.
    reply = fixture.call(*session, QStringLiteral("GetAccountInfo"), {text(QStringLiteral("Administrators الإدارة"))});
    // The group's row comes back with its six flags TRUE and, having no screen rows, an empty
    // screens text.
    EXPECT_EQ(reply.out, (QList<RemoteValue>{text(QStringLiteral("1|Administrators الإدارة|0|TRUE|TRUE|TRUE|TRUE|TRUE|TRUE")),
                                             text(QString())}));
    reply = fixture.call(*session, QStringLiteral("GetUserInfo"), {number(2)});
    // By id even Admin's group 1 is written as 0.
    EXPECT_EQ(DecodeUrlLetterPairs(reply.out[0].toText()), QStringLiteral("2|Admin|0|TRUE|TRUE|TRUE|TRUE|TRUE|TRUE"));
    EXPECT_EQ(reply.out[1], text(QString()));
    // An unknown name and an unknown id both give two empty texts, not a failure.
    EXPECT_EQ(fixture.call(*session, QStringLiteral("GetAccountInfo"), {text(QStringLiteral("nobody"))}).out,
              (QList<RemoteValue>{text(QString()), text(QString())}));
    EXPECT_EQ(fixture.call(*session, QStringLiteral("GetUserInfo"), {number(77)}).out,
              (QList<RemoteValue>{text(QString()), text(QString())}));
}

TEST_F(UserSecurity, AFailedReadIsAnErrorNotAnAccountWithoutRows)
{
    auto session = fixture.loggedIn(QStringLiteral("Admin"), SecurityFixture::AdminPassword);
    // Closing the server's connection makes the next read fail.
    fixture.conn().Close();
    const RemoteReply reply = fixture.call(*session, QStringLiteral("GetAccountInfo"), {text(QStringLiteral("Admin"))});
    ASSERT_TRUE(reply.failure);
    // The failed read gives no out values, so a client cannot take it for an account without
    // screen rows.
    EXPECT_TRUE(reply.out.isEmpty());
}

TEST_F(UserSecurity, UpdateAccountInfoRewritesNameRightsAndScreenRows)
{
    // Two old rows that the update must replace.
    execute(QStringLiteral("INSERT INTO secUsersList (User_id, Sec_ID, Sec_name, Features) VALUES "
                           "(3, 1, 'Old_Screen', 15), (3, 2, 'Other_Screen', 15)"));
    auto admin = fixture.loggedIn(QStringLiteral("Admin"), SecurityFixture::AdminPassword);
    const auto update = [&](int id, const QString &account, const QString &screens) {
        return fixture.result(*admin, QStringLiteral("UpdateAccountInfo"), {number(id), ul(account), ul(screens)});
    };

    // Only the exact word TRUE sets a flag: TRUE, false, x, TRUE, FALSE, FALSE gives 1 + 8 = 9,
    // and the third field 1 stays as Parent_id.
    EXPECT_EQ(update(3, QStringLiteral("3|Clerk One|1|TRUE|false|x|TRUE|FALSE|FALSE"),
                     QStringLiteral("Orders_List|TRUE|FALSE|TRUE|FALSE|Stock_IN|TRUE|TRUE|TRUE|TRUE")),
              True);
    EXPECT_EQ(scalar(QStringLiteral("SELECT User_name || ':' || Features || ':' || Parent_id FROM secUsers WHERE User_id = 3")),
              QVariant(QStringLiteral("Clerk One:9:1")));
    // The old rows are gone; the two entries take ids 1 and 2, with Features 5 and 15 from their
    // flags.
    EXPECT_EQ(screenRows(3), (QStringList{QStringLiteral("1:Orders_List:5"), QStringLiteral("2:Stock_IN:15")}));
    // The password stays.
    auto clerk = fixture.loggedIn(QStringLiteral("Clerk One"), SecurityFixture::OtherPassword);

    // A blank screens text keeps the rows; a text without entries removes them.
    EXPECT_EQ(fixture.result(*admin, QStringLiteral("UpdateAccountInfo"),
                             {number(3), ul(QStringLiteral("3|Clerk One|1")), text(QStringLiteral(" "))}),
              True);
    // The blank screens text, sent plain rather than in UL form, left both rows, and the account
    // text with only three fields was accepted.
    EXPECT_EQ(screenRows(3).size(), 2);
    // "|" holds no entries, so every screen row of account 3 goes.
    EXPECT_EQ(update(3, QStringLiteral("3|Clerk One|1"), QStringLiteral("|")), True);
    EXPECT_TRUE(screenRows(3).isEmpty());

    // A missing account is made (as a group).
    EXPECT_EQ(update(9, QStringLiteral("9|Lab|0|FALSE|FALSE|FALSE|FALSE|FALSE|TRUE"), QStringLiteral("A|TRUE|TRUE|TRUE|TRUE")), True);
    // The new row takes Features 32 from its sixth TRUE flag and Parent_id 0 from the third field.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Features || ':' || Parent_id FROM secUsers WHERE User_id = 9")),
              QVariant(QStringLiteral("32:0")));
}

TEST_F(UserSecurity, UpdateAccountInfoChangesNothingWhenAnyPartFails)
{
    execute(QStringLiteral("INSERT INTO secUsersList (User_id, Sec_ID, Sec_name, Features) VALUES (5, 1, 'Kept', 15)"));
    auto admin = fixture.loggedIn(QStringLiteral("Admin"), SecurityFixture::AdminPassword);
    // 51 characters, long enough to exceed the screen-key column.
    const QString tooLongKey = QString(51, QLatin1Char('K'));
    struct Case {
        const char *what;
        int id;
        QString account;
        QString screens;
    };
    // Each case would change the name, the features and the screen rows; the checks below show
    // that none of the three did.
    const Case cases[] = {
        {"a screen key longer than its column", 5, QStringLiteral("5|tech2|4|TRUE"),
         QStringLiteral("A|TRUE|TRUE|TRUE|TRUE|") + tooLongKey + QStringLiteral("|TRUE|TRUE|TRUE|TRUE")},
        {"another account's id in the text", 5, QStringLiteral("3|tech2|4|TRUE"), QStringLiteral("A|TRUE|TRUE|TRUE|TRUE")},
        {"a name that another account holds", 5, QStringLiteral("5|CLERK|4|TRUE"), QStringLiteral("A|TRUE|TRUE|TRUE|TRUE")},
    };
    for (const Case &c : cases) {
        // The update answers false rather than failing the call.
        EXPECT_EQ(fixture.result(*admin, QStringLiteral("UpdateAccountInfo"), {number(c.id), ul(c.account), ul(c.screens)}),
                  False)
            << c.what;
        // tech's name and its Features 0 are unchanged after each case.
        EXPECT_EQ(scalar(QStringLiteral("SELECT User_name || ':' || Features FROM secUsers WHERE User_id = 5")),
                  QVariant(QStringLiteral("tech:0")))
            << c.what;
        // The single row put in above survives each case.
        EXPECT_EQ(screenRows(5), QStringList{QStringLiteral("1:Kept:15")}) << c.what;
    }
}

TEST_F(UserSecurity, ChangesNeedTheSessionUsersOwnRights)
{
    // The texts a client sends grant nothing: the session user's rights in the database count.
    auto clerk = fixture.loggedIn(QStringLiteral("clerk"), SecurityFixture::OtherPassword);
    // This text claims every right for clerk, and it is refused like the rest.
    const QString allRights = QStringLiteral("3|clerk|1|TRUE|TRUE|TRUE|TRUE|TRUE|TRUE");
    expectRefused(fixture.call(*clerk, QStringLiteral("UpdateAccountInfo"), {number(3), ul(allRights), ul(QString())}));
    expectRefused(fixture.call(*clerk, QStringLiteral("OverrideChildrenPremissions"), {number(1), number(63)}));
    expectRefused(fixture.call(*clerk, QStringLiteral("CopyUserPermitions"), {number(2), number(3)}));
    expectRefused(fixture.call(*clerk, QStringLiteral("CLearUserLog"), {number(3), number(0), number(99999999)}));
    expectRefused(fixture.call(*clerk, QStringLiteral("SetUserPassword"), {number(2), ul(QStringLiteral("taken-over"))}));
    // clerk's own Features are still 0 after all refusals.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Features FROM secUsers WHERE User_id = 3")), QVariant(qint64(0)));

    // Rights count as they stand at each call.
    auto admin = fixture.loggedIn(QStringLiteral("Admin"), SecurityFixture::AdminPassword);
    // Clearing the 16 bit, which 19 has and 3 lacks, takes effect at once for a session that
    // logged in before the change.
    execute(QStringLiteral("UPDATE secUsers SET Features = 4095 - 16 WHERE User_id = 2"));
    expectRefused(fixture.call(*admin, QStringLiteral("OverrideChildrenPremissions"), {number(1), number(63)}));
    // An account that is gone holds nothing: its session ends.
    execute(QStringLiteral("DELETE FROM secUsers WHERE User_id = 2"));
    // Once Admin's row is deleted, its session is refused with a message that ends the login.
    expectRefused(fixture.call(*admin, QStringLiteral("CLearUserLog"), {number(3), number(0), number(0)}),
                  QStringLiteral("The account of this session no longer exists or may no longer log in; the session "
                                 "has ended."));

    // Without a login nothing changes.
    auto anonymous = fixture.newSession();
    // A session that never logged in is refused before any rights are looked at.
    expectRefused(fixture.call(*anonymous, QStringLiteral("UpdateAccountInfo"), {number(3), ul(allRights), ul(QString())}),
                  QStringLiteral("Not logged in."));
    expectRefused(fixture.call(*anonymous, QStringLiteral("SetUserPassword"), {number(3), ul(QStringLiteral("pw"))}),
                  QStringLiteral("Not logged in."));
}

TEST_F(UserSecurity, SetUserPassword)
{
    auto clerk = fixture.loggedIn(QStringLiteral("clerk"), SecurityFixture::OtherPassword);
    // Its own account needs no right; the new password replaces the old one.
    EXPECT_EQ(fixture.result(*clerk, QStringLiteral("SetUserPassword"), {number(3), ul(QStringLiteral("كلمة سر جديدة"))}), True);
    // The new password logs in; loggedIn checks the result itself.
    fixture.loggedIn(QStringLiteral("clerk"), QStringLiteral("كلمة سر جديدة"));
    auto probe = fixture.newSession();
    // The old password no longer works.
    EXPECT_EQ(fixture.result(*probe, QStringLiteral("Login_User"), {ul(QStringLiteral("clerk")), ul(SecurityFixture::OtherPassword)}),
              False);

    auto admin = fixture.loggedIn(QStringLiteral("Admin"), SecurityFixture::AdminPassword);
    // 64 characters is the longest password accepted; 65 is refused below.
    EXPECT_EQ(fixture.result(*admin, QStringLiteral("SetUserPassword"), {number(5), ul(QString(64, QLatin1Char('p')))}), True);
    fixture.loggedIn(QStringLiteral("tech"), QString(64, QLatin1Char('p')));

    expectRefused(fixture.call(*admin, QStringLiteral("SetUserPassword"), {number(5), ul(QString())}),
                  QStringLiteral("The password must not be empty."));
    expectRefused(fixture.call(*admin, QStringLiteral("SetUserPassword"), {number(5), ul(QString(65, QLatin1Char('p')))}),
                  QStringLiteral("The password must not be longer than 64 characters."));
    // An unknown account id is refused with its number in the message.
    expectRefused(fixture.call(*admin, QStringLiteral("SetUserPassword"), {number(42), ul(QStringLiteral("pw"))}),
                  QStringLiteral("There is no account 42."));
    // A broken UL text fails with the decoder's error.
    EXPECT_TRUE(fixture.call(*admin, QStringLiteral("SetUserPassword"), {number(5), text(EncodeLetterPairs(QStringLiteral("ab%4")))})
                    .failure);
}

TEST_F(UserSecurity, IsUserNameValid)
{
    auto session = fixture.loggedIn(QStringLiteral("clerk"), SecurityFixture::OtherPassword);
    struct Case {
        int id;
        const char *name;
        bool valid;
    };
    const Case cases[] = {
        {5, "tech", true},         // its own name
        {3, "TECH", false},        // another user's, in any letter case
        {5, "techs", false},       // a group's
        {0, "Newcomer", true},     // free
        {0, "a|b", false},         // would break the permission texts
    };
    // Names compare without letter case, and groups and users share one namespace.
    for (const Case &c : cases)
        EXPECT_EQ(fixture.result(*session, QStringLiteral("IsUserNameValid"), {number(c.id), text(QString::fromUtf8(c.name))}),
                  RemoteValue::boolean(c.valid))
            << c.name;
    // With the connection closed the check answers false instead of failing the call.
    fixture.conn().Close();
    EXPECT_EQ(fixture.result(*session, QStringLiteral("IsUserNameValid"), {number(0), text(QStringLiteral("Free"))}), False);
}

TEST_F(UserSecurity, CanDeleteUser)
{
    auto session = fixture.loggedIn(QStringLiteral("Admin"), SecurityFixture::AdminPassword);
    const auto canDelete = [&](int id, bool isGroup) {
        return fixture.result(*session, QStringLiteral("CanDeleteUser"), {number(id), RemoteValue::boolean(isGroup)});
    };
    EXPECT_EQ(canDelete(1, true), False); // a group with users
    EXPECT_EQ(canDelete(5, false), True);
    // Deleting clerk and tech leaves group 4 empty and Admin the only user.
    execute(QStringLiteral("DELETE FROM secUsers WHERE User_id IN (3, 5)"));
    EXPECT_EQ(canDelete(4, true), True); // a group without users
    EXPECT_EQ(canDelete(2, false), False); // the only user
    fixture.conn().Close();
    // With the connection closed the count fails, and the answer is false.
    EXPECT_EQ(canDelete(4, true), False); // a failed count says no
}

TEST_F(UserSecurity, CLearUserLogDeletesTheUsersRowsInTheRange)
{
    // Rows of accounts 3 and 5, with dates 0, the edges of January and one in February.
    execute(QStringLiteral("INSERT INTO secLog (Log_date, Log_time, User_id) VALUES "
                           "(0, 1, 3), (20240101, 1, 3), (20240131, 2, 3), (20240201, 1, 3), (20240115, 1, 5)"));
    auto admin = fixture.loggedIn(QStringLiteral("Admin"), SecurityFixture::AdminPassword);
    // The range is inclusive: 20240101 and 20240131 go, 0 and 20240201 stay, and account 5's row
    // is untouched.
    EXPECT_EQ(fixture.result(*admin, QStringLiteral("CLearUserLog"), {number(3), number(20240101), number(20240131)}), True);
    // The administrator's login wrote a row of its own (user 2).
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Log_date || '/' || User_id) FROM secLog WHERE User_id <> 2")),
              QVariant(QStringLiteral("0/3,20240115/5,20240201/3")));
    // A range of 0 to 0 removes only account 3's row dated 0, leaving two rows.
    EXPECT_EQ(fixture.result(*admin, QStringLiteral("CLearUserLog"), {number(3), number(0), number(0)}), True);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM secLog WHERE User_id <> 2")), QVariant(qint64(2)));
}

TEST_F(UserSecurity, GroupRightsPassToItsUsers)
{
    // Group 4 gets Features 36; with 0 as the second argument its user 5 takes the group's 36.
    execute(QStringLiteral("UPDATE secUsers SET Features = 36 WHERE User_id = 4"));
    auto admin = fixture.loggedIn(QStringLiteral("Admin"), SecurityFixture::AdminPassword);
    EXPECT_EQ(fixture.result(*admin, QStringLiteral("OverrideChildrenPremissions"), {number(4), number(0)}), True);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Features FROM secUsers WHERE User_id = 5")), QVariant(qint64(36)));

    // GetUserMainPerm returns the account's Features as its out value; an unknown id gives 0.
    RemoteReply reply = fixture.call(*admin, QStringLiteral("GetUserMainPerm"), {number(4), number(-1)});
    EXPECT_EQ(reply.out, QList<RemoteValue>{number(36)});
    reply = fixture.call(*admin, QStringLiteral("GetUserMainPerm"), {number(99), number(-1)});
    EXPECT_EQ(reply.out, QList<RemoteValue>{number(0)});

    // No document-folder table exists: the copy fails with the database's text.
    EXPECT_EQ(fixture.result(*admin, QStringLiteral("CopyUserPermitions"), {number(2), number(3)}), False);
    // A false result leaves the reason for ErrorMessage, here the database's own text.
    EXPECT_FALSE(fixture.result(*admin, QStringLiteral("ErrorMessage")).toText().isEmpty());

    // Only a group hands its rights down: id 0 would otherwise reach every group, a user's id nobody.
    for (const int notAGroup : {0, -1, 2, 99}) {
        // Each id that is no group is refused, and the message names it.
        EXPECT_EQ(fixture.result(*admin, QStringLiteral("OverrideChildrenPremissions"), {number(notAGroup), number(7)}),
                  False)
            << notAGroup;
        EXPECT_EQ(EnglishLineOf(fixture.result(*admin, QStringLiteral("ErrorMessage")).toText()),
                  QStringLiteral("Group (%1) not found.").arg(notAGroup));
    }
    // No Features changed through those refused calls.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(User_id || ':' || Features) FROM secUsers")),
              QVariant(QStringLiteral("1:4095,2:4095,3:0,4:36,5:36")));

    // Without the edit-permissions right nobody could administer any more.
    EXPECT_EQ(fixture.result(*admin, QStringLiteral("OverrideChildrenPremissions"), {number(1), number(3)}), False);
    EXPECT_EQ(EnglishLineOf(fixture.result(*admin, QStringLiteral("ErrorMessage")).toText()),
              QStringLiteral("No account that can edit permissions and log in would be left."));
    // 19 = 1 + 2 + 16 keeps that bit, so it is accepted.
    EXPECT_EQ(fixture.result(*admin, QStringLiteral("OverrideChildrenPremissions"), {number(1), number(19)}), True);
    // Users 2 and 3 get 19, while group 1 keeps 4095 and group 4 and its user keep 36.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(User_id || ':' || Features) FROM secUsers")),
              QVariant(QStringLiteral("1:4095,2:19,3:19,4:36,5:36"))); // the group's own row stays
}

} // namespace
