#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

namespace db {

// An INSERT, REPLACE, UPDATE or DELETE (and, where asked, a SELECT) with its integer and string
// literals taken out: the text with ?1, ?2, ... where they stood, and their values in that order.
// Clients write their values into the text, so every write and every lookup comes as a text of
// its own; with the values taken out, the texts of one shape share one prepared statement, which
// the engine compiles once instead of at every call.
//
// A literal stands for the same value as a parameter bound to it: an integer that fits 64 bits
// binds as that integer, a string as its text, neither with an affinity or a collation. Texts
// where the two could differ, or where a parameter may not stand, are left as they are (none is
// answered): any other statement, texts that hold parameters, ORDER BY and GROUP BY (an integer
// there names a result column), CAST (a type's size), window functions, blob and other numeric
// literals, or more text after the statement. A text that the engine then refuses with
// parameters (a literal used as a name) is prepared as it came.
struct ClientLiterals {
    QString text;
    QVariantList values;
};

// Which statements may lose their literals. A literal in a query's select list names its column
// by its text ("5", not "?1"), so queries qualify only where the caller reads the answer by
// position and never by a column's name (the one-value lookups).
enum class LiteralStatements { Writes, WritesAndQueries };

std::optional<ClientLiterals> TakeOutLiterals(const QString &sql,
                                              LiteralStatements statements = LiteralStatements::Writes);

} // namespace db
