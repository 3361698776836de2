#pragma once

#include <QString>

class RemoteSession;
class Tx11AdoConnection;
struct RemoteCall;

// The answer to every call of a session that has not logged in, except those below.
inline constexpr const char *NotLoggedInText = "Not logged in.";

// The calls that an anonymous session may make: the version, the login and the error texts.
bool IsAnonymousCall(const QString &className, const QString &methodName);

// The dispatcher's gate: throws AppError(NotLoggedInText) for any other call of a session
// without a logged-in user.
void RefuseAnonymousCall(const RemoteSession &session, const RemoteCall &call);

// The answer to a call of a session whose account may no longer log in.
inline constexpr const char *AccountGoneText =
    "The account of this session no longer exists or may no longer log in; the session has ended.";

// Ends the login of a session whose account was deleted, made a group, left without a
// password or expired (AccountExpiry.h) since it logged in, and throws AppError(AccountGoneText):
// rights taken away end the sessions that hold them at their next call. The calls that an
// anonymous session may make are let through. The account is read again only after the
// accounts may have changed (a write of this process, or another file), on a new day (today,
// yyyymmdd, the server's date) or when the session logged in again.
void EndSessionOfLostAccount(RemoteSession &session, const QString &className, const QString &methodName,
                             Tx11AdoConnection &database, int today);
