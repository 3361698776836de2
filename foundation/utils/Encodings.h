#pragma once

#include <QString>

// The reversible text encodings of the wire and of the numbered text holder. Every failure
// throws AppError with a text that names the fault; nothing is replaced silently.

// Two letters "A".."P" a character: first its low four bits, then its next four bits.
// Only codes 0 to 255 can be encoded; a larger one throws. It hides nothing, so it is never
// the stored form of a secret.
QString EncodeLetterPairs(const QString &text);
// The inverse, unchecked as the peers expect: any letter counts by its code minus 65, and
// the last letter of an odd-length text is paired with code 0.
QString DecodeLetterPairs(const QString &text);

// The text in the ANSI code page, URL-encoded: ASCII letters, digits and ! $ ' ( ) * - . @ _
// stay, a blank becomes "+", every other byte "%XX". A character that the code page cannot
// carry throws; a caller that accepts "?" in its place passes the text through AnsiCodec first.
QString UrlEncode(const QString &text);
// "+" gives a blank, "%%" a "%", "%XX" that byte; decoding stops at the first code 0. A "%"
// without two hexadecimal digits, or a character above 255, throws. The bytes are read in the
// ANSI code page.
QString UrlDecode(const QString &encoded);

// The wire form of texts that may hold any character: UrlEncode, then EncodeLetterPairs.
QString EncodeUrlLetterPairs(const QString &text);
QString DecodeUrlLetterPairs(const QString &encoded);

// Base64 (RFC 4648, no line breaks) of the text's bytes in the ANSI code page. A character
// that the code page cannot carry throws.
QString Base64Encode(const QString &text);
// The holder's own decoder: a length that is not a multiple of 4 throws
// "Base64: Incorrect string format"; characters outside the alphabet count as 63, and "="
// is padding only in the third or fourth place of the last group.
QString Base64Decode(const QString &text);
