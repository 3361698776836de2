#pragma once

#include <QString>

class RemoteSession;
class Tx11AdoConnection;

// The answer to a call of a session that has not logged in, unless the method allows it.
inline constexpr const char *NotLoggedInText = "Not logged in.";

// The dispatcher's gate: throws AppError(NotLoggedInText) for a call of a session without a
// logged-in user, unless the method allows an anonymous session (MethodNeed::noLogin).
void RefuseAnonymousCall(const RemoteSession &session, bool methodAllowsAnonymous);

// The answer to a call of a session whose account may no longer log in.
inline constexpr const char *AccountGoneText =
    "The account of this session no longer exists or may no longer log in; the session has ended.";

// Ends the login of a session whose account was deleted, made a group or left without a
// password since it logged in, and throws AppError(AccountGoneText): rights taken away end the
// sessions that hold them at their next call. The account is read again only after the
// accounts may have changed (a write of this process, or another file) or the session logged in
// again. The dispatch calls it before every method that needs a login.
void EndSessionOfLostAccount(RemoteSession &session, Tx11AdoConnection &database);
