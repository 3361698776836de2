#pragma once

#include <QString>

// A text that the server sends to a user. The server does not know the language of the client
// that reads it, so it says it in English and, on the next line, in Arabic; the client's box lays
// each line out in its own direction. Every such text is joined here, in this one form.
QString InBothLanguages(const QString &english, const QString &arabic);
