#pragma once

#include <QString>
#include <QVariant>

// Value lookups of the oldest library generation. They ran SQL on a database connection of
// the program's own that no program of this system assigns, so every call ends with the
// AppError "Database not specified."; no SQL is built from the arguments.
QVariant SelectValue(const QString &table, const QString &expression, const QString &criteria);
QVariant SumValue(const QString &table, const QString &field, const QString &criteria);
