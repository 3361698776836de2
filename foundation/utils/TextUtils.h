#pragma once

#include "foundation/utils/WinColor.h"

#include <QFlags>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <bitset>
#include <initializer_list>
#include <optional>

class Field;

// Small stateless routines that screens and library classes share: text by language,
// variants as text, tokens, blank tests, tolerant numbers and replacement.

// Whether the interface is Arabic: the application reads right-to-left.
bool InterfaceIsArabic();
// The Arabic text when the interface is Arabic, else the English text. The languages come in the
// order of InBothLanguages (platform/core/BothLanguages.h), which says a text in both.
QString BiDiText(const QString &english, const QString &arabic);
// The text set apart as a left-to-right run (between the isolate marks U+2066 and U+2069), so
// that a right-to-left line shows a path or a code in its own order.
QString LeftToRightRun(const QString &text);

// A Boolean gives "TRUE" or "FALSE"; a number its decimal text (floating point as
// FormatGeneralFloat); a text keeps only what the ANSI code page can carry ("?" for the rest).
// A Null variant, or one that has no text form, throws AppError.
QString VariantToText(const QVariant &value);
// Up to 15 significant digits, no trailing zeros, "." as the decimal point; scientific
// ("1.5E-7", "1E20") below 0.00001 or from 1E15 on; "NAN", "INF" and "-INF".
QString FormatGeneralFloat(double value);
// True for "TRUE" in any letter case.
bool TextIsTrue(const QString &text);
// whenTrue when the condition holds, else whenFalse. A library routine: no screen uses it yet.
QVariant IfThenVariant(bool condition, const QVariant &whenTrue, const QVariant &whenFalse);

// A set of delimiter characters. Only codes up to 255 can be members, so a character above
// 255 is never a delimiter.
class CharSet
{
public:
    CharSet(std::initializer_list<char> chars)
    {
        for (const char c : chars)
            m_members.set(static_cast<unsigned char>(c));
    }

    bool contains(QChar c) const { return c.unicode() < 256 && m_members.test(c.unicode()); }

private:
    std::bitset<256> m_members;
};

// Takes the next token off the front of the text: one leading delimiter is dropped, then
// characters up to the next delimiter are moved into the token. The delimiter that ends a
// token stays for the next call, so two delimiters in a row give an empty token.
QString ExtractToken(QString &text, const CharSet &delimiters);
int ExtractIntToken(QString &text, const CharSet &delimiters);
bool ExtractBoolToken(QString &text, const CharSet &delimiters);
// The number of runs of non-delimiter characters (empty tokens are not counted).
int CountTokens(const QString &text, const CharSet &delimiters);

// The text without the characters of code 32 and below at both ends.
QString TrimText(const QString &text);
bool IsBlank(const QString &text);
// IsBlank of the field's text; a null field is blank.
bool IsFieldBlank(const Field &field);

// Optional leading blanks, an optional sign, then decimal digits within the 32-bit range, or
// "$", "0x" or "0X" and hexadecimal digits up to $FFFFFFFF, read as the integer's 32 bits
// ("$FFFFFFFF" is -1). 0 for anything else, trailing blanks included.
int StrToIntZero(const QString &text);
// The same reading; no value for a text that is no integer, so that "0" and "x" differ.
std::optional<int> TextToInt(const QString &text);
// The value in decimal with zeros after its sign up to the width. Only the low four bits of
// a positive width count (18 pads to 2); a width of 0 or less pads nothing.
QString IntToStrZeroPad(int width, qint64 value);

enum class ReplaceFlag { All = 0x1, IgnoreCase = 0x2 };
Q_DECLARE_FLAGS(ReplaceFlags, ReplaceFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ReplaceFlags)

// The first occurrence of the pattern, or every one with ReplaceFlag::All, replaced from the
// left; the replacement is never searched again. An empty pattern changes nothing.
QString StrReplace(const QString &text, const QString &oldPattern, const QString &newPattern, ReplaceFlags flags);

// The colour (a system colour resolved through the application palette) with the amount
// added to its red, green and blue parts, each kept within 0..255; a negative amount darkens.
WinColor::Value LightenColor(WinColor::Value color, int amount);
