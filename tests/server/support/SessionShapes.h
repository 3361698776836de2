#pragma once

#include "tests/server/support/AdminClient.h"

#include <QString>

// The shapes of calls with which a user without rights once made the server keep hundreds of
// megabytes: long texts, sessions full of providers and statements, answers of many empty rows.
// The served tests and the bench of the sessions' memory send them.
namespace SessionShapes {

// A query's text of exactly that many characters, which reads one row; the tag makes texts of one
// length differ.
QString QueryOfLength(qsizetype characters, int tag = 0);

// Sends SetProviderSQLEncr with provider names of 14,000,000 characters, then with statements of
// 3,000,000 characters: answers how many of the calls were refused for an argument past its bound,
// and the first other error of a call in otherError when one is given.
int SendLongTexts(AdminClient &client, int names, int statements, QString *otherError = nullptr);

// Gives the session providers of the longest statement a provider takes until one is refused, then
// runs 64 statements of that length through one of them: answers the number of providers the
// session kept, and the refusal of the next in refusal.
int FillSession(AdminClient &client, QString &refusal);

// A query of that many rows, each an empty text.
QString EmptyRows(int rows);

} // namespace SessionShapes
