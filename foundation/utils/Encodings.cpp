/*
 * Implements the wire encodings: letter pairs over UTF-16 codes, plus URL escaping and Base64 over
 * the text's Windows-1256 bytes from AnsiCodec. Encoding goes through ansiBytes, which refuses any
 * character the code page would turn into "?". Decoding builds the raw bytes first and then reads
 * them back through AnsiCodec::toUnicode. The combined wire form nests the two layers, so
 * DecodeUrlLetterPairs undoes them in reverse order.
 */
#include "foundation/utils/Encodings.h"

#include "foundation/utils/AnsiCodec.h"
#include "platform/core/Errors.h"
#include "foundation/utils/HexDigit.h"

#include <QByteArray>

namespace {

constexpr char16_t FirstLetter = u'A';

QString characterCode(QChar c)
{
    // Upper-case four-digit hexadecimal code, for example U+06A9.
    return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
}

// The text's bytes in the ANSI code page; a character the code page lacks would come back
// as "?", so it is refused instead of being lost.
QByteArray ansiBytes(const QString &text, const char *routine)
{
    const QByteArray bytes = AnsiCodec::fromUnicode(text);
    const QString back = AnsiCodec::toUnicode(bytes);
    if (back == text)
        return bytes;
    // Finds the first position where the round trip differs and names the input character found
    // there.
    qsizetype i = 0;
    while (i < back.size() && i < text.size() && back[i] == text[i])
        ++i;
    throw AppError(QStringLiteral("%1: character %2 is not in the ANSI code page")
                       .arg(QLatin1String(routine), characterCode(text[i])));
}

bool staysInUrl(unsigned char byte)
{
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9'))
        return true;
    switch (byte) {
    case '!': case '$': case '\'': case '(': case ')': case '*': case '-': case '.': case '@': case '_':
        return true;
    default:
        return false;
    }
}

[[noreturn]] void badUrlEscape(qsizetype index)
{
    throw AppError(QStringLiteral("UrlDecode: invalid escape at position %1").arg(index + 1));
}

int base64Value(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z')
        return u - u'A';
    if (u >= u'a' && u <= u'z')
        return u - u'a' + 26;
    if (u >= u'0' && u <= u'9')
        return u - u'0' + 52;
    if (u == u'+')
        return 62;
    return 63;
}

} // namespace

QString EncodeLetterPairs(const QString &text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = text[i].unicode();
        if (code > 255)
            throw AppError(QStringLiteral("EncodeLetterPairs: character %1 at position %2 is above 255")
                               .arg(characterCode(text[i]))
                               .arg(i + 1));
        // Low four bits first: "A" (65 = 0x41) becomes "B" then "E".
        out += QChar(char16_t(FirstLetter + code % 16));
        out += QChar(char16_t(FirstLetter + code / 16));
    }
    return out;
}

QString DecodeLetterPairs(const QString &text)
{
    QString out;
    out.reserve((text.size() + 1) / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int low = text[i].unicode() - FirstLetter;
        // For a trailing unpaired letter the high value is 0 - 65 = -65.
        const int high = (i + 1 < text.size() ? text[i + 1].unicode() : 0) - FirstLetter;
        // Wraps like the 16-bit character arithmetic of the peers.
        out += QChar(char16_t(low + 16 * high));
    }
    return out;
}

QString UrlEncode(const QString &text)
{
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    QString out;
    for (const char c : ansiBytes(text, "UrlEncode")) {
        const auto byte = static_cast<unsigned char>(c);
        if (staysInUrl(byte)) {
            out += QLatin1Char(c);
        } else if (byte == ' ') {
            out += QLatin1Char('+');
        } else {
            // Two upper-case hexadecimal digits of the byte: a comma, 0x2C, becomes "%2C".
            out += QLatin1Char('%');
            out += QLatin1Char(HexDigits[byte / 16]);
            out += QLatin1Char(HexDigits[byte % 16]);
        }
    }
    return out;
}

QString UrlDecode(const QString &encoded)
{
    QByteArray bytes;
    bytes.reserve(encoded.size());
    // Anything after a code-0 character is ignored, including escapes that would be invalid.
    for (qsizetype i = 0; i < encoded.size() && encoded[i].unicode() != 0; ++i) {
        const QChar c = encoded[i];
        if (c.unicode() > 255)
            throw AppError(QStringLiteral("UrlDecode: character %1 at position %2 is above 255")
                               .arg(characterCode(c))
                               .arg(i + 1));
        if (c == u'+') {
            bytes += ' ';
        } else if (c != u'%') {
            // A character up to 255 goes in as its own byte value, so codes 128 to 255 come back
            // as whatever Windows-1256 holds at that byte.
            bytes += char(c.unicode());
        } else if (i + 1 < encoded.size() && encoded[i + 1] == u'%') {
            bytes += '%';
            ++i;
        } else {
            // Needs two characters after the "%". For "a%4", i = 1 and the size is 3, so it throws
            // naming position 2, the 1-based place of the "%".
            if (i + 2 >= encoded.size())
                badUrlEscape(i);
            const int high = HexDigitValue(encoded[i + 1]);
            const int low = HexDigitValue(encoded[i + 2]);
            if (high < 0 || low < 0)
                badUrlEscape(i);
            bytes += char(high * 16 + low);
            i += 2;
        }
    }
    return AnsiCodec::toUnicode(bytes);
}

QString EncodeUrlLetterPairs(const QString &text)
{
    return EncodeLetterPairs(UrlEncode(text));
}

QString DecodeUrlLetterPairs(const QString &encoded)
{
    // The letter-pair layer is removed first; its output must hold only codes up to 255, or
    // UrlDecode throws.
    return UrlDecode(DecodeLetterPairs(encoded));
}

QString Base64Encode(const QString &text)
{
    return QString::fromLatin1(ansiBytes(text, "Base64Encode").toBase64());
}

QString Base64Decode(const QString &text)
{
    if (text.size() % 4 != 0)
        throw AppError(QStringLiteral("Base64: Incorrect string format"));
    QByteArray bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (qsizetype i = 0; i < text.size(); i += 4) {
        const int v0 = base64Value(text[i]);
        const int v1 = base64Value(text[i + 1]);
        const int v2 = base64Value(text[i + 2]);
        const int v3 = base64Value(text[i + 3]);
        int count = 3;
        // Padding is looked for only in the last group; an "=" anywhere else decodes as value 63.
        if (i + 4 == text.size()) {
            if (text[i + 2] == u'=')
                count = 1;
            else if (text[i + 3] == u'=')
                count = 2;
        }
        // Each group of four 6-bit values yields up to three bytes. "TQ==" gives T = 19 and Q =
        // 16, so one byte: 19 * 4 + 16 / 16 = 77, which is "M".
        bytes += char(v0 * 4 + v1 / 16);
        if (count > 1)
            bytes += char((v1 % 16) * 16 + v2 / 4);
        if (count > 2)
            bytes += char((v2 % 4) * 64 + v3);
    }
    return AnsiCodec::toUnicode(bytes);
}
