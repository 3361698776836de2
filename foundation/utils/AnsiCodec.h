#pragma once

#include <QByteArray>
#include <QString>

// The "ANSI code page" of the programs: Windows-1256 (Arabic). Every conversion
// between text and single-byte form (ini and log files, wire arguments, Base64 of texts)
// goes through these two functions so that all callers agree on every byte.
namespace AnsiCodec {

// A character that Windows-1256 cannot hold becomes "?".
QByteArray fromUnicode(const QString &text);
QString toUnicode(const QByteArray &bytes);

} // namespace AnsiCodec
