/*
 * Rewrites a client's SQL text in one left-to-right pass: names, keywords, comments and other
 * literals are copied as they stand, and each integer that fits 64 bits and each quoted string
 * becomes ?1, ?2, ... with its value collected in that order. The pass returns nothing when it
 * meets a first word other than the allowed verbs, a parameter, an unclosed quote or comment, a
 * refused keyword, a blob, text after a semicolon, or more than MaxLiterals values, and also when
 * no literal was found. For example, UPDATE t SET a = 5 WHERE b = 'x' becomes UPDATE t SET a = ?1
 * WHERE b = ?2 with values 5 and x.
 */
#include "platform/db/ClientLiterals.h"

#include <initializer_list>

namespace db {
namespace {

// More values than this make a statement that no other call shares anyway.
constexpr int MaxLiterals = 256;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The engine takes every character past ASCII as part of a name.
bool isNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c.unicode() > 0x7f;
}

bool isNamePart(QChar c)
{
    return isNameStart(c) || isDigit(c) || c == u'$';
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

bool isOneOf(QStringView word, std::initializer_list<const char *> words)
{
    for (const char *candidate : words) {
        if (word.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Holds a reference to the scanned text, so it lives only for one TakeOutLiterals call; m_at is
// the next unread position, and everything before it has already been copied or turned into a
// parameter.
class Scanner
{
public:
    Scanner(const QString &sql, LiteralStatements statements) : m_sql(sql), m_statements(statements)
    {
        // A literal such as 5 becomes ?1 or a longer marker, so the new text can grow past the
        // source's size.
        m_result.text.reserve(sql.size() + 16);
    }

    std::optional<ClientLiterals> scan()
    {
        // Until the first word is read, only blanks and comments may come before it; a comment is
        // let through because its leading - or / is no name start.
        bool firstWord = true;
        while (m_at < m_sql.size()) {
            const QChar c = m_sql.at(m_at);
            bool ok = true;
            const bool comment = (c == u'-' && next() == u'-') || (c == u'/' && next() == u'*');
            if (firstWord && !isBlank(c) && !comment && !isNameStart(c)) {
                ok = false; // statements start with their verb
            } else if (isBlank(c)) {
                copy(m_at + 1);
            } else if (c == u'-' && next() == u'-') {
                const qsizetype end = m_sql.indexOf(u'\n', m_at);
                copy(end < 0 ? m_sql.size() : end + 1);
            } else if (c == u'/' && next() == u'*') {
                const qsizetype end = m_sql.indexOf(QLatin1String("*/"), m_at + 2);
                ok = end >= 0 && (copy(end + 2), true);
            } else if (c == u'"' || c == u'`') {
                ok = copyQuoted(c);
            } else if (c == u'[') {
                ok = copyQuoted(u']');
            } else if (c == u'\'') {
                ok = takeString();
            } else if (isDigit(c) || (c == u'.' && isDigit(next()))) {
                ok = takeNumber();
            } else if (isNameStart(c)) {
                ok = takeWord(firstWord);
                firstWord = false;
            } else if (c == u';') {
                ok = restIsBlank();
            } else if (c == u'?' || c == u':' || c == u'@' || c == u'$' || c == u'#') {
                ok = false; // a parameter: the client's text is refused as it stands
            } else {
                copy(m_at + 1);
            }
            // The count is checked after every step, so the pass stops at the 257th value instead
            // of scanning the rest of the text.
            if (!ok || m_result.values.size() > MaxLiterals)
                return std::nullopt;
        }
        if (m_result.values.isEmpty())
            return std::nullopt;
        return std::move(m_result);
    }

private:
    QChar next() const { return m_at + 1 < m_sql.size() ? m_sql.at(m_at + 1) : QChar(); }

    void copy(qsizetype end)
    {
        m_result.text += QStringView(m_sql).mid(m_at, end - m_at);
        m_at = end;
    }

    void addParameter(QVariant value)
    {
        m_result.values.append(std::move(value));
        m_result.text += QLatin1Char('?') + QString::number(m_result.values.size());
    }

    // Copies a quoted name unchanged. With " or ` a doubled closing mark, as in "a""b", stays
    // inside the name, while a ] always closes. An unclosed quote refuses the text.
    bool copyQuoted(QChar close)
    {
        qsizetype end = m_at + 1;
        for (;;) {
            end = m_sql.indexOf(close, end);
            if (end < 0)
                return false;
            // A doubled quote stands for one inside the name.
            if (close != u']' && end + 1 < m_sql.size() && m_sql.at(end + 1) == close) {
                end += 2;
                continue;
            }
            copy(end + 1);
            return true;
        }
    }

    // Unquotes a string literal into a parameter: 'it''s' yields the value it's, because each
    // doubled quote stands for one.
    bool takeString()
    {
        QString value;
        qsizetype at = m_at + 1;
        for (;;) {
            const qsizetype end = m_sql.indexOf(u'\'', at);
            if (end < 0)
                return false;
            value += QStringView(m_sql).mid(at, end - at);
            if (end + 1 < m_sql.size() && m_sql.at(end + 1) == u'\'') {
                value += u'\'';
                at = end + 2;
                continue;
            }
            m_at = end + 1;
            addParameter(value);
            return true;
        }
    }

    bool takeNumber()
    {
        const qsizetype start = m_at;
        qsizetype end = start;
        while (end < m_sql.size() && isDigit(m_sql.at(end)))
            ++end;
        // A digit run counts as an integer only where no name character follows it, so 0x1F or
        // 12abc goes to the verbatim branch below.
        const bool integer = end == start || end == m_sql.size() || !isNamePart(m_sql.at(end));
        // For 1.5e+3 the digits stop at the dot, so the loop goes on over .5e+3. It lets + and -
        // through only right after e or E, and the whole literal is copied as written.
        if (!integer || (end < m_sql.size() && m_sql.at(end) == u'.') || end == start) {
            // Reals, exponents and hexadecimals stay in the text: the engine reads them its own way.
            while (end < m_sql.size()
                   && (isNamePart(m_sql.at(end)) || m_sql.at(end) == u'.'
                       || ((m_sql.at(end) == u'+' || m_sql.at(end) == u'-')
                           && (m_sql.at(end - 1) == u'e' || m_sql.at(end - 1) == u'E'))))
                ++end;
            copy(end);
            return true;
        }
        bool fits = false;
        const qlonglong value = QStringView(m_sql).mid(start, end - start).toLongLong(&fits);
        // A run too long for 64 bits, such as twenty nines, stays in the text as written rather
        // than being bound with a changed value.
        if (!fits) {
            copy(end);
            return true;
        }
        m_at = end;
        addParameter(value);
        return true;
    }

    bool takeWord(bool first)
    {
        qsizetype end = m_at;
        while (end < m_sql.size() && isNamePart(m_sql.at(end)))
            ++end;
        const QStringView word = QStringView(m_sql).mid(m_at, end - m_at);
        if (first && !isOneOf(word, {"insert", "replace", "update", "delete"})
            && !(m_statements == LiteralStatements::WritesAndQueries && isOneOf(word, {"select"})))
            return false;
        if (isOneOf(word, {"order", "group", "cast", "over", "window"}))
            return false;
        // x'...' is a blob.
        if (end < m_sql.size() && m_sql.at(end) == u'\'')
            return false;
        copy(end);
        return true;
    }

    // A semicolon is accepted only at the end: it and the blanks after it are copied, and any
    // other character after it refuses the text.
    bool restIsBlank()
    {
        for (qsizetype at = m_at + 1; at < m_sql.size(); ++at) {
            if (!isBlank(m_sql.at(at)))
                return false;
        }
        copy(m_sql.size());
        return true;
    }

    const QString &m_sql;
    const LiteralStatements m_statements;
    qsizetype m_at = 0;
    ClientLiterals m_result;
};

} // namespace

std::optional<ClientLiterals> TakeOutLiterals(const QString &sql, LiteralStatements statements)
{
    return Scanner(sql, statements).scan();
}

} // namespace db
