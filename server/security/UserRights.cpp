/*
 * Reads an account's administration flags and screen rights with one joined query and answers
 * whether they grant an action. It keeps the rights read per user in a process-wide cache, whose
 * version is the sum of the two account tables' commit counts, and builds and logs the bilingual
 * refusal texts. KeptUserRights calls ReadUserRights only when the cache misses or that sum has
 * moved.
 */
#include "server/security/UserRights.h"

#include "foundation/utils/Log.h"
#include "platform/core/BothLanguages.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/TableCommits.h"

#include <QHash>

#include <mutex>

bool UserRights::has(const QString &screenKey, const QString &action) const
{
    // Rights for which ReadUserRights found no account row answer false for every screen, before
    // HasPermissionIn is asked.
    return exists && HasPermissionIn(screens, screenKey, action);
}

bool UserRights::hasAny(const QStringList &screenKeys, const QString &action) const
{
    for (const QString &key : screenKeys) {
        if (has(key, action))
            return true;
    }
    return false;
}

UserRights ReadUserRights(db::Connection &connection, int userId)
{
    UserRights rights;
    rights.userId = userId;
    // One statement, so the account and its screens come from one read of the file: a row per
    // screen, or one row with a null screen for an account without screens.
    db::Statement rows = connection.prepare(
        QStringLiteral("SELECT u.Features, l.Sec_name, l.Features FROM secUsers u "
                       "LEFT JOIN secUsersList l ON l.User_id = u.User_id WHERE u.User_id = ?1 ORDER BY l.Sec_ID"));
    rows.bind(1, userId);
    while (rows.next()) {
        // The account's Features repeat on every joined row, so only the first row sets the flags.
        // exists stays false when no row comes, as for a missing account.
        if (!rights.exists) {
            rights.exists = true;
            TzSecUserInfo account;
            FeaturesToFlags(int(rows.toInt64(0)), account);
            rights.flags = account.secUser;
        }
        // A null screen name is the left join's single row for an account without screens; it adds
        // no entry.
        if (rows.isNull(1))
            continue;
        TzSecUsersFormPreviliges screen;
        screen.ScreenKey = rows.toText(1);
        FeaturesToScreenRights(int(rows.toInt64(2)), screen);
        rights.screens.append(screen);
    }
    return rights;
}

namespace {

// Counted from the start, so that every statement that writes them moves the counts.
const db::WatchedTable Accounts("secUsers");
const db::WatchedTable ScreenRights("secUsersList");

struct KeptRights {
    quint64 changes = 0;
    std::shared_ptr<const UserRights> rights;
};

} // namespace

std::shared_ptr<const UserRights> KeptUserRights(int userId, const std::function<db::Connection &()> &reader)
{
    static std::mutex guard;
    static QHash<int, KeptRights> kept;
    // Read before the rights: a change committed after this read moves the count again.
    const quint64 changes = Accounts.commits() + ScreenRights.commits();
    {
        std::lock_guard lock(guard);
        const auto found = kept.constFind(userId);
        if (found != kept.constEnd() && found->changes == changes)
            return found->rights;
    }
    // The read runs outside the lock, so two callers may both read and the later insert wins. Each
    // stores the sum it took before its own read.
    auto rights = std::make_shared<const UserRights>(ReadUserRights(reader(), userId));
    std::lock_guard lock(guard);
    kept.insert(userId, KeptRights{changes, rights});
    return rights;
}

namespace {

QString ArabicAction(const QString &action)
{
    if (action == QLatin1String("Open"))
        return QStringLiteral("فتح");
    if (action == QLatin1String("Add"))
        return QStringLiteral("إضافة");
    if (action == QLatin1String("Edit"))
        return QStringLiteral("تعديل");
    if (action == QLatin1String("Delete"))
        return QStringLiteral("حذف");
    // An action other than the four goes into the Arabic line unchanged.
    return action;
}

} // namespace

QString NoPermissionText(const QString &taskE, const QString &taskA, const QStringList &screenKeys,
                         const QString &action)
{
    // An empty screen list means no screen grants the action, so the text says that instead of
    // naming screens.
    if (screenKeys.isEmpty())
        return InBothLanguages(QStringLiteral("No permission to %1: no screen of the system does it.").arg(taskE),
                               QStringLiteral("لا توجد صلاحية %1: لا تقوم بذلك أي شاشة في النظام.").arg(taskA));
    return InBothLanguages(QStringLiteral("No permission to %1: it needs the right \"%2\" of %3.")
                               .arg(taskE, action, screenKeys.join(QStringLiteral(" or "))),
                           QStringLiteral("لا توجد صلاحية %1: يلزم حق \"%2\" على %3.")
                               .arg(taskA, ArabicAction(action), screenKeys.join(QStringLiteral(" أو "))));
}

QString AdministratorsOnlyText(const QString &taskE, const QString &taskA)
{
    return InBothLanguages(QStringLiteral("No permission to %1: only an account that may edit permissions may do it.")
                               .arg(taskE),
                           QStringLiteral("لا توجد صلاحية %1: يقوم بذلك فقط حساب له حق تعديل الصلاحيات.").arg(taskA));
}

void LogRefusal(int userId, const QString &text)
{
    WriteLogLine(QStringLiteral("Refused to user %1: %2").arg(userId).arg(CallerText(EnglishLineOf(text))));
}
