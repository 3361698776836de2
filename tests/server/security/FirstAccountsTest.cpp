/*
 * Tests the creation of a new lab database with its first group, first user and settings, and the
 * login throttle that counts failed password checks per account and per peer address. The database
 * tests call createLabDatabase and read back secUsers and Settings through a plain Connection;
 * refused entries must throw AppError and leave no file behind. The throttle tests drive
 * LoginThrottle::beginAttempt, which returns an Attempt while there is room and none once a limit
 * is reached; an Attempt marked succeeded adds no failure.
 */
#include "server/security/FirstAccounts.h"

#include "foundation/utils/ProgramPaths.h"
#include "foundation/vocabulary/Version.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "server/security/LoginThrottle.h"
#include "server/security/PasswordHash.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sodium.h>

namespace {

// The first column of every row as text; a NULL value is not printed as "NULL" here.
QStringList rows(db::Connection &connection, const QString &sql)
{
    db::Statement statement(connection, sql);
    QStringList result;
    while (statement.next())
        result << statement.toText(0);
    return result;
}

TEST(FirstAccounts, ANewDatabaseGetsItsAdministratorsAndSettings)
{
    TempFolder folder;
    // The program paths are set before creation: the expected BackupPath below sits in the folder
    // that holds the path given here.
    InitProgramPaths(folder.filePath(QStringLiteral("DravenorSvr")));
    const QString path = folder.filePath(QStringLiteral("Data/DravenorDB.db"));
    createLabDatabase(path, FirstAccounts{.password = QStringLiteral("first pw")});

    db::Connection connection(path);
    EXPECT_EQ(rows(connection, QStringLiteral("SELECT User_id || '|' || Parent_id || '|' || User_name || '|' || Features "
                                              "FROM secUsers")),
              (QStringList{QStringLiteral("1|0|Administrators الإدارة|4095"), QStringLiteral("2|1|Admin|4095")}));
    // The group has no password: the NULL value comes back as an invalid QVariant.
    EXPECT_EQ(connection.scalar(QStringLiteral("SELECT User_pass FROM secUsers WHERE User_id = 1")), QVariant());
    const QString hash = connection.scalar(QStringLiteral("SELECT User_pass FROM secUsers WHERE User_id = 2")).toString();
    EXPECT_TRUE(VerifyPassword(hash, QStringLiteral("first pw")));
    EXPECT_FALSE(VerifyPassword(hash, QStringLiteral("First pw")));
    // libsodium returns 0 from crypto_pwhash_str_needs_rehash only when the stored hash uses
    // exactly these interactive limits.
    EXPECT_EQ(crypto_pwhash_str_needs_rehash(hash.toLatin1().constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                             crypto_pwhash_MEMLIMIT_INTERACTIVE),
              0)
        << "the set-up hashes at the real cost: " << hash.toStdString();
    // Dept_ID and User_ID are joined with no separator, so their default zeros print as "00".
    EXPECT_EQ(rows(connection, QStringLiteral("SELECT Setting_id || '|' || Setting_name || '|' || Setting_value "
                                              "|| '|' || Dept_ID || User_ID FROM Settings")),
              (QStringList{QStringLiteral("1|Version|") + ProgramVersion + QStringLiteral("|00"),
                           QStringLiteral("3|DoBackup|False|00"),
                           QStringLiteral("4|BackupPath|") + folder.path() + QStringLiteral("/BackUp/|00"),
                           QStringLiteral("5|BackupLastDate|0|00"), QStringLiteral("6|BackupCount|1|00")}));
}

TEST(FirstAccounts, RefusedEntriesLeaveNoDatabase)
{
    TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("lab.db"));
    // Each entry breaks one rule: a blank group name, no user name, a '|' in the user name, no
    // password, a 65-character password, and a group name that differs only in case from the
    // default user name "Admin".
    const FirstAccounts refused[] = {
        {.groupName = QStringLiteral(" "), .password = QStringLiteral("pw")},
        {.userName = QString(), .password = QStringLiteral("pw")},
        {.userName = QStringLiteral("Ad|min"), .password = QStringLiteral("pw")},
        {.password = QString()},
        {.password = QString(65, QLatin1Char('x'))},
        {.groupName = QStringLiteral("admin"), .password = QStringLiteral("pw")}, // one name for both
    };
    for (const FirstAccounts &accounts : refused) {
        EXPECT_THROW(createLabDatabase(path, accounts), AppError) << accounts.userName.toStdString();
        // The same path is reused on each pass, so a file left by a refused entry would also be
        // present when the next one is tried.
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

// An attempt that is let go without succeeding counts as a failure.
TEST(LoginThrottle, AnAccountIsBlockedOnlyForTheAddressThatFailed)
{
    LoginThrottle throttle(LoginLimits{.failuresPerAccount = 2, .failuresPerPeer = 3, .blockTime = std::chrono::minutes(1)});
    const QString attacker = QStringLiteral("10.0.0.9");
    const QString office = QStringLiteral("10.0.0.10");
    // Each returned Attempt is a temporary released without succeeded, so each counts as a failure
    // of #2 from 10.0.0.9.
    EXPECT_TRUE(throttle.beginAttempt(QStringLiteral("#2"), attacker));
    EXPECT_TRUE(throttle.beginAttempt(QStringLiteral("#2"), attacker));
    EXPECT_FALSE(throttle.beginAttempt(QStringLiteral("#2"), attacker)); // the account, from there
    EXPECT_TRUE(throttle.beginAttempt(QStringLiteral("#2"), office));    // the real user is not locked out
    EXPECT_TRUE(throttle.beginAttempt(QStringLiteral("#7"), attacker));  // the third failure of the peer
    EXPECT_FALSE(throttle.beginAttempt(QStringLiteral("#8"), attacker)); // the peer, for every account
}

TEST(LoginThrottle, OnlyFailuresCount)
{
    // checksWait is zero, so an attempt that finds no room is refused at once instead of waiting
    // for the checks under way.
    LoginThrottle throttle(LoginLimits{.failuresPerAccount = 2,
                                       .failuresPerPeer = 2,
                                       .blockTime = std::chrono::minutes(1),
                                       .checksWait = std::chrono::milliseconds(0)});
    const QString peer = QStringLiteral("10.0.0.9");
    // Many users behind one address log in all day: successes never add up to a block.
    for (int login = 0; login < 5; ++login) {
        std::optional<LoginThrottle::Attempt> attempt = throttle.beginAttempt(QStringLiteral("#%1").arg(login), peer);
        ASSERT_TRUE(attempt);
        attempt->succeeded();
    }
    // Five successes left the peer with no failures; this attempt is let in and becomes its first
    // failure.
    EXPECT_TRUE(throttle.beginAttempt(QStringLiteral("#2"), peer));
    {
        std::optional<LoginThrottle::Attempt> checking = throttle.beginAttempt(QStringLiteral("#2"), peer);
        ASSERT_TRUE(checking);
        // One failure and one check under way make the peer's limit: no room until it ends.
        EXPECT_FALSE(throttle.beginAttempt(QStringLiteral("#3"), peer));
        checking->succeeded();
    }
    // The held check succeeded, so the room is back; this attempt is released unmarked and becomes
    // the peer's second failure.
    EXPECT_TRUE(throttle.beginAttempt(QStringLiteral("#3"), peer));
    EXPECT_FALSE(throttle.beginAttempt(QStringLiteral("#4"), peer)); // two failures: the peer is blocked

    LoginThrottle brief(LoginLimits{.failuresPerAccount = 1, .blockTime = std::chrono::milliseconds(0)});
    EXPECT_TRUE(brief.beginAttempt(QStringLiteral("#2"), peer));
    // With a block time of zero, the block from the first failure has already ended when the
    // second attempt comes.
    EXPECT_TRUE(brief.beginAttempt(QStringLiteral("#2"), peer)); // the block is over
}

// Attempts beyond the room that the checks under way leave wait for them: they go on when the
// checks succeed, and are refused when the checks' failures block the account.
TEST(LoginThrottle, AnAttemptWaitsForTheChecksUnderWay)
{
    LoginThrottle throttle(LoginLimits{.failuresPerAccount = 2, .blockTime = std::chrono::minutes(1)});
    const QString peer = QStringLiteral("10.0.0.9");
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "right passwords" : "wrong passwords");
        const QString account = right ? QStringLiteral("#2") : QStringLiteral("#3");
        std::optional<LoginThrottle::Attempt> first = throttle.beginAttempt(account, peer);
        // With failuresPerAccount 2, two checks held at once fill the room for this account.
        std::optional<LoginThrottle::Attempt> second = throttle.beginAttempt(account, peer);
        ASSERT_TRUE(first && second);
        constexpr int Waiting = -1;
        std::atomic<int> third = Waiting;
        // The third attempt runs on its own thread, as it may block inside beginAttempt until the
        // two held checks end.
        std::thread waiter([&] { third = throttle.beginAttempt(account, peer).has_value() ? 1 : 0; });
        // Spins until the throttle reports a waiter, or until the thread has already finished, in
        // which case the next check fails.
        while (throttle.waiting() == 0 && third == Waiting)
            std::this_thread::yield();
        EXPECT_EQ(third, Waiting) << "it did not wait";
        if (right) {
            first->succeeded();
            second->succeeded();
        }
        // Releasing the attempts ends the two checks: after succeeded they add no failure and the
        // waiter is let in, while unmarked they add two failures, block #3, and the waiter is
        // refused.
        first.reset();
        second.reset();
        waiter.join();
        EXPECT_EQ(third, right ? 1 : 0);
    }
}

} // namespace
