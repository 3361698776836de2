#pragma once

#include <QString>

// Text helpers for the SQL that clients give their providers. They look at the text only
// outside quoted literals and parentheses, so that a word inside a name or a subquery does not
// count.

// The criteria with every "*" inside a quoted literal that follows LIKE turned into "%": a
// user's asterisk is the database's wildcard only where the text is a pattern; "count(*)" and
// other literals keep theirs.
QString LikePatternsToSql(const QString &criteria);

// The SQL with the criteria appended: after "  where " when the SQL has no WHERE of its own,
// else after " and ", the criteria in parentheses so that an OR inside it keeps its meaning.
// A blank criteria leaves the SQL unchanged.
QString AppendCriteria(const QString &sql, const QString &criteria);

// The first table named after FROM at the top level; empty when there is none.
QString BaseTableOf(const QString &sql);

// The longest provider name; the screens' longest is 17 characters ("Rep_407_Movements").
inline constexpr qsizetype LongestProviderName = 128;

// Letters, digits and "_", not starting with a digit, at most LongestProviderName of them.
bool IsValidProviderName(const QString &name);
