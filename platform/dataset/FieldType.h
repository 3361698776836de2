#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// The types a dataset column can have. Each keeps its value in one canonical QVariant type:
// the integer family as qlonglong, Float as double, Money as Money, String and Memo as
// QString, Boolean as bool, DateTime as QDateTime, Blob as QByteArray. Null is an invalid
// QVariant.
enum class FieldType { Integer, SmallInt, LargeInt, Float, Money, String, Memo, Boolean, DateTime, Blob };

// The type's name in data packets ("integer", "smallint", ...), and its reverse.
QString FieldTypeName(FieldType type);
std::optional<FieldType> FieldTypeFromName(const QString &name);

bool IsIntegerFieldType(FieldType type);
bool IsNumericFieldType(FieldType type);
bool IsTextFieldType(FieldType type);

// The value in the type's canonical form, converted where the conversion loses nothing that
// matters: numbers between numeric types (a float into money rounds to four decimals, into
// an integer only when whole), number texts into numbers, "True"/"False" and numbers into
// Boolean, numbers and Booleans into text. Throws AppError for anything else and for an
// integer outside its type's range. Null stays null.
QVariant ConvertFieldValue(FieldType type, const QVariant &value);

// Both null, or both set and equal.
bool SameFieldValue(const QVariant &a, const QVariant &b);
