#pragma once

#include <QString>

// The table that SlowToPlanSql() reads: two columns, each first in an index of both.
inline const QString SlowToPlanTable =
    QStringLiteral("CREATE TABLE slow_plan (a, b); CREATE INDEX slow_plan_ab ON slow_plan (a, b); "
                   "CREATE INDEX slow_plan_ba ON slow_plan (b, a);");

// A text whose preparing takes the engine seconds while it holds a few megabytes only: a join of
// the most tables a statement may name, each table bound to every one before it, so that the
// planner weighs both indexes of every table against each of its terms. Its 37,008 characters
// fit within a client statement's bound of text; preparing it took the engine 4 s of a
// processor's time, and three such joins in one text held 4.5 MiB at the most: a bound of some hundred milliseconds stops the
// preparing on any machine, and one of tens of megabytes never does.
inline QString SlowToPlanSql()
{
    constexpr int Tables = 64;
    QString join = QStringLiteral("SELECT count(*) FROM slow_plan AS t0");
    for (int table = 1; table < Tables; ++table) {
        join += QStringLiteral(" JOIN slow_plan AS t%1 ON ").arg(table);
        for (int before = 0; before < table; ++before) {
            const char *column = (table + before) % 2 ? "b" : "a";
            const char *other = (table * before + 1) % 2 ? "b" : "a";
            join += QStringLiteral("%1t%2.%3 = t%4.%5")
                        .arg(before ? QStringLiteral(" AND ") : QString())
                        .arg(table)
                        .arg(QLatin1String(column))
                        .arg(before)
                        .arg(QLatin1String(other));
        }
    }
    return join;
}
