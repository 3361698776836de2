#pragma once

#include <QLatin1String>
#include <QString>

// A client's text of one row of as many values of 1 MiB as it has columns, the largest a client
// statement may make: the engine makes them one after another between two of its looks at the
// clock, so only a bound held at each allocation stops the row before it is whole.
inline QString WideRowSql(int columns)
{
    QString sql = QStringLiteral("SELECT ");
    for (int column = 0; column < columns; ++column)
        sql += QStringLiteral("%1printf('%.1048560c', char(65)) AS c%2")
                   .arg(QLatin1String(column > 0 ? ", " : ""))
                   .arg(column);
    return sql;
}
