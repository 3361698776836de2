/*
 * Converts database values for the data layer: ColumnValue reads a column and turns a non-null Bit
 * column into a Boolean, and DbValueText renders any such value as text.
 */
#include "server/data/DbValues.h"

#include "platform/db/Statement.h"

QVariant ColumnValue(const db::Statement &statement, int column)
{
    const QVariant value = statement.value(column);
    if (!value.isNull() && statement.declaredType(column).trimmed().compare(QLatin1String("Bit"), Qt::CaseInsensitive) == 0)
        return value.toLongLong() != 0;
    return value;
}

QString DbValueText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: {
        // For example 2.5 gives "2.5000", then "2.5"; -0.00001 gives "-0.0000", then "-0", which
        // is returned as "0".
        QString text = QString::number(value.toDouble(), 'f', 4);
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        return text == QLatin1String("-0") ? QStringLiteral("0") : text;
    }
    default:
        return value.toString();
    }
}
