#pragma once

#include "foundation/common/ScreenPermissions.h"
#include "platform/db/ClientWriteCheck.h"
#include "server/security/UserRights.h"

#include <QMap>
#include <QVariantList>

#include <functional>
#include <memory>

#include <optional>
#include <vector>

// What a session's client statements and deltas may write in the security tables and among the
// server's settings, decided row by row from what a statement changed and from the rights that
// the session's user holds in the database at that moment:
// - an account (secUsers) is added only by the account methods, and its password only by the
//   password method; its id never changes;
// - the name, group, phone and e-mail of a group need the right to add and edit groups, those of
//   a user the right to add and edit users; making a user a group or a group a user, and the
//   features and expiry columns, need the right to edit permissions;
// - deleting a group or a user needs the right to delete groups or users;
// - screen rights (secUsersList) need the right to edit permissions, except the rows that go
//   with an account deleted by the same statement;
// - no change may leave no account that can edit permissions and log in (Administrators.h);
// - Settings rows are written only as the screens write them (ClientSettings.h): the setup
//   data's rows, shared or the user's own, never rows 2 to 6 (storage and backup) nor another
//   user's.
// Before any of that, every client statement is checked table by table against the screens'
// rights (TableWriters.h): inserting needs "Add", updating "Edit" and deleting "Delete" of a
// screen that writes the table; reading the user log needs the right to view it.
// The same rules serve the call's methods: the user's rights are taken once per call, at their
// first use (a call that writes in the shared batch takes them before its write turn), as last
// read for the user (KeptUserRights) unless the accounts or the screens' rights were written
// since. Inside an open transaction they are read on the thread's other connection
// (OutsideTransaction), so that they never pin the transaction's snapshot before its first write.
class SessionWriteRules : public db::ClientWriteCheck
{
public:
    using OutsideTransaction = std::function<std::shared_ptr<db::Connection>()>;

    explicit SessionWriteRules(std::optional<int> sessionUser, OutsideTransaction outsideTransaction = {})
        : m_sessionUser(sessionUser), m_outsideTransaction(std::move(outsideTransaction))
    {
    }

    // The rules of the call that this thread serves; null outside a served call.
    static SessionWriteRules *current();

    std::optional<int> sessionUser() const { return m_sessionUser; }
    // The session user's rights as the database holds them at this call.
    const UserRights &rights(db::Connection &connection);
    // Throws the refusal, logged with the user, unless the user holds the action's right of one
    // of the screens.
    void requireScreenRight(db::Connection &connection, const QStringList &screenKeys, const QString &action,
                            const QString &taskE, const QString &taskA);
    // Throws the refusal, logged with the user, unless the user may edit permissions.
    void requireAdministrator(db::Connection &connection, const QString &taskE, const QString &taskA);

    void checkAccess(db::Connection &connection, const db::TableAccesses &accesses) override;
    bool watches(const QString &table) const override;
    void before(db::Connection &connection, const QStringList &tables) override;
    void after(db::Connection &connection) override;

    struct Table;
    using Rows = QMap<QString, QVariantList>;

private:
    struct Snapshot {
        const Table *table;
        Rows rows;
    };
    using Right = bool TzSecUsersPreviliges::*;

    // The task is named in English and in Arabic ("edit account 5").
    void require(Right right, const QString &taskE, const QString &taskA) const;
    void checkAccount(const QVariantList &before, const QVariantList &after) const;
    void checkSetting(db::Connection &connection, const QVariantList &before, const QVariantList &after);

    [[noreturn]] void refuse(const QString &text) const;

    std::optional<int> m_sessionUser;
    OutsideTransaction m_outsideTransaction;
    std::shared_ptr<const UserRights> m_userRights;
    TzSecUsersPreviliges m_rights;
    std::vector<Snapshot> m_snapshots;
    bool m_countsAdministrators = false;
    int m_administrators = 0;
};
