#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

namespace db {
class Connection;
}

// The whole numbers that a column of its declared type holds: Tinyint 0 to 255, Smallint
// 16 bits, Integer and Int 32 bits, Bigint 64 bits. The program reads such columns into
// integers of those sizes, so a number beyond them would wrap or fail on every later read.
struct IntegerRange {
    qint64 low = 0;
    qint64 high = 0;
};
std::optional<IntegerRange> DeclaredIntegerRange(const QString &declaredType);

// The refusal when a column has given its largest number.
QString NoNumberLeftText(const QString &table, const QString &column, qint64 largest);

// The next number of a column numbered as the largest plus one: over the rows that pass the
// filter (an SQL condition of the server's own, its values bound to ?1, ?2, ...), 1 when there
// are none. Throws AppError (NoNumberLeftText) when the next number is beyond what the
// column's declared type holds, rather than wrap it; DbError when the table or column is
// missing.
qint64 NextNumber(db::Connection &connection, const QString &table, const QString &column, const QString &filter = {},
                  const QVariantList &values = {});
