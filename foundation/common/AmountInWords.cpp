/*
 * Writes money amounts out in English or Arabic words. SplitAmount rounds the amount to hundredths
 * and cuts the whole part into groups of three digits. EnglishGroup or ArabicGroup spells each
 * group with its scale word, the groups are joined from billions down, and WithFraction appends
 * the hundredths as "nn/100". The Arabic groups decline the currency name or scale word by count,
 * using four currency forms from the caller or the loaded settings. Amounts outside 0 to
 * 999999999999.99 throw AppError before any words are built.
 */
#include "foundation/common/AmountInWords.h"

#include "foundation/common/SetupData.h"
#include "foundation/utils/TextUtils.h"
#include "platform/core/Errors.h"

namespace {

// The amount as four groups of three digits and two decimals.
struct AmountDigits {
    int billions = 0;
    int millions = 0;
    int thousands = 0;
    int units = 0;
    int hundredths = 0;

    bool wholeIsZero() const { return billions == 0 && millions == 0 && thousands == 0 && units == 0; }
};

AmountDigits SplitAmount(Money amount)
{
    constexpr qint64 LargestHundredths = 99999999999999; // 999999999999.99
    const qint64 units = amount.units();
    // Ten-thousandths to hundredths, halves away from zero, as fixed-width formatting to two
    // decimals rounded them.
    const qint64 hundredths = units < 0 ? -1 : (units + 50) / 100;
    // Negative units become -1, so this check refuses them along with anything above
    // LargestHundredths. For example, 12.345 is 123450 units, and (123450 + 50) / 100 = 1235
    // hundredths, which is 12.35.
    if (hundredths < 0 || hundredths > LargestHundredths)
        throw AppError(QStringLiteral("The amount %1 cannot be written in words.").arg(amount.toString()));
    AmountDigits digits;
    // The digits are peeled from the right. 1234567.89 gives hundredths 89, units 567, thousands
    // 234, millions 1 and billions 0.
    digits.hundredths = int(hundredths % 100);
    qint64 whole = hundredths / 100;
    digits.units = int(whole % 1000);
    whole /= 1000;
    digits.thousands = int(whole % 1000);
    whole /= 1000;
    digits.millions = int(whole % 1000);
    digits.billions = int(whole / 1000);
    return digits;
}

QString FractionText(int hundredths)
{
    // Pads to two digits, so 5 hundredths reads "05/100".
    return QStringLiteral("%1/100").arg(hundredths, 2, 10, QLatin1Char('0'));
}

// The whole-unit words followed by the fraction, when there is one.
QString WithFraction(const QString &words, int hundredths, const QString &conjunction)
{
    // With no hundredths the words stand alone, so a zero amount gives empty text. With no words,
    // as for 0.25, the fraction stands alone as "25/100".
    if (hundredths == 0)
        return words;
    if (IsBlank(words))
        return FractionText(hundredths);
    return words + u' ' + conjunction + u' ' + FractionText(hundredths);
}

// English.

const char *const EnglishOnes[20] = {"",        "One",     "Two",       "Three",    "Four",
                                     "Five",    "Six",     "Seven",     "Eight",    "Nine",
                                     "Ten",     "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                                     "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
const char *const EnglishTens[10] = {"", "", "Twenty", "Thirty", "Fourty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
// Indexed by scale: 0 for units, 1 for thousands, 2 for millions, 3 for billions. The units group
// adds no scale word.
const char *const EnglishScales[4] = {"", "Thousand", "Million", "Billion"};

// Adds the word after one blank, or alone while the text is empty; an empty word adds nothing,
// so a group without tens, units or scale word leaves no stray blank.
void AppendWord(QString &text, const QString &word)
{
    if (word.isEmpty())
        return;
    if (!text.isEmpty())
        text += u' ';
    text += word;
}

QString EnglishGroup(int group, int scale)
{
    if (group == 0)
        return {};
    // h, t and u are the hundreds, tens and units digits, so 215 gives 2, 1 and 5.
    const int h = group / 100;
    const int t = group / 10 % 10;
    const int u = group % 10;
    QString text;
    // "Hundred" takes an s above one, and " And" when tens or units follow. For example, 215 gives
    // "Two Hundreds And Fifteen".
    if (h > 0) {
        text = QLatin1String(EnglishOnes[h]) + QStringLiteral(" Hundred");
        if (h > 1)
            text += u's';
        if (group % 100 != 0)
            text += QStringLiteral(" And");
    }
    // Teens come from EnglishOnes[10 + u]. Other tens use EnglishTens and then the unit word,
    // which AppendWord drops when u is 0.
    if (t == 0) {
        AppendWord(text, QLatin1String(EnglishOnes[u]));
    } else if (t == 1) {
        AppendWord(text, QLatin1String(EnglishOnes[10 + u]));
    } else {
        AppendWord(text, QLatin1String(EnglishTens[t]));
        AppendWord(text, QLatin1String(EnglishOnes[u]));
    }
    AppendWord(text, QLatin1String(EnglishScales[scale]));
    // The scale word becomes plural for a group above one, so 2 thousand gives "Two Thousands"
    // while 1 gives "One Thousand".
    if (scale > 0 && group > 1)
        text += u's';
    return text;
}

// Arabic.

const QString ArabicUnits[10] = {
    QString(),          QStringLiteral("واحد"), QStringLiteral("إثنان"), QStringLiteral("ثلاثة"), QStringLiteral("أربعة"),
    QStringLiteral("خمسة"), QStringLiteral("ستة"),  QStringLiteral("سبعة"),  QStringLiteral("ثمانية"), QStringLiteral("تسعة")};
const QString ArabicTens[10] = {
    QString(),           QString(),           QStringLiteral("عشرون"), QStringLiteral("ثلاثون"), QStringLiteral("أربعون"),
    QStringLiteral("خمسون"), QStringLiteral("ستون"),  QStringLiteral("سبعون"), QStringLiteral("ثمانون"), QStringLiteral("تسعون")};
const QString ArabicHundreds[10] = {
    QString(),
    QStringLiteral("مائة"),
    QStringLiteral("مائتان"),
    QStringLiteral("ثلاثمائة"),
    QStringLiteral("أربعمائة"),
    QStringLiteral("خمسمائة"),
    QStringLiteral("ستمائة"),
    QStringLiteral("سبعمائة"),
    QStringLiteral("ثمانمائة"),
    QStringLiteral("تسعمائة")};

// The words of a scale (thousands, millions, billions) in each grammatical form.
struct ArabicScale {
    // Indexed like EnglishScales. Entry 0 is empty because the units group declines the currency
    // names instead.
    QString singular, dual, plural, accusative;
};
const ArabicScale ArabicScales[4] = {
    {},
    {QStringLiteral("ألف"), QStringLiteral("ألفان"), QStringLiteral("آلاف"), QStringLiteral("ألفاً")},
    {QStringLiteral("مليون"), QStringLiteral("مليونان"), QStringLiteral("ملايين"), QStringLiteral("مليوناً")},
    {QStringLiteral("مليار"), QStringLiteral("ملياران"), QStringLiteral("مليارات"), QStringLiteral("ملياراً")},
};

const QString And = QStringLiteral("و");

// The last two digits n pick exactly one case: units 1 to 9, ten and the round tens, 11 to 19, or
// 21 to 99 with a unit. Hundreds are put in front at the end. curr holds the currency's singular,
// dual, plural and accusative forms, which only the units group (scale 0) declines.
QString ArabicGroup(int group, int scale, const std::array<QString, 4> &curr)
{
    if (group == 0)
        return {};
    const int h = group / 100;
    const int t = group / 10 % 10;
    const int u = group % 10;
    const int n = group % 100;
    const ArabicScale &words = ArabicScales[scale];
    // In the units group, the counts 11 to 99 take the currency's accusative after them. Higher
    // groups get their scale word's accusative from JoinArabicScale.
    const QString accusativeCurrency = scale == 0 ? QStringLiteral(" ") + curr[3] : QString();
    QString text;
    if (t == 0) {
        if (u == 1) {
            // One, in the units group, is the currency's singular followed by the word for one.
            // That word gains the letter ة when the singular contains it.
            text = scale == 0 ? curr[0] + QStringLiteral(" واحد") + (curr[0].contains(u'ة') ? QStringLiteral("ة") : QString())
                              : words.singular;
        } else if (u == 2) {
            // Two is the dual form alone, with no number word before it.
            text = scale == 0 ? curr[1] : words.dual;
        } else if (u >= 3) {
            text = ArabicUnits[u] + u' ' + (scale == 0 ? curr[2] : words.plural);
        }
    }
    if (u == 0) {
        // Ten takes the plural form, as 3 to 9 do. The round tens 20 to 90 take the accusative in
        // the units group only.
        if (t == 1)
            text = QStringLiteral("عشرة ") + (scale == 0 ? curr[2] : words.plural);
        else if (t >= 2)
            text = ArabicTens[t] + accusativeCurrency;
    }
    if (n >= 11 && n <= 19) {
        // 11 and 12 have their own first words; 13 to 19 reuse the unit word at n - 10.
        const QString first = n == 11 ? QStringLiteral("أحد") : n == 12 ? QStringLiteral("إثنا") : ArabicUnits[n - 10];
        text = first + QStringLiteral(" عشر") + accusativeCurrency;
    }
    // 21 to 99 with a unit put the unit word first, tied by And to the tens, so 35 reads as five
    // and thirty.
    if (n >= 21 && u != 0)
        text = ArabicUnits[u] + u' ' + And + ArabicTens[t] + accusativeCurrency;
    if (h == 0)
        return text;
    // A round hundred such as 300 puts the currency's or the scale's singular after the hundreds
    // word. Otherwise the hundreds and the rest are joined by And.
    if (text.isEmpty())
        return ArabicHundreds[h] + u' ' + (scale == 0 ? curr[0] : words.singular);
    return ArabicHundreds[h] + u' ' + And + text;
}

// Joins the words of a thousands, millions or billions group in front of the text so far.
QString JoinArabicScale(const QString &text, const QString &groupWords, int n, int scale,
                        const std::array<QString, 4> &curr)
{
    // n is the group's last two digits. With no lower words yet, a group above 10 gets the scale's
    // singular and the currency's accusative. A group of 10 or less already carries its scale word
    // and gets the currency's singular.
    const ArabicScale &words = ArabicScales[scale];
    if (text.isEmpty()) {
        if (n > 10)
            return groupWords + u' ' + words.singular + u' ' + curr[3];
        return groupWords + u' ' + curr[0];
    }
    // Before lower words, a group above 10 adds the scale's accusative and And. Other group words
    // join by And, and an empty group leaves the text as it is.
    if (n > 10)
        return groupWords + u' ' + words.accusative + u' ' + And + text;
    if (!groupWords.isEmpty())
        return groupWords + u' ' + And + text;
    return text;
}

} // namespace

QString AmountInWordsEn(Money amount)
{
    const AmountDigits d = SplitAmount(amount);
    // Groups are written from billions down, with " And" only between two neighbouring groups that
    // are both nonzero. For example, 2000005 gives "Two Millions Five", with no And across the
    // zero thousands.
    QString words = EnglishGroup(d.billions, 3);
    if (d.billions != 0 && d.millions != 0)
        words += QStringLiteral(" And");
    AppendWord(words, EnglishGroup(d.millions, 2));
    if (d.millions != 0 && d.thousands != 0)
        words += QStringLiteral(" And");
    AppendWord(words, EnglishGroup(d.thousands, 1));
    if (d.thousands != 0 && d.units != 0)
        words += QStringLiteral(" And");
    AppendWord(words, EnglishGroup(d.units, 0));
    // The fraction follows " And", so 12.05 gives "Twelve And 05/100".
    return WithFraction(words, d.hundredths, QStringLiteral("And"));
}

QString AmountInWordsAr(Money amount, const std::array<QString, 4> &currNames)
{
    const AmountDigits d = SplitAmount(amount);
    // A zero whole part skips the groups, leaving only the fraction, or empty text at 0.00.
    if (d.wholeIsZero())
        return WithFraction(QString(), d.hundredths, And);

    const QString r0 = ArabicGroup(d.units, 0, currNames);
    const QString r1 = ArabicGroup(d.thousands, 1, currNames);
    const QString r2 = ArabicGroup(d.millions, 2, currNames);
    const QString r3 = ArabicGroup(d.billions, 3, currNames);
    QString words = r0;
    // Groups join upward from thousands, each placed in front of the text so far. Each join uses
    // the group's last two digits to pick the scale word's form.
    words = JoinArabicScale(words, r1, d.thousands % 100, 1, currNames);
    // When every lower group is empty, the join returns only a blank and the currency singular.
    // That text is dropped here so the next group starts afresh.
    if (r0.isEmpty() && r1.isEmpty())
        words.clear();
    words = JoinArabicScale(words, r2, d.millions % 100, 2, currNames);
    if (r0.isEmpty() && r1.isEmpty() && r2.isEmpty())
        words.clear();
    words = JoinArabicScale(words, r3, d.billions % 100, 3, currNames);
    return WithFraction(words, d.hundredths, And);
}

QString AmountInWordsAr(Money amount)
{
    // Takes the four currency forms from SetupData()'s CurrNames.
    return AmountInWordsAr(amount, SetupData()->CurrNames);
}
