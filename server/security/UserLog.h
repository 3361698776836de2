#pragma once

#include <QDateTime>
#include <QString>

class Tx11AdoConnection;

// The security log (secLog): what happened to an account, dated by the server.

// Writes a row for the account with the date (yyyymmdd) and time of day (hhmmss) of the moment,
// the operation as Sec_ID and the remarks cut to the column's 100 characters; every value is
// bound. The account's rows are keyed by the second: when its second is taken, the row goes to
// the next free one (at most a minute on), so that no row is lost and they keep their order. A
// failure is written to the server log and never thrown: an operation does
// not fail because its log row could not be written.
void WriteUserLog(Tx11AdoConnection &Connection, int UserID, int Operation, const QString &Remarks,
                  const QDateTime &at = QDateTime::currentDateTime());
