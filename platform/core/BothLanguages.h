#pragma once

#include <QString>

#include <exception>

// A text that the server sends to a user. The server does not know the language of the client
// that reads it, so it says it in English and, on the next line, in Arabic; the client's box lays
// each line out in its own direction. Every such text is joined here, in this one form.
QString InBothLanguages(const QString &english, const QString &arabic);

// The lines of a text joined by InBothLanguages, so that a text built around another (a reason in
// parentheses, a failure after a colon) keeps each language on its own line. A text of one line
// is its own English line and its own Arabic line.
QString EnglishLineOf(const QString &text);
QString ArabicLineOf(const QString &text);
// Whether the text was joined by InBothLanguages (it holds a line after its English one).
bool HoldsBothLanguages(const QString &text);

// The text of any exception as the server sends it to a client: an AppError that keeps its Arabic
// text apart (a failure of the database engine, a value that cannot be read) joined with it, any
// other as ExceptionText gives it.
QString SentText(const std::exception &error);
