#pragma once

#include <QString>

class RemoteSession;
class Tx11AdoConnection;

// The dispatcher's gate: refuses with NotLoggedInRefusal() a call of a session without a
// logged-in user, unless the method allows an anonymous session (MethodNeed::noLogin).
void RefuseAnonymousCall(const RemoteSession &session, bool methodAllowsAnonymous);

// Ends the login of a session whose account was deleted, made a group, left without a
// password or expired (AccountExpiry.h) since it logged in, and throws AppError(AccountGoneText()):
// rights taken away end the sessions that hold them at their next call. The account is read
// again only after the accounts may have changed (a write of this process, or another file), on
// a new day (today, yyyymmdd, the server's date) or when the session logged in again. The
// dispatch calls it before every method that needs a login.
void EndSessionOfLostAccount(RemoteSession &session, Tx11AdoConnection &database, int today);
