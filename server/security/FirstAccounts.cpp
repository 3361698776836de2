#include "server/security/FirstAccounts.h"

#include "foundation/common/SettingIds.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "server/schema/DatabaseSchema.h"
#include "server/security/PasswordHash.h"

namespace {

constexpr int GroupId = 1;
constexpr int UserId = 2;
constexpr int AllRights = 4095;

void checkName(const QString &name, const QString &what)
{
    if (name.trimmed().isEmpty())
        throw AppError(QStringLiteral("Please enter the %1.").arg(what));
    if (name.contains(QLatin1Char('|')))
        throw AppError(QStringLiteral("The %1 must not hold the character \"|\".").arg(what));
}

void writeSetting(db::Connection &connection, int id, const QString &value)
{
    connection.execute(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, User_ID) "
                                      "VALUES (?1, ?2, ?3, 0, 0)"),
                       {id, QString::fromUtf8(SettingById(id).name), value});
}

} // namespace

void WriteFirstAccounts(db::Connection &connection, const FirstAccounts &accounts)
{
    checkName(accounts.groupName, QStringLiteral("administrators group name"));
    checkName(accounts.userName, QStringLiteral("user name"));
    CheckNewPassword(accounts.password);

    connection.execute(QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name, Features) "
                                      "VALUES (?1, 0, ?2, ?3)"),
                       {GroupId, accounts.groupName, AllRights});
    connection.execute(QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name, User_pass, Features) "
                                      "VALUES (?1, ?2, ?3, ?4, ?5)"),
                       {UserId, GroupId, accounts.userName, HashPassword(accounts.password), AllRights});

    writeSetting(connection, 1, SettingDefaultText(1));
    writeSetting(connection, 3, QStringLiteral("False"));
    writeSetting(connection, 4, SettingDefaultText(4));
    writeSetting(connection, 6, QStringLiteral("1"));
    writeSetting(connection, 5, QStringLiteral("0"));
}

void createLabDatabase(const QString &path, const FirstAccounts &accounts)
{
    createDatabase(path, [&accounts](db::Connection &connection) { WriteFirstAccounts(connection, accounts); });
}
