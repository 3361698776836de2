#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

namespace db {

// A client's INSERT, REPLACE, UPDATE or DELETE with its integer and string literals taken out:
// the text with ?1, ?2, ... where they stood, and their values in that order. Clients write
// their values into the text, so every write comes as a text of its own; with the values taken
// out, the writes of one shape share one prepared statement, whose triggers the engine compiles
// once instead of at every call.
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

std::optional<ClientLiterals> TakeOutLiterals(const QString &sql);

} // namespace db
