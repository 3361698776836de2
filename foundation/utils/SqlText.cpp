/*
 * Builds pieces of SQL text: quoted string literals, parenthesised filter conditions joined by And
 * or Or, and a test for the SQL tokens that typed text may not hold.
 */
#include "foundation/utils/SqlText.h"

#include "foundation/utils/TextUtils.h"

#include <array>

QString QuotedSqlText(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    // The text it's becomes 'it''s'.
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

void AddCriteria(const QString &condition, QString &filter, bool useAnd)
{
    if (IsBlank(condition))
        return;
    if (!IsBlank(filter))
        filter += useAnd ? QLatin1String(" And ") : QLatin1String(" Or ");
    // Every condition is parenthesised, the first one included: "A=1" and then "B=2" with useAnd
    // give "(A=1) And (B=2)".
    filter += QLatin1Char('(') + condition + QLatin1Char(')');
}

bool IsSqlSafeText(const QString &text)
{
    static constexpr std::array<const char *, 32> tokens{
        "--", ";--", ";", "/*", "*/", "''", "@@", "@",
        "char", "nchar", "varchar", "nvarchar", "alter", "begin", "cast", "create",
        "cursor", "declare", "delete", "drop", "end", "exec", "execute", "fetch",
        "insert", "kill", "select", "sys", "sysobjects", "syscolumns", "table", "update"};
    for (const char *token : tokens) {
        // A plain substring test, so "calendar" is refused because it holds "end".
        if (text.contains(QLatin1String(token), Qt::CaseInsensitive))
            return false;
    }
    return true;
}
