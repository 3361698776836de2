/*
 * Gathers stateless text helpers: text chosen by layout direction, variants and doubles written as
 * text, delimited tokens, trimming and blank tests, lenient integer reading, zero padding,
 * replacement and colour shifts. Trimming and blank tests share one rule, any character of code 32
 * and below. The extract routines shorten the caller's text, so repeated calls walk through it
 * token by token. Text taken from a variant makes a round trip through the ANSI code page, so
 * characters the code page cannot carry come back changed.
 */
#include "foundation/utils/TextUtils.h"

#include "foundation/utils/AnsiCodec.h"
#include "platform/core/Errors.h"
#include "foundation/utils/HexDigit.h"
#include "platform/dataset/Field.h"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// snprintf's precision is one less than this, because the first significant digit stands before
// the point.
constexpr int SignificantDigits = 15;

QString throughAnsiCodePage(const QString &text)
{
    return AnsiCodec::toUnicode(AnsiCodec::fromUnicode(text));
}

bool isTrimmed(QChar c)
{
    // Code 32 and below covers the blank and every control character, NUL included.
    return c.unicode() <= u' ';
}

bool isDecimalDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

bool InterfaceIsArabic()
{
    return QGuiApplication::layoutDirection() == Qt::RightToLeft;
}

QString BiDiText(const QString &english, const QString &arabic)
{
    return InterfaceIsArabic() ? arabic : english;
}

QString LeftToRightRun(const QString &text)
{
    return QChar(0x2066) + text + QChar(0x2069);
}

QString VariantToText(const QVariant &value)
{
    if (value.isNull())
        throw AppError(QStringLiteral("Could not convert variant of type (Null) into type (String)"));
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::Double:
    case QMetaType::Float:
        return FormatGeneralFloat(value.toDouble());
    case QMetaType::QByteArray:
        // Bytes are decoded as ANSI code-page text.
        return AnsiCodec::toUnicode(value.toByteArray());
    default:
        break;
    }
    if (!value.canConvert<QString>())
        throw AppError(QStringLiteral("Could not convert variant of type (%1) into type (String)")
                           .arg(QLatin1String(value.typeName())));
    return throughAnsiCodePage(value.toString());
}

QString FormatGeneralFloat(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");

    // "-d.dddddddddddddde-XXX": the digits rounded to 15 significant places.
    char scientific[40];
    // Worked example: 123.45 prints as "1.23450000000000e+02", which gives the digits "12345" and
    // the exponent 2, so the plain branch below writes "123.45". 1500 gives the digits "15" and
    // the exponent 3, and is padded out to "1500".
    std::snprintf(scientific, sizeof scientific, "%.*e", SignificantDigits - 1, value);
    const char *mark = scientific;
    QString out;
    if (*mark == '-') {
        out += QLatin1Char('-');
        ++mark;
    }
    QString digits;
    for (; *mark != 'e'; ++mark) {
        if (*mark != '.')
            digits += QLatin1Char(*mark);
    }
    const int exponent = std::atoi(mark + 1);
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    // Scientific from exponent 15 on, and below -5; 0.00001 has exponent -5 and stays plain.
    if (exponent >= SignificantDigits || exponent < -5) {
        out += digits.front();
        if (digits.size() > 1)
            out += QLatin1Char('.') + digits.mid(1);
        return out + QLatin1Char('E') + QString::number(exponent);
    }
    if (exponent < 0)
        return out + QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    const qsizetype whole = exponent + 1;
    if (digits.size() <= whole)
        return out + digits + QString(whole - digits.size(), QLatin1Char('0'));
    return out + digits.left(whole) + QLatin1Char('.') + digits.mid(whole);
}

bool TextIsTrue(const QString &text)
{
    return text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

QVariant IfThenVariant(bool condition, const QVariant &whenTrue, const QVariant &whenFalse)
{
    return condition ? whenTrue : whenFalse;
}

QString ExtractToken(QString &text, const CharSet &delimiters)
{
    qsizetype start = 0;
    // Skipping one leading delimiter consumes the delimiter that ended the previous token. "a,,b"
    // gives "a", then "" (the second comma ends an empty token), then "b". An empty text gives an
    // empty token and stays empty.
    if (!text.isEmpty() && delimiters.contains(text.front()))
        start = 1;
    qsizetype end = start;
    while (end < text.size() && !delimiters.contains(text[end]))
        ++end;
    const QString token = text.mid(start, end - start);
    text.remove(0, end);
    return token;
}

int ExtractIntToken(QString &text, const CharSet &delimiters)
{
    return StrToIntZero(ExtractToken(text, delimiters));
}

bool ExtractBoolToken(QString &text, const CharSet &delimiters)
{
    return TextIsTrue(ExtractToken(text, delimiters));
}

int CountTokens(const QString &text, const CharSet &delimiters)
{
    int count = 0;
    bool inToken = false;
    for (const QChar c : text) {
        const bool delimiter = delimiters.contains(c);
        // A token is counted wherever a non-delimiter follows a delimiter or the start, so
        // ",a,,b," counts 2.
        if (!delimiter && !inToken)
            ++count;
        inToken = !delimiter;
    }
    return count;
}

QString TrimText(const QString &text)
{
    const auto first = std::find_if_not(text.begin(), text.end(), isTrimmed);
    // base() of the reverse iterator points just past the last kept character. When every
    // character is blank, first reaches the end and last the start, so first < last fails and the
    // result is empty.
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isTrimmed).base();
    return first < last ? QString(first, last - first) : QString();
}

bool IsBlank(const QString &text)
{
    return std::all_of(text.begin(), text.end(), isTrimmed);
}

bool IsFieldBlank(const Field &field)
{
    return field.isNull() || IsBlank(field.asString());
}

std::optional<int> TextToInt(const QString &text)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    // Only the space is skipped here, not other blanks, and anything after the digits makes the
    // text fail.
    while (i < size && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < size && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < size && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < size && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // The empty text, or a sign or prefix with no digits after it, gives no value: "-" and "0x"
    // both fail.
    if (i == size)
        return std::nullopt;

    // Hexadecimal spans the 32 bits of the integer; decimal stays within its signed range.
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : negative ? 0x80000000ull : 0x7FFFFFFFull;
    quint64 magnitude = 0;
    for (; i < size; ++i) {
        const QChar c = text[i];
        const int digit = base == 16 ? HexDigitValue(c) : isDecimalDigit(c) ? c.unicode() - u'0' : -1;
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + quint64(digit);
        // Testing after each digit keeps magnitude at most 16 times the limit plus 15, well within
        // 64 bits.
        if (magnitude > limit)
            return std::nullopt;
    }
    const quint32 bits = quint32(magnitude);
    // Negation is done on 32 unsigned bits, so "-2147483648" gives the int minimum, and
    // "$FFFFFFFF" (no sign) gives -1.
    return int(negative ? 0u - bits : bits);
}

int StrToIntZero(const QString &text)
{
    return TextToInt(text).value_or(0);
}

QString IntToStrZeroPad(int width, qint64 value)
{
    const QString digits = QString::number(value < 0 ? -quint64(value) : quint64(value));
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    // Example: width 5 and value -42 give padding 5 - 1 - 2 = 2, so the result is "-0042". A value
    // already as wide as the width gets no zeros.
    const qsizetype padding = width > 0 ? (width & 0xF) - sign.size() - digits.size() : 0;
    return sign + QString(std::max<qsizetype>(padding, 0), QLatin1Char('0')) + digits;
}

QString StrReplace(const QString &text, const QString &oldPattern, const QString &newPattern, ReplaceFlags flags)
{
    if (oldPattern.isEmpty())
        return text;
    const Qt::CaseSensitivity sensitivity =
        flags.testFlag(ReplaceFlag::IgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString out = text;
    if (flags.testFlag(ReplaceFlag::All))
        return out.replace(oldPattern, newPattern, sensitivity);
    const qsizetype at = out.indexOf(oldPattern, 0, sensitivity);
    if (at >= 0)
        out.replace(at, oldPattern.size(), newPattern);
    return out;
}

WinColor::Value LightenColor(WinColor::Value color, int amount)
{
    const WinColor::Value rgb = WinColor::toRgb(color);
    // Each sum is widened to qint64 first, so an extreme amount cannot overflow int; a part of 250
    // plus 10 is clamped to 255.
    const auto shift = [amount](int part) { return int(std::clamp<qint64>(qint64(part) + amount, 0, 255)); };
    return WinColor::fromRgb(shift(WinColor::red(rgb)), shift(WinColor::green(rgb)), shift(WinColor::blue(rgb)));
}
