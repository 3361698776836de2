#pragma once

#include <QString>

class RemoteSession;
struct RemoteCall;

// The answer to every call of a session that has not logged in, except those below.
inline constexpr const char *NotLoggedInText = "Not logged in.";

// The calls that an anonymous session may make: the version, the login and the error texts.
bool IsAnonymousCall(const QString &className, const QString &methodName);

// The dispatcher's gate: throws AppError(NotLoggedInText) for any other call of a session
// without a logged-in user.
void RefuseAnonymousCall(const RemoteSession &session, const RemoteCall &call);
