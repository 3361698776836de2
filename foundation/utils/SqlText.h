#pragma once

#include <QString>

// SQL texts that the client builds and sends: every typed text enters one through
// QuotedSqlText, numbers through QString::number (always the C locale), never as typed.

// The text as an SQL string literal: enclosed in single quotes, each quote inside doubled.
QString QuotedSqlText(const QString &text);

// Appends "(" + condition + ")" to the filter, after " And " (useAnd) or " Or " when the
// filter already holds something. A blank condition changes nothing.
void AddCriteria(const QString &condition, QString &filter, bool useAnd);

// False when the text holds any of the SQL tokens the login dialog refuses ("select", ";",
// "@", "end" ...), anywhere and in any letter case, inside longer words as well. It protects
// nothing by itself (a lone quote passes): the server binds what it receives.
bool IsSqlSafeText(const QString &text);
