#pragma once

namespace db {
class Connection;
}

// Gives every table the two triggers (before an insert and before an update of the checked
// columns) that refuse a row its columns cannot hold as the system reads them:
// - an integer key column holds the numbers of its declared type (NextNumber.h), so a number
//   taken as the largest plus one never wraps or outgrows its column;
// - every money column (REAL) holds amounts of at most four decimals; an amount that a person
//   enters lies from 0 to LargestAmount, a sum that the database keeps (the ledgers, a centre's
//   balance, an order's paid total) within LargestTotal either side of zero (MoneyBounds.h);
// - a Text column holds at most LongestMemoText characters, and a text or blob in any other
//   column of numbers at most LongestNumberText (TextBounds.h), so that no row carries more
//   than a person can type (a VarChar(n) column has its n in its table's CHECK). Their
//   refusals say so in English and, on the next line, in Arabic.
// They hold for every writer: the server's own statements, client statements and deltas. A
// trigger already in place with the same text stays; one with another text is replaced.
// Throws DbError.
void InstallStoredBounds(db::Connection &connection);
