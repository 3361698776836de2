#pragma once

struct sqlite3;

namespace db {

class Connection;

// Name of the collation that every text column of the schema declares.
inline constexpr const char *ArabicCollationName = "ARABIC_CI_AI";

// Registers on the connection the collation ARABIC_CI_AI and a like() (two- and
// three-argument forms) that compare texts the same way:
//  - letter case, Latin accents and every other combining mark are ignored;
//  - Arabic harakat, the superscript alef and tatweel are ignored; hamza and madda are marks,
//    so the alef forms (including alef wasla) fold to the bare alef and the hamza seats
//    fold to waw and yeh;
//  - compatibility forms fold to their letters (ligatures, presentation forms, full width)
//    and every decimal digit equals its ASCII digit;
//  - ta marbuta, heh, alef maqsura and yeh stay distinct letters;
//  - trailing blanks are ignored by the collation and, in LIKE, in the matched value only
//    (a pattern's own trailing blanks must be there).
// The order is the language-neutral Unicode order at primary strength.
// A comparison takes time linear in the two texts; the engine makes many in one step (a sort), so
// the collation looks at the bounds of the statement every so many bytes compared and answers at
// once where the connection lets it (Connection::cutComparison). like() looks at them inside its
// matching (FunctionBound.h), whose time can grow with the pattern's length times the value's.
// Throws DbError when the engine refuses a registration.
void registerArabicText(Connection &connection);

// Registers in place of the collation the same order computed by ICU alone, without the fold
// table: the reference that tests and benchmarks hold the table to.
void registerIcuArabicCollation(sqlite3 *handle);

} // namespace db
