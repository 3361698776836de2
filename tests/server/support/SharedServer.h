#pragma once

#include "tests/server/support/ServerProcess.h"

// The test program's one DravenorSvr, for fixtures whose tests only call it: a server started
// for every test cost most of the suite's time. It starts at the first Fresh() and stops when the
// program's tests end.
namespace SharedServer {

// The running server on a database just like a new one: the template written into its file. It
// starts anew on that database when the test before left what a new database does not undo: the
// server stopped, started again on other settings (Restart), or counting failed logins from
// 127.0.0.1 against the next test's logins.
ServerProcess &Fresh();

// Stops the server and starts it again on the same database, which makes it read its settings
// anew; the sessions made before are gone.
void Restart();

} // namespace SharedServer
