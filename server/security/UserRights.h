#pragma once

#include "foundation/common/ScreenPermissions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace db {
class Connection;
}

// The rights that an account holds in the database at the moment they are read: its six
// administration flags and its rights per screen, with the meaning the client gives them
// (HasPermission): a screen without a row of the account is allowed, and so is every screen of
// an account without rows. An account that no longer exists holds no right at all.
struct UserRights {
    int userId = 0;
    bool exists = false;
    TzSecUsersPreviliges flags;
    QList<TzSecUsersFormPreviliges> screens;

    bool has(const QString &screenKey, const QString &action) const;
    // Whether any of the screens grants the action.
    bool hasAny(const QStringList &screenKeys, const QString &action) const;
};

UserRights ReadUserRights(db::Connection &connection, int userId);

// The user's rights as last read for any session, kept until a commit of this process writes the
// accounts or the screens' rights (TableCommits.h), then read again on the connection that
// reader gives: most calls that write would otherwise read them every time.
std::shared_ptr<const UserRights> KeptUserRights(int userId, const std::function<db::Connection &()> &reader);

// The refusal of a task for want of a right, English then its Arabic twin on the next line:
// "No permission to <task>: it needs the right "Edit" of Delivery_Order." The task comes in
// both languages; screens are named by their keys, several joined by " or ".
QString NoPermissionText(const QString &taskE, const QString &taskA, const QStringList &screenKeys,
                         const QString &action);
// The same for a task that only an account with the right to edit permissions may do.
QString AdministratorsOnlyText(const QString &taskE, const QString &taskA);

// Writes the refusal to the server's log with the user it was given to (its English line only).
void LogRefusal(int userId, const QString &text);
