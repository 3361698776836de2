#pragma once

namespace db {

class Connection;

// Registers on the connection, in place of the engine's own, the text functions that a client
// may call (clientpolicy::allowedFunctions()) whose work the engine lets grow with the product of
// their arguments' lengths, with the engine's answers: instr(X,Y), replace(X,Y,Z), trim, ltrim and
// rtrim of one or two arguments, and glob(P,X). The engine's own try one text at every position of
// the other within one of its steps, where no bound of the statement is looked at: trim() of
// 200,000 characters by a set of 20,000 ran 19 s, glob() of a stretch of 20,000 characters over
// 200,000 ran 5 s, instr() and replace() of 300,000 over 1,000,000 3.5 s.
//
// replace() searches in time linear in its arguments, and so do instr() and trim() for texts of
// UTF-8; where bytes that are not UTF-8 make them more work, and in glob() always, they look at
// the statement's bounds inside their loops (FunctionBound.h). Throws DbError when the engine
// refuses a registration.
void registerTextFunctions(Connection &connection);

} // namespace db
