#include "server/security/FirstAccounts.h"

#include "foundation/utils/ProgramPaths.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "server/security/LoginThrottle.h"
#include "server/security/PasswordHash.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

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
    InitProgramPaths(folder.filePath(QStringLiteral("DravenorSvr")));
    const QString path = folder.filePath(QStringLiteral("Data/DravenorDB.db"));
    createLabDatabase(path, FirstAccounts{.password = QStringLiteral("first pw")});

    db::Connection connection(path);
    EXPECT_EQ(rows(connection, QStringLiteral("SELECT User_id || '|' || Parent_id || '|' || User_name || '|' || Features "
                                              "FROM secUsers")),
              (QStringList{QStringLiteral("1|0|Administrators الإدارة|4095"), QStringLiteral("2|1|Admin|4095")}));
    EXPECT_EQ(connection.scalar(QStringLiteral("SELECT User_pass FROM secUsers WHERE User_id = 1")), QVariant());
    const QString hash = connection.scalar(QStringLiteral("SELECT User_pass FROM secUsers WHERE User_id = 2")).toString();
    EXPECT_TRUE(VerifyPassword(hash, QStringLiteral("first pw")));
    EXPECT_FALSE(VerifyPassword(hash, QStringLiteral("First pw")));
    EXPECT_EQ(rows(connection, QStringLiteral("SELECT Setting_id || '|' || Setting_name || '|' || Setting_value "
                                              "|| '|' || Dept_ID || User_ID FROM Settings")),
              (QStringList{QStringLiteral("1|Version|1.0.2|00"), QStringLiteral("3|DoBackup|False|00"),
                           QStringLiteral("4|BackupPath|") + folder.path() + QStringLiteral("/BackUp/|00"),
                           QStringLiteral("5|BackupLastDate|0|00"), QStringLiteral("6|BackupCount|1|00")}));
}

TEST(FirstAccounts, RefusedEntriesLeaveNoDatabase)
{
    TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("lab.db"));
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
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

TEST(LoginThrottle, PeersAndAccountsAreCountedApart)
{
    LoginThrottle throttle(LoginLimits{.failuresPerAccount = 2, .failuresPerPeer = 3, .blockTime = std::chrono::minutes(1)});
    const QString peer = QStringLiteral("10.0.0.9");
    throttle.recordFailure(QStringLiteral("2"), peer);
    EXPECT_FALSE(throttle.isBlocked(QStringLiteral("2"), peer));
    throttle.recordSuccess(QStringLiteral("2")); // the account starts again; the peer does not
    throttle.recordFailure(QStringLiteral("2"), peer);
    EXPECT_FALSE(throttle.isBlocked(QStringLiteral("2"), QString()));
    throttle.recordFailure(QString(), peer); // a name that no account holds still counts for the peer
    EXPECT_TRUE(throttle.isBlocked(QStringLiteral("7"), peer));
    EXPECT_FALSE(throttle.isBlocked(QStringLiteral("7"), QStringLiteral("10.0.0.10")));
    throttle.recordFailure(QStringLiteral("2"), QString());
    EXPECT_TRUE(throttle.isBlocked(QStringLiteral("2"), QStringLiteral("10.0.0.10")));

    LoginThrottle brief(LoginLimits{.failuresPerAccount = 1, .blockTime = std::chrono::milliseconds(0)});
    brief.recordFailure(QStringLiteral("2"), peer);
    EXPECT_FALSE(brief.isBlocked(QStringLiteral("2"), peer)); // the block is over
}

} // namespace
