#pragma once

class DataSet;

// The values of a row's fields as the order screens and prints read them: a null number is 0,
// a null bit is false.
int IntOf(const DataSet &row, const char *name);
bool BitOf(const DataSet &row, const char *name);
