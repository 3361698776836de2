#pragma once

#include <QString>

// What the administrators are told of a database that the server's daily check found damaged
// (it fails its check, and no backup is made while it stays so), with the user's guide's steps
// to restore the last backup. The server's window shows it in both languages, the client at an
// administrator's login in its own.

// The notice's title.
QString DatabaseDamageTitle(bool arabic);
// foundWhen: when the check found the damage, as the reader's dates show it; findings: what the
// check found, in the database engine's (English) words.
QString DatabaseDamageNotice(bool arabic, const QString &foundWhen, const QString &findings);
