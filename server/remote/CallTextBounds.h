#pragma once

#include "platform/db/ClientPolicy.h"

#include <QList>
#include <QString>

// The longest texts that callers send, in characters as they travel, held to them while a call's
// message is decoded and before the text itself is (RemoteWire::decodeCall): a longer one is
// refused in English and Arabic, the call is not run, and the session goes on. Every text argument
// of every method takes at most a line, the arguments that carry SQL a statement's text in its
// widest form, and a dataset's changes more. A text that a method keeps or runs is held to its own
// bound where it is decoded (db::clientpolicy::StatementTextCharacters, LongestProviderName).
namespace CallTextBounds {

// Names, remarks and the lists that the saves and the account screen send: the longest a screen
// sends is the rights of every screen (5,912 characters), the longest a save may send the teeth's
// remarks, 32 times 100 Arabic characters percent-encoded (19,300).
inline constexpr qsizetype Line = 64 * 1024;
// A statement's text, criteria, a field's expression or a table's join, in the widest of the forms
// they travel in: URL-encoded, then letter pairs, six characters for each Arabic one.
inline constexpr qsizetype Sql = 6 * db::clientpolicy::StatementTextCharacters;
// A dataset's changes (JSON): the screens' saves send some hundreds of characters a row.
inline constexpr qsizetype Changes = 1024 * 1024;

// An argument that takes more than a line: its method ("Class.Method"), its position from 0.
struct WideArgument {
    const char *call;
    int argument;
    qsizetype bound;
};
const QList<WideArgument> &WideArguments();

// The bound of the text argument at the position of the method.
qsizetype Of(const QString &qualifiedName, int argument);

} // namespace CallTextBounds
