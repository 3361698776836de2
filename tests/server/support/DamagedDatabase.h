#pragma once

#include <QString>

// Damage to a closed database file, as a failing disk does it; the server still opens the file
// and serves it.

// Flips one bit of one byte in the page-type byte of an index's root page (Orders_Key_6, the
// orders by delivery date, which nothing reads at a start or a login). PRAGMA quick_check finds
// the page damaged.
void DamageAnIndexPage(const QString &databaseFile);

// Flips the lowest bit of the first key column's last byte in the first entry of the index's
// first leaf page whose first column is an integer stored in bytes: the entry no longer matches
// its row. The page stays well formed, so PRAGMA quick_check answers ok; only a check that
// compares the index with its table finds it.
void FlipAnIndexKeyByte(const QString &databaseFile, const QString &indexName);

// Sets the first cell pointer of the index's first leaf page beyond the page's end, which
// PRAGMA quick_check reports. The index must hold an entry.
void PointAnIndexCellOutOfRange(const QString &databaseFile, const QString &indexName);
