#pragma once

#include <QString>

// How much of a text that a caller chose (a name, a statement, a value, a field of a message) a
// log line or a refusal carries: the rest of it costs the log and the answer nothing.
constexpr int CallerTextLength = 200;

// The text whole when it is short, otherwise its first CallerTextLength characters and its
// length: "abc... (30000 characters)".
QString CallerText(const QString &text);

// The text whole up to the length, otherwise its first characters up to the length and its own
// length noted, which takes at most LengthNoteRoom more. A character of two code units is kept
// whole or left out.
QString Shortened(const QString &text, qsizetype length);
constexpr int LengthNoteRoom = 40;
