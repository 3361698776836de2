#pragma once

#include <QString>

// Flips one bit of one byte in a closed database file, as a failing disk does: the page-type byte
// of an index's root page (Orders_Key_6, the orders by delivery date, which nothing reads at a
// start or a login). The server still opens the file, serves it and writes to its other tables;
// PRAGMA quick_check finds the page damaged.
void DamageAnIndexPage(const QString &databaseFile);
