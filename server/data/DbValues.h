#pragma once

#include <QString>
#include <QVariant>

namespace db {
class Statement;
}

// A column's value as the data layer hands it on: a column declared "Bit" as a Boolean,
// every other value by its stored type (qint64, double, QString, QByteArray or null).
QVariant ColumnValue(const db::Statement &statement, int column);

// A value as text: Booleans "True"/"False", floating
// point numbers rounded to four decimals without trailing zeros and with ".", null as "".
QString DbValueText(const QVariant &value);
