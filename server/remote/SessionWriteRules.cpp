/*
 * Holds a client statement's work to the session user's rights, in two ways. The first is
 * checkAccess, which works from the table accesses a statement reports. It refuses reads of secLog
 * without the right to view the user log, and it refuses inserts, updates and deletes unless the
 * user has the action's right on one of the table's writer screens. The second is the pair before
 * and after, which snapshot the watched tables among those the statement touches. When the
 * statement has run, after compares the tables row by row and requires the right that each changed
 * row needs. Once secUsers is among the tables, it also keeps at least one administrator.
 */
#include "server/remote/SessionWriteRules.h"

#include "foundation/common/SharedRefusals.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/db/ClientPolicy.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "server/security/Administrators.h"
#include "server/security/ClientSettings.h"
#include "server/security/TableWriters.h"

#include <QSet>

// One watched table. query lists its columns in the order of the column enums, and its first
// keyColumns columns form each row's key.
struct SessionWriteRules::Table {
    const char *name;
    const char *query;
    int keyColumns;
};

namespace {

using Table = SessionWriteRules::Table;
using Rows = SessionWriteRules::Rows;

// These are indexes into the rows that the Accounts and Settings queries read, so they must follow
// those queries' column order.
enum AccountColumn { AccountId, Parent, Name, Password, Features, Expires, ExpireDate, Expired, Phone, Email };
enum SettingColumn { SettingId, Department, SettingUser, SettingName, SettingValue };

// An account is keyed by User_id alone, a screen right by User_id and Sec_ID, and a setting by its
// first three columns.
const Table Accounts{"secUsers",
                     "SELECT User_id, Parent_id, User_name, User_pass, Features, Expires, Expire_date, Expired, Phone, "
                     "Email FROM secUsers",
                     1};
const Table ScreenRights{"secUsersList", "SELECT User_id, Sec_ID, Sec_name, Features FROM secUsersList", 2};
const Table Settings{"Settings", "SELECT Setting_id, Dept_ID, User_ID, Setting_name, Setting_value FROM Settings", 3};
// This order is the order of the snapshots, and after relies on it. Accounts are compared first,
// so the accounts deleted by a statement are known before the screen rights are compared.
const Table *const Watched[] = {&Accounts, &ScreenRights, &Settings};

// Matches a table name without regard to case. Any table outside the three gives nullptr.
const Table *watchedTable(const QString &name)
{
    for (const Table *table : Watched) {
        if (name.compare(QLatin1String(table->name), Qt::CaseInsensitive) == 0)
            return table;
    }
    return nullptr;
}

// Reads the whole table. Each row keeps every column's value under a key made of its key columns'
// text joined by '|', so User_id 7 with Sec_ID 12 becomes "7|12".
Rows readRows(db::Connection &connection, const Table &table)
{
    Rows rows;
    db::Statement statement = connection.prepare(QString::fromLatin1(table.query));
    while (statement.next()) {
        QVariantList row;
        QStringList key;
        for (int column = 0; column < statement.columnCount(); ++column) {
            row.append(statement.value(column));
            if (column < table.keyColumns)
                key.append(statement.toText(column));
        }
        rows.insert(key.join(QLatin1Char('|')), row);
    }
    return rows;
}

// An account whose Parent_id is 0 or less, or is not a number, counts as a group.
bool isGroup(const QVariantList &account)
{
    return account.at(Parent).toLongLong() <= 0;
}

} // namespace

// Gives the innermost check scope only when it is a SessionWriteRules, and null otherwise.
SessionWriteRules *SessionWriteRules::current()
{
    return dynamic_cast<SessionWriteRules *>(db::ClientWriteCheckScope::current());
}

// Reads the user's rights once and keeps them for the rest of this object's life. Without a
// session user, the kept rights are a default UserRights. When the connection is inside a
// transaction and an outside getter was given, the rights are read on a connection outside it. The
// local pointer keeps that connection alive only until KeptUserRights returns.
const UserRights &SessionWriteRules::rights(db::Connection &connection)
{
    if (m_userRights)
        return *m_userRights;
    if (!m_sessionUser) {
        m_userRights = std::make_shared<const UserRights>();
        return *m_userRights;
    }
    std::shared_ptr<db::Connection> outside;
    m_userRights = KeptUserRights(*m_sessionUser, [&]() -> db::Connection & {
        if (!connection.inTransaction() || !m_outsideTransaction)
            return connection;
        outside = m_outsideTransaction();
        return *outside;
    });
    return *m_userRights;
}

// Logs the refusal under user 0 when no user is logged in, then throws the same text.
void SessionWriteRules::refuse(const QString &text) const
{
    LogRefusal(m_sessionUser.value_or(0), text);
    throw AppError(text);
}

// When EveryUser is among the screen keys, any existing account passes. Otherwise the user needs
// the action on at least one of the screens.
void SessionWriteRules::requireScreenRight(db::Connection &connection, const QStringList &screenKeys,
                                           const QString &action, const QString &taskE, const QString &taskA)
{
    if (screenKeys.contains(EveryUser) ? !rights(connection).exists : !rights(connection).hasAny(screenKeys, action))
        refuse(NoPermissionText(taskE, taskA, screenKeys, action));
}

void SessionWriteRules::requireAdministrator(db::Connection &connection, const QString &taskE, const QString &taskA)
{
    const UserRights &user = rights(connection);
    if (!user.exists || !user.flags.CanEditPerm)
        refuse(AdministratorsOnlyText(taskE, taskA));
}

// The check on reading secLog comes before the skip for administration tables, so it applies to
// every table. A write to a table with no writers, or whose writers list no screens for that
// operation, is refused for every user. For example, an Update on a table whose edit screens are
// {"X"} needs the Edit right on X, and its task reads "change rows of" and the table name.
void SessionWriteRules::checkAccess(db::Connection &connection, const db::TableAccesses &accesses)
{
    using Access = db::TableAccess;
    static const struct {
        int operation;
        const char *action;
        const char *verbE;
        const char *verbA;
    } writes[] = {{Access::Insert, "Add", "add rows to", "لإضافة سجلات إلى"},
                  {Access::Update, "Edit", "change rows of", "لتعديل سجلات"},
                  {Access::Delete, "Delete", "delete rows of", "لحذف سجلات"}};
    for (const Access &access : accesses) {
        if ((access.operations & Access::Read)
            && access.table.compare(QLatin1String("secLog"), Qt::CaseInsensitive) == 0
            && !(rights(connection).exists && rights(connection).flags.CanViewUserLog))
            refuse(
                InBothLanguages(QStringLiteral("No permission to read the user log: it needs the right to view the "
                                               "user log."),
                                QStringLiteral("لا توجد صلاحية لقراءة سجل المستخدمين: يلزم حق عرض سجل المستخدمين.")));
        const TableWriters *writers = WritersOf(access.table);
        if (writers && writers->administration)
            continue;
        for (const auto &write : writes) {
            if (!(access.operations & write.operation))
                continue;
            const QStringList screens = !writers                            ? QStringList()
                                        : write.operation == Access::Insert ? writers->add
                                        : write.operation == Access::Update ? writers->edit
                                                                            : writers->remove;
            const QString taskE = QLatin1String(write.verbE) + QLatin1Char(' ') + access.table;
            const QString taskA = QString::fromUtf8(write.verbA) + QLatin1Char(' ') + access.table;
            if (screens.isEmpty())
                refuse(NoPermissionText(taskE, taskA, {}, QLatin1String(write.action)));
            requireScreenRight(connection, screens, QLatin1String(write.action), taskE, taskA);
        }
    }
}

bool SessionWriteRules::watches(const QString &table) const
{
    return watchedTable(table) != nullptr;
}

// Each call starts from nothing, so the snapshots of an earlier statement never reach the next
// comparison. The rights kept by rights() stay as they were; only m_rights is read again here.
void SessionWriteRules::before(db::Connection &connection, const QStringList &tables)
{
    m_snapshots.clear();
    m_rights = {};
    // Accounts first: the screen rights of a deleted account go with it.
    for (const Table *table : Watched) {
        if (tables.contains(QLatin1String(table->name), Qt::CaseInsensitive))
            m_snapshots.push_back({table, readRows(connection, *table)});
    }
    if (m_sessionUser && !m_snapshots.empty()) {
        // Read at every statement that changes accounts, rights or settings: rights given or
        // taken away apply at once.
        TzSecUserInfo user;
        FeaturesToFlags(connection.scalar(QStringLiteral("SELECT Features FROM secUsers WHERE User_id = ?1"),
                                          {*m_sessionUser})
                            .toInt(),
                        user);
        m_rights = user.secUser;
    }
    // The tables include those that the statement's triggers write, so a statement without
    // secUsers among them leaves the administrators as they are.
    m_countsAdministrators = tables.contains(QLatin1String(Accounts.name), Qt::CaseInsensitive);
    if (m_countsAdministrators)
        m_administrators = CountAdministrators(connection);
}

// Compares the union of the keys from before and after the statement, so added, deleted and
// changed rows are all seen. A screen-rights row that vanished with an account deleted in the same
// statement needs no CanEditPerm, because the account's own deletion was checked already. The
// administrator count from before is weighed against the count now.
void SessionWriteRules::after(db::Connection &connection)
{
    QSet<QString> deletedAccounts;
    for (const Snapshot &snapshot : m_snapshots) {
        const Rows now = readRows(connection, *snapshot.table);
        QStringList keys = snapshot.rows.keys() + now.keys();
        keys.removeDuplicates();
        for (const QString &key : std::as_const(keys)) {
            const QVariantList before = snapshot.rows.value(key);
            const QVariantList after = now.value(key);
            if (before == after)
                continue;
            if (snapshot.table == &Accounts) {
                checkAccount(before, after);
                if (after.isEmpty())
                    deletedAccounts.insert(key);
            } else if (snapshot.table == &ScreenRights) {
                const QString account = (before.isEmpty() ? after : before).at(0).toString();
                if (!after.isEmpty() || !deletedAccounts.contains(account))
                    require(&TzSecUsersPreviliges::CanEditPerm,
                            QStringLiteral("change the screen rights of account %1").arg(account),
                            QStringLiteral("تغيير صلاحيات الشاشات للحساب %1").arg(account));
            } else {
                checkSetting(connection, before, after);
            }
        }
    }
    if (m_countsAdministrators)
        KeepAnAdministrator(m_administrators, CountAdministrators(connection));
}

// right names one flag of TzSecUsersPreviliges, tested on the rights that before read for this
// statement.
void SessionWriteRules::require(Right right, const QString &taskE, const QString &taskA) const
{
    if (!(m_rights.*right))
        throw AppError(NoPermissionRefusal(taskE, taskA).inBothLanguages());
}

// A row with nothing before is either a new account or a changed id, since the id is the key, so
// it is refused for every user. Checks stop at the first refusal, because require throws. For
// example, a user account whose Parent_id goes from 3 to 0 becomes a group, so it needs
// CanEditPerm and then CanAddUser, chosen by its kind before the change. A change to its password
// is refused outright.
void SessionWriteRules::checkAccount(const QVariantList &before, const QVariantList &after) const
{
    if (before.isEmpty())
        throw AppError(InBothLanguages(QStringLiteral("Accounts are added only by the account methods, and their ids "
                                                      "never change."),
                                       QStringLiteral("لا تُضاف الحسابات إلا بطرق الحسابات، ولا تتغير أرقامها أبداً.")));
    const QString account = before.at(AccountId).toString();
    const bool group = isGroup(before);
    if (after.isEmpty()) {
        require(group ? &TzSecUsersPreviliges::CanDelGroup : &TzSecUsersPreviliges::CanDelUser,
                QStringLiteral("delete account %1").arg(account), QStringLiteral("حذف الحساب %1").arg(account));
        return;
    }
    const Right editAccount = group ? &TzSecUsersPreviliges::CanAddGroup : &TzSecUsersPreviliges::CanAddUser;
    for (int column = Parent; column < before.size(); ++column) {
        if (before.at(column) == after.at(column))
            continue;
        switch (column) {
        case Password:
            throw AppError(db::clientpolicy::PasswordsByTheirMethodText());
        case Features:
        case Expires:
        case ExpireDate:
        case Expired:
            require(&TzSecUsersPreviliges::CanEditPerm, QStringLiteral("change the rights of account %1").arg(account),
                    QStringLiteral("تغيير صلاحيات الحساب %1").arg(account));
            break;
        case Parent:
            if (isGroup(after) != group)
                require(&TzSecUsersPreviliges::CanEditPerm,
                        QStringLiteral("turn account %1 into a user or group").arg(account),
                        QStringLiteral("تحويل الحساب %1 إلى مستخدم أو مجموعة").arg(account));
            require(editAccount, QStringLiteral("edit account %1").arg(account),
                    QStringLiteral("تعديل الحساب %1").arg(account));
            break;
        default:
            require(editAccount, QStringLiteral("edit account %1").arg(account),
                    QStringLiteral("تعديل الحساب %1").arg(account));
            break;
        }
    }
}

// Turns each side into a SettingsRow, or nothing when the row was added or deleted. The refusal
// itself is decided by SettingsChangeRefusal, with -1 as the user when none is logged in. The Edit
// right on the Settings writers' screens is read only when that function asks for it.
void SessionWriteRules::checkSetting(db::Connection &connection, const QVariantList &before,
                                     const QVariantList &after)
{
    const auto row = [](const QVariantList &values) -> std::optional<SettingsRow> {
        if (values.isEmpty())
            return std::nullopt;
        return SettingsRow{values.at(SettingId).toInt(), values.at(Department).toInt(), values.at(SettingUser).toInt(),
                           values.at(SettingName).toString(), values.at(SettingValue).toString()};
    };
    const std::optional<QString> refusal
        = SettingsChangeRefusal(row(before), row(after), m_sessionUser.value_or(-1), [&] {
              const TableWriters *writers = WritersOf(QLatin1String(Settings.name));
              return writers && rights(connection).hasAny(writers->edit, QStringLiteral("Edit"));
          });
    if (refusal)
        refuse(*refusal);
}
