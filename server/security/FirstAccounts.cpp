/*
 * Fills a new database with its first administrators group, its first user and the shared settings
 * rows, after checking the names and password given at set-up. createLabDatabase runs this inside
 * createDatabase for a new file.
 */
#include "server/security/FirstAccounts.h"

#include "foundation/common/SettingIds.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "server/schema/DatabaseSchema.h"
#include "server/security/PasswordHash.h"

namespace {

// The user's Parent_id points at the group, which has Parent_id 0, so only the user counts as an
// administrator.
constexpr int GroupId = 1;
constexpr int UserId = 2;
constexpr int AllRights = 4095;

void checkName(const QString &name, const QString &whatE, const QString &whatA)
{
    // A name of spaces alone counts as blank, but the name is stored as given, untrimmed.
    if (name.trimmed().isEmpty())
        throw AppError(InBothLanguages(QStringLiteral("Please enter the %1.").arg(whatE),
                                       QStringLiteral("برجاء إدخال %1.").arg(whatA)));
    if (name.contains(QLatin1Char('|')))
        throw AppError(InBothLanguages(QStringLiteral("The %1 must not hold the character \"|\".").arg(whatE),
                                       QStringLiteral("لا يجوز أن يحمل %1 الحرف \"|\".").arg(whatA)));
}

// Every row written here is shared (department 0, user 0) and takes the setup data's name for its
// id.
void writeSetting(db::Connection &connection, int id, const QString &value)
{
    connection.execute(QStringLiteral(
                           "INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, User_ID) "
                           "VALUES (?1, ?2, ?3, 0, 0)"),
                       {id, SettingName(id), value});
}

} // namespace

void WriteFirstAccounts(db::Connection &connection, const FirstAccounts &accounts)
{
    checkName(accounts.groupName, QStringLiteral("administrators group name"), QStringLiteral("اسم مجموعة المسؤولين"));
    checkName(accounts.userName, QStringLiteral("user name"), QStringLiteral("اسم المستخدم"));
    // All checks run before the first insert, so a refused input writes nothing.
    CheckNewPassword(accounts.password);

    // The group gets no password; the user stores only the hash of the password.
    connection.execute(QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name, Features) "
                                      "VALUES (?1, 0, ?2, ?3)"),
                       {GroupId, accounts.groupName, AllRights});
    connection.execute(QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name, User_pass, Features) "
                                      "VALUES (?1, ?2, ?3, ?4, ?5)"),
                       {UserId, GroupId, accounts.userName, HashPassword(accounts.password), AllRights});

    writeSetting(connection, SettingId::Version, SettingDefaultText(SettingId::Version));
    writeSetting(connection, SettingId::DoBackup, QStringLiteral("False"));
    writeSetting(connection, SettingId::BackupPath, SettingDefaultText(SettingId::BackupPath));
    writeSetting(connection, SettingId::BackupCount, QStringLiteral("1"));
    writeSetting(connection, SettingId::BackupLastDate, QStringLiteral("0"));
}

void createLabDatabase(const QString &path, const FirstAccounts &accounts)
{
    // Any throw from WriteFirstAccounts, such as a blank name, reaches createDatabase through this
    // lambda, which captures accounts by reference.
    createDatabase(path, [&accounts](db::Connection &connection) { WriteFirstAccounts(connection, accounts); });
}
