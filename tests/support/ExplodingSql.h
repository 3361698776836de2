#pragma once

#include <QString>

// A short SELECT whose preparing explodes: each common table expression names the one before
// twice, and the engine copies each into the next, so the work and memory of preparing it double
// at every level (twenty levels, about 1.1 KB, took the engine 23 s and 1.4 GB).
inline QString ExplodingSql(int levels)
{
    QString text = QStringLiteral("WITH level0(x) AS (SELECT 1)");
    for (int level = 1; level <= levels; ++level)
        text += QStringLiteral(", level%1 AS (SELECT a.x FROM level%2 AS a, level%2 AS b)").arg(level).arg(level - 1);
    return text + QStringLiteral(" SELECT count(*) FROM level%1").arg(levels);
}
