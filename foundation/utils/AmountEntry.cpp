/*
 * Checks and builds the text of an amount box as keys are typed. AmountCharacter maps a typed
 * character to the one the box keeps. TypedAmount puts it into the text and asks IsAmountInTyping
 * whether the result can still become an amount. AmountTypingHint gives the refusal text.
 */
#include "foundation/utils/AmountEntry.h"

#include "foundation/utils/TextUtils.h"

#include <algorithm>

namespace {

constexpr char16_t ArabicDecimalSeparator = u'\u066B';

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

bool IsAmountInTyping(const QString &text, const AmountFormat &format)
{
    qsizetype i = 0;
    // Partial texts pass: "", "-", "." and "-." all answer true, so the sign or the separator can
    // be typed before any digit.
    if (format.signedAmount && i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    int whole = 0;
    for (; i < text.size() && IsAsciiDigit(text[i]); ++i)
        ++whole;
    if (whole > format.wholeDigits)
        return false;
    if (i == text.size())
        return true;
    if (text[i] != u'.')
        return false;
    int decimals = 0;
    for (++i; i < text.size() && IsAsciiDigit(text[i]); ++i)
        ++decimals;
    // Anything after the decimals fails here. "3.5." stops the loop at the last "." and answers
    // false, and "1.23456" fails with five decimals.
    return i == text.size() && decimals <= AmountDecimals;
}

QChar AmountCharacter(QChar typed)
{
    const char16_t c = typed.unicode();
    if (c >= u'0' && c <= u'9')
        return typed;
    // Arabic-Indic and Eastern Arabic-Indic (Persian) digits.
    if (c >= u'\u0660' && c <= u'\u0669')
        return QChar(u'0' + (c - u'\u0660'));
    // Digits keep their value: U+0663 maps to "3".
    if (c >= u'\u06F0' && c <= u'\u06F9')
        return QChar(u'0' + (c - u'\u06F0'));
    if (c == u'.' || c == ArabicDecimalSeparator)
        return QChar(u'.');
    if (c == u'-' || c == u'+')
        return typed;
    return {};
}

std::optional<QString> TypedAmount(const QString &text, int cursor, int selectionStart, int selectionLength,
                                   QChar typed, const AmountFormat &format)
{
    const QChar character = AmountCharacter(typed);
    if (character.isNull())
        return std::nullopt;
    QString next = text;
    int at = cursor;
    if (selectionLength > 0) {
        next.remove(selectionStart, selectionLength);
        at = selectionStart;
    }
    // The clamp makes a cursor past the end append. For example, "300.5" with cursor 5 and "0"
    // typed gives "300.50".
    next.insert(std::clamp(at, 0, int(next.size())), character);
    if (!IsAmountInTyping(next, format))
        return std::nullopt;
    return next;
}

QString AmountTypingHint()
{
    // The Arabic separator would read as a comma in an English line: the Arabic text names it.
    return BiDiText(QStringLiteral("An amount takes digits and one decimal point \".\", with up to %1 decimals and "
                                   "no thousands separators.")
                        .arg(AmountDecimals),
                    QStringLiteral("يكتب المبلغ بالأرقام مع فاصلة عشرية واحدة (. أو ٫) وحتى %1 أرقام بعدها، "
                                   "بلا فواصل للآلاف.")
                        .arg(AmountDecimals));
}
