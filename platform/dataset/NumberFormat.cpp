/*
 * Formats numbers as text by pattern, and gives plain texts for doubles and money amounts. Each
 * number is first turned into a Decimal, which holds a sign and digit strings, so rounding and
 * layout work on decimal digits and not on binary floating point. format splits the pattern on ';'
 * into sections for positive, negative and zero values and picks one. It measures the section with
 * shapeOf, rounds the Decimal to the section's maximum decimals, and lets applySection walk the
 * section, writing literals, the whole part (grouped, or placed among literal characters) and the
 * fraction. Quoted text is literal in every one of these passes.
 */
#include "platform/dataset/NumberFormat.h"

#include <QStringList>
#include <cmath>

namespace {

// A number as its decimal digits: the whole part without leading zeros ("" for zero) and the
// fraction as far as it is known.
struct Decimal
{
    bool negative = false;
    QString whole;
    QString fraction;

    // True for empty digit strings as well, which is how zero is held, e.g. after 0.4 is rounded
    // to no decimals.
    bool isZero() const
    {
        for (const QChar c : whole + fraction) {
            if (c != u'0')
                return false;
        }
        return true;
    }

    // To the given number of decimals, halves away from zero.
    Decimal rounded(int decimals) const
    {
        Decimal result = *this;
        if (result.fraction.size() <= decimals) {
            result.fraction = result.fraction.leftJustified(decimals, u'0');
            return result;
        }
        const bool up = result.fraction[decimals] >= u'5';
        result.fraction.truncate(decimals);
        if (up) {
            QString digits = result.whole + result.fraction;
            int i = int(digits.size()) - 1;
            for (; i >= 0; --i) {
                if (digits[i] == u'9') {
                    digits[i] = u'0';
                } else {
                    digits[i] = QChar(digits[i].unicode() + 1);
                    break;
                }
            }
            if (i < 0)
                digits.prepend(u'1');
            result.whole = digits.left(digits.size() - decimals);
            result.fraction = digits.right(decimals);
        }
        // Keeps the whole part without leading zeros, as the struct requires.
        while (result.whole.startsWith(u'0'))
            result.whole.remove(0, 1);
        return result;
    }
};

Decimal fromDouble(double value)
{
    Decimal d;
    d.negative = std::signbit(value) && value != 0;
    if (value == 0)
        return d;
    // Fifteen significant digits, as many as a double holds reliably.
    const QString scientific = QString::number(std::fabs(value), 'e', 14);
    const qsizetype e = scientific.indexOf(u'e');
    const QString digits = scientific.left(e).remove(u'.');
    const int exponent = scientific.mid(e + 1).toInt();
    if (exponent >= 0) {
        const QString padded = digits.leftJustified(exponent + 1, u'0');
        d.whole = padded.left(exponent + 1);
        d.fraction = padded.mid(exponent + 1);
    } else {
        d.fraction = QString(-exponent - 1, u'0') + digits;
    }
    while (d.whole.startsWith(u'0'))
        d.whole.remove(0, 1);
    return d;
}

// The magnitude is negated in unsigned arithmetic, so the qint64 minimum does not overflow.
// Padding to scaleDigits + 1 keeps at least one whole digit before zeros are stripped. For
// example, 5 units at scale 4 give "00005", which becomes whole "" and fraction "0005".
Decimal fromUnits(qint64 units, int scaleDigits)
{
    Decimal d;
    d.negative = units < 0;
    const quint64 magnitude = units < 0 ? quint64(0) - quint64(units) : quint64(units);
    const QString digits = QString::number(magnitude).rightJustified(scaleDigits + 1, u'0');
    d.whole = digits.left(digits.size() - scaleDigits);
    d.fraction = digits.right(scaleDigits);
    while (d.whole.startsWith(u'0'))
        d.whole.remove(0, 1);
    return d;
}

// A ';' inside quotes stays in its section. The quote characters are kept in the section text
// because the later passes use them to find literals. An empty pattern yields one empty section.
QStringList splitSections(const QString &pattern)
{
    QStringList sections(1);
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections.append(QString());
            continue;
        }
        sections.last().append(c);
    }
    return sections;
}

// What a section asks for: how many whole digits it always writes, its decimals, grouping.
struct SectionShape
{
    // The number of whole digits always written, counted from the first '0' placeholder before the
    // point to the point.
    int forcedWholeDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
    // A section with no placeholder writes no number and never takes a minus sign.
    bool hasDigits = false;
};

// For example, "#,##0.00#" has four whole places with the first '0' at place 3, so one whole digit
// is forced. After the point it has a maximum of 3 decimals and a minimum of 2, and it groups. A
// '0' after a '#' raises the minimum to its own position, so ".0#0" requires 3 decimals. A ','
// anywhere turns grouping on.
SectionShape shapeOf(const QString &section)
{
    SectionShape shape;
    bool afterPoint = false;
    int wholePlaces = 0;
    int firstZero = -1;
    QChar quote;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            shape.hasDigits = true;
            if (afterPoint) {
                ++shape.maxDecimals;
                if (c == u'0')
                    shape.minDecimals = shape.maxDecimals;
            } else {
                if (c == u'0' && firstZero < 0)
                    firstZero = wholePlaces;
                ++wholePlaces;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            shape.grouping = true;
        }
    }
    shape.forcedWholeDigits = firstZero < 0 ? 0 : wholePlaces - firstZero;
    return shape;
}

// Digits are grouped from the right, and the loop stops before a leading comma, so "1234567"
// becomes "1,234,567". With no forced digit, a zero whole part is empty: "#" formats 0 as "",
// while "0" formats it as "0".
QString wholeText(const Decimal &d, const SectionShape &shape)
{
    QString digits = d.whole.rightJustified(shape.forcedWholeDigits, u'0');
    if (shape.grouping) {
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, u',');
    }
    return digits;
}

// Where a section's whole part ends: at its decimal point, or after its last digit placeholder.
// Quoted text inside it counts as literal characters too.
qsizetype wholePartEnd(const QString &section)
{
    qsizetype end = -1;
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'')
            quote = c;
        else if (c == u'.')
            return end;
        else if (c == u'0' || c == u'#')
            end = i;
    }
    return end;
}

// A whole part with characters among its digit placeholders ("####-##-##"): the digits fill the
// placeholders from the right, the first one taking any digits left over, and a character
// between them is written once a digit stands before it.
QString placedWholeText(const QString &region, const Decimal &d, const SectionShape &shape)
{
    int places = 0;
    for (const QChar c : region)
        places += (c == u'0' || c == u'#') ? 1 : 0;
    const QString digits = d.whole.rightJustified(shape.forcedWholeDigits, u'0');
    // The digit for the first placeholder; negative while placeholders stand before the digits.
    qsizetype next = digits.size() - places;
    QString out;
    QChar quote;
    for (const QChar c : region) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else if (!out.isEmpty())
                out.append(c);
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (out.isEmpty() && next > 0)
                out.append(digits.left(next));
            if (next >= 0)
                out.append(digits[next]);
            ++next;
        } else if (c != u',' && !out.isEmpty()) {
            out.append(c);
        }
    }
    return out;
}

bool hasPlacedCharacters(const QString &region)
{
    for (const QChar c : region) {
        if (c != u'0' && c != u'#' && c != u',')
            return true;
    }
    return false;
}

// The fraction is trimmed down to minDecimals after rounding, and the point appears only when some
// fraction is left. So "0.0#" gives "1.5" for 1.5 and "1.0" for 1, while "0.##" gives "2" for 2.
// Without placed characters, the whole part is written once, at the first placeholder or at the
// point. Later whole placeholders and commas are dropped, and literals stay where they stand.
QString applySection(const QString &section, const Decimal &d, const SectionShape &shape)
{
    QString fraction = d.fraction;
    while (fraction.size() > shape.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    // The characters among the whole part's placeholders, when there are any, are placed by position.
    const qsizetype wholeEnd = wholePartEnd(section);
    qsizetype wholeStart = -1;
    for (qsizetype i = 0; i <= wholeEnd && wholeStart < 0; ++i) {
        if (section[i] == u'0' || section[i] == u'#')
            wholeStart = i;
    }
    const bool placed = wholeStart >= 0 && hasPlacedCharacters(section.mid(wholeStart, wholeEnd - wholeStart + 1));
    QString out;
    bool wholeWritten = false;
    bool pointSeen = false;
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        // Jumping i to wholeEnd lets the loop's increment resume right after the whole region,
        // which placedWholeText has already written.
        if (placed && i == wholeStart) {
            out.append(placedWholeText(section.mid(wholeStart, wholeEnd - wholeStart + 1), d, shape));
            wholeWritten = true;
            i = wholeEnd;
            continue;
        }
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out.append(c);
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if ((c == u'0' || c == u'#') && !pointSeen) {
            if (!wholeWritten)
                out.append(wholeText(d, shape));
            wholeWritten = true;
        } else if (c == u'.' && !pointSeen) {
            pointSeen = true;
            if (!wholeWritten)
                out.append(wholeText(d, shape));
            wholeWritten = true;
            if (!fraction.isEmpty())
                out.append(u'.' + fraction);
        } else if (c == u'0' || c == u'#' || c == u',') {
            continue;
        } else {
            out.append(c);
        }
    }
    return out;
}

// The negative section is written without a minus sign, so it must carry its own marks: "0;(0)"
// gives "(5)" for -5. The zero section is chosen when the value rounds to zero under the first
// chosen section, so "0.0;;'nil'" gives "nil" for 0.04.
QString format(const QString &pattern, const Decimal &value)
{
    const QStringList sections = splitSections(pattern);
    const bool useNegativeSection = value.negative && sections.size() > 1 && !sections[1].isEmpty();
    QString section = useNegativeSection ? sections[1] : sections[0];
    SectionShape shape = shapeOf(section);
    Decimal d = value.rounded(shape.maxDecimals);
    if (d.isZero() && sections.size() > 2 && !sections[2].isEmpty()) {
        section = sections[2];
        shape = shapeOf(section);
        d = value.rounded(shape.maxDecimals);
    }
    // No "-" is written for a value that rounds to zero, nor for a section without placeholders.
    const bool minus = d.negative && !useNegativeSection && !d.isZero() && shape.hasDigits;
    return (minus ? QStringLiteral("-") : QString()) + applySection(section, d, shape);
}

} // namespace

// NaN and infinities skip the pattern and use FloatToText's spellings.
QString FormatFloat(const QString &pattern, double value)
{
    if (!std::isfinite(value))
        return FloatToText(value);
    return format(pattern, fromDouble(value));
}

// The four scale digits keep the money units exact through formatting.
QString FormatFloat(const QString &pattern, Money value)
{
    return format(pattern, fromUnits(value.units(), 4));
}

QString FormatFloat(const QString &pattern, qint64 value)
{
    return format(pattern, fromUnits(value, 0));
}

QString FloatToText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");
    const QString scientific = QString::number(std::fabs(value), 'e', 14);
    const qsizetype e = scientific.indexOf(u'e');
    QString digits = scientific.left(e).remove(u'.');
    const int exponent = scientific.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    if (exponent < -5 || exponent >= 15) {
        const QString mantissa = digits.size() > 1 ? digits.left(1) + u'.' + digits.mid(1) : digits;
        return sign + mantissa + u'E' + QString::number(exponent);
    }
    if (exponent < 0)
        return sign + QStringLiteral("0.") + QString(-exponent - 1, u'0') + digits;
    const QString padded = digits.leftJustified(exponent + 1, u'0');
    const QString fraction = padded.mid(exponent + 1);
    return sign + padded.left(exponent + 1) + (fraction.isEmpty() ? QString() : u'.' + fraction);
}

// Trailing zeros and then a bare point are cut from Money::toString's text, so a text "12.5000"
// becomes "12.5".
QString MoneyToText(Money value)
{
    QString text = value.toString();
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// Uses the pattern MoneyDisplayFormat.
QString MoneyDisplayText(Money value)
{
    return FormatFloat(MoneyDisplayFormat, value);
}
