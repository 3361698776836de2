#pragma once

namespace db {

class Connection;

// The engine's printf() and format() repeat a %c one character at a time for as many times as
// its precision asks, whatever the bound on a value's length: printf('%.*c', 2147483647, 'x')
// ran 12 s in one call, past every bound, to answer NULL. The server's own answer as the engine's
// do, by the engine's own function on a connection of the thread's own: a repeat that passes the
// bound on a value's length (which makes the answer NULL in any case) is asked for just past the
// bound, and each call looks at the statement's bounds before it begins (FunctionBound.h), since
// a row may be made of thousands of calls.
void registerPrintfFunctions(Connection &connection);

} // namespace db
