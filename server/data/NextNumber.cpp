/*
 * Gives the next number of a column numbered with whole numbers: the largest stored number plus
 * one, refused once the column's declared type has no room left. DeclaredIntegerRange maps a
 * declared type to its range. NextNumber checks that the column exists and has an integer type,
 * then runs a MAX over the filtered rows. When that maximum already reaches the top of the range,
 * it throws AppError with the two-language text of NoNumberLeftText.
 */
#include "server/data/NextNumber.h"

#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <limits>

std::optional<IntegerRange> DeclaredIntegerRange(const QString &declaredType)
{
    // Only the name before any size counts, without case or surrounding spaces, so "int(11)" and "
    // Integer" both match.
    const QString base = declaredType.section(QLatin1Char('('), 0, 0).trimmed().toUpper();
    if (base == QLatin1String("TINYINT"))
        return IntegerRange{0, 255};
    if (base == QLatin1String("SMALLINT"))
        return IntegerRange{std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    if (base == QLatin1String("INTEGER") || base == QLatin1String("INT"))
        return IntegerRange{std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    if (base == QLatin1String("BIGINT"))
        return IntegerRange{std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    return std::nullopt;
}

QString NoNumberLeftText(const QString &table, const QString &column, qint64 largest)
{
    return InBothLanguages(QStringLiteral("No new number can be given in %1.%2: it holds %3 already, the largest "
                                          "number of its column."),
                           QStringLiteral("لا يمكن إعطاء رقم جديد في %1.%2: فهو يحمل %3 بالفعل، أكبر رقم في عموده."))
        .arg(table, column)
        .arg(largest);
}

qint64 NextNumber(db::Connection &connection, const QString &table, const QString &column, const QString &filter,
                  const QVariantList &values)
{
    const std::optional<QString> declared = connection.declaredType(table, column);
    if (!declared)
        throw db::DbError::fromEngine(QStringLiteral("no such column: %1.%2").arg(table, column));
    const std::optional<IntegerRange> range = DeclaredIntegerRange(*declared);
    if (!range)
        throw AppError(InBothLanguages(QStringLiteral("%1.%2 is not numbered with whole numbers."),
                                       QStringLiteral("لا يُرقم %1.%2 بأعداد صحيحة."))
                           .arg(table, column));

    // Table and column names are spliced into the text in double quotes; the filter's values are
    // bound rather than spliced.
    const QVariant largest =
        connection.scalar(QStringLiteral("SELECT MAX(\"%1\") FROM \"%2\"").arg(column, table)
                              + (filter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter),
                          values);
    if (largest.isNull())
        return 1;
    const qint64 current = largest.toLongLong();
    // The check comes before the addition, so the +1 can never overflow; a TINYINT holding 255
    // throws rather than answering 256.
    if (current >= range->high)
        throw AppError(NoNumberLeftText(table, column, current));
    return current + 1;
}
