#pragma once

#include "tests/server/support/ServerProcess.h"

#include <QString>

#include <functional>

// The calls that once filled the server's log with texts that a caller chose. Each runs until
// `more` (asked with the calls made so far, before each) answers false, and answers how many
// calls were made; a call that the server refuses or a connection that it drops counts, and the
// flood goes on over a new connection.
using MoreCalls = std::function<bool(int callsSoFar)>;

// Login_User with a name of the length and a wrong password, anonymous, on the connections at
// once over TCP.
int FloodLogins(const ServerProcess &server, int connections, int nameLength, const MoreCalls &more);

// The method of TMethodAdmin that takes a provider's name first, plainly (CloseProvider,
// SetProviderSQL), on a provider that the session does not have, named with a text of the
// length: the user's calls over one TCP connection.
int FloodUnknownProvider(const ServerProcess &server, const QString &method, const QString &user,
                         const QString &password, int nameLength, const MoreCalls &more);

// What the server's log takes: the bytes of the file and of its older part, and its longest
// line with its line end.
struct LogFigures {
    qint64 bytes = 0;
    qint64 longestLine = 0;
};
LogFigures ReadLogFigures(const ServerProcess &server);
