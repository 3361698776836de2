/*
 * Turns values of any supported QVariant type into the canonical form of a field type, and maps
 * field types to and from their packet names. ConvertFieldValue lets null through unchanged, then
 * picks one helper per type family; each helper accepts a fixed set of source types and sends
 * everything else to notConvertible, which throws AppError naming the value and the target type.
 * Integral sources bound for integer or money fields go through toInteger first, and integer
 * results are then checked against the width of their type.
 */
#include "platform/dataset/FieldType.h"

#include "platform/core/Errors.h"
#include "platform/core/Money.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <array>
#include <cmath>
#include <limits>

namespace {

struct TypeName
{
    FieldType type;
    const char *name;
};

// FieldTypeName and FieldTypeFromName both scan this table, so each name here is both what is
// written and the only spelling that is read back.
constexpr std::array<TypeName, 10> TypeNames{{
    {FieldType::Integer, "integer"},
    {FieldType::SmallInt, "smallint"},
    {FieldType::LargeInt, "largeint"},
    {FieldType::Float, "float"},
    {FieldType::Money, "money"},
    {FieldType::String, "string"},
    {FieldType::Memo, "memo"},
    {FieldType::Boolean, "boolean"},
    {FieldType::DateTime, "datetime"},
    {FieldType::Blob, "blob"},
}};

// Being [[noreturn]] lets the helpers end a branch with this call without returning a value.
[[noreturn]] void notConvertible(const QVariant &value, FieldType type)
{
    throw AppError(QStringLiteral("'%1' cannot be converted to %2.").arg(value.toString(), FieldTypeName(type)));
}

// Money has no built-in type id, so it is recognized by its metatype instead of the typeId
// switches used elsewhere.
bool isMoney(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Money>();
}

// Bool is not listed, so toInteger, toFloat and toMoney refuse a bool; only toBoolean and toText
// accept one.
bool isIntegral(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// Unsigned 64-bit values are checked first because toLongLong would wrap anything above the qint64
// maximum into a negative number. Doubles must be finite, whole and of magnitude below 2^63 (the
// literal), so 3.0 gives 3 while 3.5 is refused. Strings are trimmed first, so " 42 " gives 42,
// but "4.0" is refused because toLongLong reads no decimal point.
qint64 toInteger(const QVariant &value, FieldType type)
{
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong) {
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            notConvertible(value, type);
        return qint64(value.toULongLong());
    }
    if (isIntegral(value))
        return value.toLongLong();
    if (isFloating(value)) {
        const double d = value.toDouble();
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 9223372036854775808.0)
            notConvertible(value, type);
        return qint64(d);
    }
    // Only whole amounts convert: any remainder of the units against Money::Scale is refused.
    if (isMoney(value)) {
        const Money m = value.value<Money>();
        if (m.units() % Money::Scale != 0)
            notConvertible(value, type);
        return m.units() / Money::Scale;
    }
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            notConvertible(value, type);
        return n;
    }
    notConvertible(value, type);
}

// LargeInt keeps the full qint64 range. For example, 40000 into a SmallInt throws "40000 is
// outside the range -32768 to 32767.". Every width is returned as qlonglong.
QVariant checkedInteger(const QVariant &value, FieldType type)
{
    const qint64 n = toInteger(value, type);
    qint64 low = std::numeric_limits<qint64>::min();
    qint64 high = std::numeric_limits<qint64>::max();
    if (type == FieldType::SmallInt) {
        low = std::numeric_limits<qint16>::min();
        high = std::numeric_limits<qint16>::max();
    } else if (type == FieldType::Integer) {
        low = std::numeric_limits<qint32>::min();
        high = std::numeric_limits<qint32>::max();
    }
    if (n < low || n > high)
        throw AppError(QStringLiteral("%1 is outside the range %2 to %3.").arg(n).arg(low).arg(high));
    return QVariant(qlonglong(n));
}

// Strings are read with the C locale, so '.' is the decimal separator on every machine. The final
// check refuses non-finite results from any source.
QVariant toFloat(const QVariant &value)
{
    double d = 0;
    if (isIntegral(value) || isFloating(value)) {
        d = value.toDouble();
    } else if (isMoney(value)) {
        d = value.value<Money>().toDouble();
    } else if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        d = QLocale::c().toDouble(value.toString().trimmed(), &ok);
        if (!ok)
            notConvertible(value, FieldType::Float);
    } else {
        notConvertible(value, FieldType::Float);
    }
    if (!std::isfinite(d))
        notConvertible(value, FieldType::Float);
    return QVariant(d);
}

// Integral sources go through toInteger, so an unsigned value above the qint64 maximum is refused
// here too. Doubles and strings are left to Money's own factories.
QVariant toMoney(const QVariant &value)
{
    if (isMoney(value))
        return value;
    if (isIntegral(value))
        return QVariant::fromValue(Money::fromInteger(toInteger(value, FieldType::Money)));
    if (isFloating(value))
        return QVariant::fromValue(Money::fromDouble(value.toDouble()));
    if (value.typeId() == QMetaType::QString)
        return QVariant::fromValue(Money::fromString(value.toString()));
    notConvertible(value, FieldType::Money);
}

// Doubles are written with 15 significant digits in the C locale, so 0.1 becomes "0.1" rather than
// its longer binary expansion. Booleans use the same words toBoolean reads back.
QVariant toText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return value;
    if (value.typeId() == QMetaType::Bool)
        return QVariant(value.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
    if (isIntegral(value))
        return QVariant(value.toString());
    if (isFloating(value))
        return QVariant(QLocale::c().toString(value.toDouble(), 'g', 15));
    if (isMoney(value))
        return QVariant(value.value<Money>().toString());
    notConvertible(value, FieldType::String);
}

// Text must be exactly "True" or "False" in any case after trimming; "1" or "yes" as text are
// refused. Any non-zero integer is true. Doubles are refused.
QVariant toBoolean(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value;
    if (isIntegral(value))
        return QVariant(value.toLongLong() != 0);
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return QVariant(true);
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return QVariant(false);
    }
    notConvertible(value, FieldType::Boolean);
}

// A QDate becomes midnight of that day. Strings must be ISO 8601, with or without milliseconds.
// Any other source type leaves the result invalid and is refused. setTimeSpec changes only the
// label and keeps the date and clock fields as they are.
QVariant toDateTime(const QVariant &value)
{
    QDateTime result;
    if (value.typeId() == QMetaType::QDateTime)
        result = value.toDateTime();
    else if (value.typeId() == QMetaType::QDate)
        result = QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
    else if (value.typeId() == QMetaType::QString)
        result = QDateTime::fromString(value.toString().trimmed(), Qt::ISODateWithMs);
    if (!result.isValid())
        notConvertible(value, FieldType::DateTime);
    // Date-times are kept without a zone: the same wall-clock reading on every machine.
    result.setTimeSpec(Qt::UTC);
    return QVariant(result);
}

} // namespace

// Gives an empty string for a type not in the table.
QString FieldTypeName(FieldType type)
{
    for (const TypeName &entry : TypeNames) {
        if (entry.type == type)
            return QString::fromLatin1(entry.name);
    }
    return QString();
}

// The comparison is case-sensitive, so "Integer" is not found.
std::optional<FieldType> FieldTypeFromName(const QString &name)
{
    for (const TypeName &entry : TypeNames) {
        if (name == QLatin1String(entry.name))
            return entry.type;
    }
    return std::nullopt;
}

bool IsIntegerFieldType(FieldType type)
{
    return type == FieldType::Integer || type == FieldType::SmallInt || type == FieldType::LargeInt;
}

bool IsNumericFieldType(FieldType type)
{
    return IsIntegerFieldType(type) || type == FieldType::Float || type == FieldType::Money;
}

bool IsTextFieldType(FieldType type)
{
    return type == FieldType::String || type == FieldType::Memo;
}

// Both an invalid QVariant and a null one, such as QString() or a null QDateTime, become an
// invalid QVariant. An empty but non-null QString passes through as text.
QVariant ConvertFieldValue(FieldType type, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt:
        return checkedInteger(value, type);
    case FieldType::Float:
        return toFloat(value);
    case FieldType::Money:
        return toMoney(value);
    case FieldType::String:
    case FieldType::Memo:
        return toText(value);
    case FieldType::Boolean:
        return toBoolean(value);
    case FieldType::DateTime:
        return toDateTime(value);
    case FieldType::Blob:
        // Only a byte array is accepted; nothing is converted into a blob.
        if (value.typeId() != QMetaType::QByteArray)
            notConvertible(value, type);
        return value;
    }
    // Every listed case returns or throws, so this line is reached only for a value outside the
    // enum's declared ones.
    notConvertible(value, type);
}

// An invalid QVariant and a typed null, such as QVariant(QString()), count as the same value.
bool SameFieldValue(const QVariant &a, const QVariant &b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull;
    return a == b;
}
