/*
 * Parses a report text into pieces in one left-to-right pass. Ordinary characters gather into a
 * literal run, and "[[" adds a single "[". Each bracketed value is found by its closing bracket,
 * classified by parseValue and pushed after the literal that precedes it. A value that cannot be
 * classified, or a bracket that never closes, stops the parse with an AppError giving a one-based
 * position. A lone "]" is kept as literal text.
 */
#include "platform/report/ReportText.h"

#include "platform/core/Errors.h"

#include <algorithm>
#include <utility>

namespace {

[[noreturn]] void textError(const QString &text, qsizetype position, const QString &what)
{
    // The position comes in zero-based and is shown one-based, so a bracket at index 4 is reported
    // at position 5.
    throw AppError(QStringLiteral("%1 at position %2 of the text \"%3\".").arg(what).arg(position + 1).arg(text));
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

bool isName(QStringView name)
{
    // Letters of any script count, not only Latin ones; a leading digit is refused, so "2nd" is
    // not a name but "n2" is.
    return !name.isEmpty() && !name.front().isDigit() && std::all_of(name.begin(), name.end(), isNameChar);
}

// ds."Field" into its two names; false when the text has another shape.
bool splitFieldReference(QStringView text, QString &dataSet, QString &field)
{
    // The first dot splits the text, so in Sales."a.b" the field is a.b; the field must be
    // non-empty and hold no quote.
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0)
        return false;
    const QStringView name = text.left(dot).trimmed();
    const QStringView quoted = text.mid(dot + 1).trimmed();
    if (!isName(name) || quoted.size() < 2 || quoted.front() != u'"' || quoted.back() != u'"')
        return false;
    const QStringView inner = quoted.mid(1, quoted.size() - 2);
    if (inner.isEmpty() || inner.contains(u'"'))
        return false;
    dataSet = name.toString();
    field = inner.toString();
    return true;
}

// The argument of NAME(...) when the text has that shape.
bool functionArgument(QStringView text, QLatin1String function, QStringView &argument)
{
    // Whatever follows the name must be the whole parenthesised part, so COUNTRY, or SUM on its
    // own, falls through and is read as a variable.
    if (!text.startsWith(function, Qt::CaseInsensitive))
        return false;
    const QStringView rest = text.mid(function.size()).trimmed();
    if (rest.size() < 2 || rest.front() != u'(' || rest.back() != u')')
        return false;
    argument = rest.mid(1, rest.size() - 2).trimmed();
    return true;
}

// The value inside one pair of brackets.
bool parseValue(QStringView inside, TextPiece &piece)
{
    const QStringView value = inside.trimmed();
    const struct {
        QLatin1String name;
        TextPieceKind kind;
    } builtIns[] = {
        {QLatin1String("PAGE#"), TextPieceKind::PageNumber},  {QLatin1String("TOTALPAGES"), TextPieceKind::TotalPages},
        {QLatin1String("LINE#"), TextPieceKind::LineNumber},  {QLatin1String("DATE"), TextPieceKind::Date},
        {QLatin1String("TIME"), TextPieceKind::Time},
    };
    // Built-ins are tried first, so a variable called DATE or PAGE# can never be reached from a
    // text.
    for (const auto &builtIn : builtIns)
        if (value.compare(builtIn.name, Qt::CaseInsensitive) == 0) {
            piece.kind = builtIn.kind;
            return true;
        }
    QStringView argument;
    if (functionArgument(value, QLatin1String("SUM"), argument)) {
        piece.kind = TextPieceKind::Sum;
        return splitFieldReference(argument, piece.dataSet, piece.field);
    }
    if (functionArgument(value, QLatin1String("COUNT"), argument)) {
        piece.kind = TextPieceKind::Count;
        piece.dataSet = argument.toString();
        return isName(argument);
    }
    if (splitFieldReference(value, piece.dataSet, piece.field)) {
        piece.kind = TextPieceKind::Field;
        return true;
    }
    piece.kind = TextPieceKind::Variable;
    piece.text = value.toString();
    return isName(value);
}

} // namespace

std::vector<TextPiece> ParseReportText(const QString &text)
{
    std::vector<TextPiece> pieces;
    QString literal;
    // Only a non-empty run is pushed, and std::exchange empties the buffer, so two adjacent values
    // leave no empty literal between them.
    const auto flushLiteral = [&] {
        if (!literal.isEmpty())
            pieces.push_back({TextPieceKind::Literal, std::exchange(literal, QString()), {}, {}});
    };
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != u'[') {
            literal += c;
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'[') {
            literal += u'[';
            i += 2;
            continue;
        }
        // A field name in quotes may hold "]", so the closing bracket is the first one outside quotes.
        qsizetype end = i + 1;
        bool quoted = false;
        // Example: in [Sales."a]b"] the "]" inside the quotes is skipped, and the value ends at
        // the last bracket.
        while (end < text.size() && (quoted || text[end] != u']')) {
            if (text[end] == u'"')
                quoted = !quoted;
            ++end;
        }
        if (end >= text.size())
            textError(text, i, QStringLiteral("Unclosed \"[\""));
        TextPiece piece;
        if (!parseValue(QStringView(text).mid(i + 1, end - i - 1), piece))
            textError(text, i, QStringLiteral("Unknown value \"%1\"").arg(text.mid(i, end - i + 1)));
        flushLiteral();
        pieces.push_back(std::move(piece));
        i = end + 1;
    }
    flushLiteral();
    return pieces;
}
