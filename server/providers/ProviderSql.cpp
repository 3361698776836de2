/*
 * Scans provider SQL and client criteria as plain text while tracking quoted literals and
 * parenthesis depth. TopLevelWords is the shared scanner behind HasTopLevelWord and BaseTableOf,
 * so a WHERE or FROM inside a literal, a bracketed name or a subquery never counts.
 */
#include "server/providers/ProviderSql.h"

#include <QRegularExpression>

namespace {

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The words of the text at parenthesis depth 0 and outside quotes, each with its position.
struct TopLevelWord
{
    qsizetype position;
    QString text;
};

// A quote opened by ', " or [ lasts until its own closing character (] for [). A doubled '' closes
// the quote and at once reopens it, so its text stays skipped. A stray ")" leaves the depth at 0
// rather than letting it go negative.
QList<TopLevelWord> TopLevelWords(const QString &sql)
{
    QList<TopLevelWord> words;
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            quote = c == QLatin1Char('[') ? QLatin1Char(']') : c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            depth = qMax(0, depth - 1);
        } else if (IsWordChar(c)) {
            qsizetype end = i;
            while (end < sql.size() && IsWordChar(sql.at(end)))
                ++end;
            if (depth == 0)
                words.append({i, sql.mid(i, end - i)});
            // A word inside parentheses is still read through whole, so that its tail is not taken
            // for a new word.
            i = end - 1;
        }
    }
    return words;
}

bool HasTopLevelWord(const QString &sql, const QString &word)
{
    for (const TopLevelWord &w : TopLevelWords(sql))
        if (w.text.compare(word, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString LikePatternsToSql(const QString &criteria)
{
    QString result = criteria;
    QString lastWord;
    // lastWord is the word just before the current character; any sign other than a space clears
    // it. So "x like 'a*b'" becomes "x like 'a%b'", while "like ('a*')" keeps its asterisk.
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        if (c == QLatin1Char('\'')) {
            const bool pattern = lastWord.compare(QLatin1String("like"), Qt::CaseInsensitive) == 0;
            qsizetype end = i + 1;
            while (end < result.size()) {
                if (result.at(end) == QLatin1Char('\'')) {
                    // A doubled quote is an escaped quote inside the literal, not its end.
                    if (end + 1 < result.size() && result.at(end + 1) == QLatin1Char('\'')) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                if (pattern && result.at(end) == QLatin1Char('*'))
                    result[end] = QLatin1Char('%');
                ++end;
            }
            // Resumes at the closing quote, or at the end of an unclosed literal; the loop's ++i
            // then steps past it.
            i = end;
            lastWord.clear();
        } else if (IsWordChar(c)) {
            qsizetype end = i;
            while (end < result.size() && IsWordChar(result.at(end)))
                ++end;
            lastWord = result.mid(i, end - i);
            i = end - 1;
        } else if (!c.isSpace()) {
            lastWord.clear();
        }
    }
    return result;
}

QString AppendCriteria(const QString &sql, const QString &criteria)
{
    if (criteria.trimmed().isEmpty())
        return sql;
    // "select * from T where a = 1" with criteria "b = 2 or c = 3" gives "select * from T where a
    // = 1 and (b = 2 or c = 3)".
    if (HasTopLevelWord(sql, QStringLiteral("where")))
        return sql + QStringLiteral(" and (") + criteria + QLatin1Char(')');
    return sql + QStringLiteral("  where ") + criteria;
}

QString BaseTableOf(const QString &sql)
{
    const QList<TopLevelWord> words = TopLevelWords(sql);
    // In "select a from Orders o", the word after FROM is "Orders".
    for (qsizetype i = 0; i + 1 < words.size(); ++i)
        if (words.at(i).text.compare(QLatin1String("from"), Qt::CaseInsensitive) == 0)
            return words.at(i + 1).text;
    return {};
}

bool IsValidProviderName(const QString &name)
{
    static const QRegularExpression rule(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // The name must be ASCII letters, digits and "_". An empty name fails the pattern.
    return name.size() <= LongestProviderName && rule.match(name).hasMatch();
}
