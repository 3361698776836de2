#pragma once

#include "foundation/common/ScreenPermissions.h"
#include "foundation/vocabulary/RemoteMethods.h"
#include "platform/remote/RemoteDispatcher.h"
#include "server/security/LoginThrottle.h"
#include "server/security/MethodNeed.h"
#include "server/security/OperationSecurity.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class Tx11AdoConnection;

// The security methods of one client session: login, the permission texts of an account, the
// rewriting of an account's rights, name and deletion checks, the user log and passwords.
//
// Text arguments keep their wire forms (plain, or UL: ANSI, URL-encoded, letter pairs); each
// method decodes its own. Names and passwords are bound as statement values. The methods that
// change accounts, rights or the user log need administration rights (UserSecurityMethods),
// which the dispatch checks against what the session's user holds in the database before the
// method runs; the rights written in the texts a client sends grant nothing. A new account and
// another account's password are the methods' own rules.
class TUserSecurity : public RemoteObject
{
public:
    TUserSecurity(Tx11AdoConnection &conn, RemoteSession &session, std::shared_ptr<LoginThrottle> throttle);

    QString ErrorMessage() const { return ErrorMsg; }
    // True when a user (never a group) of that name, not expired, has a stored hash that the
    // password matches. Changes no session; failed attempts count as failed logins.
    bool IsAccountValid(const QString &pUserName, const QString &pPassword);
    // True when no other account, user or group, holds the name; false for a name holding "|"
    // and when the check fails.
    bool IsUserNameValid(int pUser_Id, const QString &pUserName);
    // The account text and the screens text, plain; both empty for an unknown name.
    void GetAccountInfo(const QString &pUserName, QString &UserGrPerm, QString &UserScrPerm);
    // As GetAccountInfo by id, with Parent_ID written as 0, both texts in the UL form.
    void GetUserInfo(int pUserID, QString &UserGrPerm, QString &UserScrPerm);
    // Rewrites the account's name and rights and, unless the screens text is blank, its
    // screen rows, all in one transaction. False when anything fails, nothing then changed.
    bool UpdateAccountInfo(int pUser_Id, const QString &pUserPrvillage, const QString &UserScrPerm);
    bool CanDeleteUser(int User_Id, bool IsRoot);
    // Deletes the user's log rows dated from pDateStart to pDateEnd, both included.
    bool CLearUserLog(int pUser_Id, int pDateStart, int pDateEnd);
    // Binds the session to the account on success and leaves it anonymous otherwise; the
    // right password of an account whose expiry date has passed fails the call with
    // AccountExpiredText. Every attempt writes a row to the user log: under the user of the
    // name, or under account 0 when no user holds it, with a text that names the outcome and
    // the peer. Before the database is open (the first moments of a start) it fails with a
    // text, in both languages, that says the server is starting.
    bool Login_User(const QString &pUserName, const QString &pPassword);
    void GetUserMainPerm(int pUser_Id, int &pFeatures);
    bool CopyUserPermitions(int pSourceUser_ID, int pDestUser_ID);
    // Gives every user of the group the Features value, or the group's own when it is 0.
    bool OverrideChildrenPremissions(int pParent_Id, int pFeatures);
    // Stores a new hash of the password (UL form) for the account. Allowed for the session's
    // own account and to users who may edit permissions.
    bool SetUserPassword(int pUser_Id, const QString &pPassword);
    // The damage that the daily check found in the database (DatabaseDamage.h), told to
    // the administrators at their login: what the check found, and in FoundDate the day
    // (yyyymmdd). Empty, and 0, when the last check passed or none ran, and for a session whose
    // user may not edit permissions.
    QString DatabaseDamage(int &FoundDate);

private:
    using Right = bool TzSecUsersPreviliges::*;

    // What a login check found: the user of the name (0 when no user holds it), whether the
    // password matched its hash and the account may log in, the expiry date of an account that
    // the right password found expired, and the user log's text of the outcome.
    struct LoginCheck
    {
        int accountId = 0;
        bool verified = false;
        int expiredOn = 0;
        // The row of the user log; none for a refusal that the log leaves out.
        QString remarks;
    };
    // Checks the name and password; the throttle counts the attempt either way.
    LoginCheck checkLogin(const QString &userName, const QString &password);
    // Throws AppError unless the session's user holds every one of the rights.
    void requireRights(std::initializer_list<Right> rights);
    void accountTexts(const QString &condition, const QVariant &key, bool withGroup, QString &userText,
                      QString &screensText);
    bool accountExists(int userId);

    Tx11AdoConnection &m_conn;
    RemoteSession &m_session;
    std::shared_ptr<LoginThrottle> m_throttle;
    TOperationSecurity UserSec;
    QString ErrorMsg;
};

struct RemoteMethodEntry {
    RemoteMethodSignature method;
    MethodNeed need;
    RemoteDispatcher::Handler handler;
};

// Makes each session's instance over the shared connection; failed logins are counted across
// all the sessions of one factory.
RemoteDispatcher::ObjectFactory UserSecurityFactory(Tx11AdoConnection &conn, LoginLimits limits = {});
// The remote methods of TUserSecurity, in the order of the class.
QList<RemoteMethodEntry> UserSecurityMethods();

// Adds the class with its methods to the server's dispatch table (ServerMethodTable, which
// checks each method's need).
template <class Table>
void registerUserSecurity(Table &table, Tx11AdoConnection &conn, LoginLimits limits = {})
{
    table.addClass(UserSecurityCalls::Class, UserSecurityFactory(conn, limits));
    for (RemoteMethodEntry &entry : UserSecurityMethods())
        table.addMethod(entry.method, std::move(entry.need), std::move(entry.handler));
}
