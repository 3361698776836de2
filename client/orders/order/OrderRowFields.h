#pragma once

#include <QString>

class DataSet;

// The values of a row's fields as the order screens and prints read them: a null number is 0,
// a null bit is false, a null text is empty.
int IntOf(const DataSet &row, const char *name);
bool BitOf(const DataSet &row, const char *name);
QString TextOf(const DataSet &row, const char *name);
