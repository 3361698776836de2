/*
 * Builds a corpus of names, Arabic and Latin, each written in the many ways people type the same
 * name. spellingsOf turns each entry of Names into its variants: padded with spaces, with marks or
 * tatweel between letters, in either case, with a ligature, with other digits, and with hamza,
 * madda, alef maqsura and ta marbuta forms swapped. spellings() gathers every variant of every
 * name once, as UTF-8, in the order first met. fullNames() joins three random variants into each
 * name it makes, from a generator seeded by its caller.
 */
#include "tests/platform/db/NameCorpus.h"

#include <QString>

#include <algorithm>
#include <random>

namespace namecorpus {
namespace {

const std::u32string Names[] = {
    U"محمد", U"أحمد", U"إبراهيم", U"آمنة", U"فاطمة", U"فاطمه", U"عائشة", U"مسؤول", U"رئيس", U"عبدالله",
    U"عبد الرحمن", U"يوسف", U"مصطفى", U"مصطفي", U"موسى", U"عيسى", U"ليلى", U"هدى", U"سلمى", U"زينب",
    U"خديجة", U"مريم", U"علي", U"حسن", U"حسين", U"عمر", U"عثمان", U"خالد", U"سعيد", U"سعاد",
    U"نور", U"نورا", U"إسماعيل", U"إسحاق", U"أسامة", U"أيمن", U"إيمان", U"آدم", U"ياسر", U"ياسمين",
    U"رؤى", U"لؤلؤة", U"شيماء", U"هناء", U"رجاء", U"ضياء", U"صفاء", U"علاء", U"بهاء", U"وفاء",
    U"دعاء", U"جيهان", U"غادة", U"ظافر", U"طارق", U"ثامر", U"قاسم", U"كريم", U"لطيفة", U"منى",
    U"نجلاء", U"ابن سينا", U"مختبر الأسنان", U"تاج زركونيا", U"جسر ٣ وحدات", U"طقم أسنان", U"الإسكندرية",
    U"Ahmed", U"Mohamed", U"Mohammed", U"Ali", U"Omar", U"Khalid", U"Fatima", U"Aisha", U"Zaid",
    U"Yousef", U"Youssef", U"Ibrahim", U"Ismail", U"Hassan", U"Hussein", U"Layla", U"Leila", U"Sara",
    U"Sarah", U"Noor", U"Nour", U"Amina", U"José", U"Zoë", U"Müller", U"Renée", U"Chloé", U"Björn",
    U"François", U"Straße", U"O'Brien", U"Smith-Jones", U"Dr. Ali", U"Crown 12", U"Bridge #3",
    U"zirconia", U"e.max", U"Lab (Cairo)", U"A1", U"a10", U"A2",
};

constexpr char32_t Harakat[] = {0x064E, 0x064F, 0x0650, 0x0652, 0x0651, 0x064B};
constexpr char32_t Tatweel = 0x0640;

bool isArabicLetter(char32_t c)
{
    // Tatweel falls inside this range, so it is left out by name; it is never counted as a letter,
    // so withHarakat and withTatweel put nothing after one.
    return c >= 0x0621 && c <= 0x064A && c != Tatweel;
}

std::u32string replaced(std::u32string text, const std::u32string &from, const std::u32string &to)
{
    // The next search starts past the text just put in, so a replacement that holds what it
    // replaces is not found again: replacing "a" by "aa" in "a" gives "aa", and the search from 2
    // ends.
    for (size_t at = text.find(from); at != std::u32string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::u32string withHarakat(const std::u32string &name)
{
    std::u32string result;
    // Counts across the whole name, so the k-th Arabic letter gets Harakat[k % 6]; a name with no
    // Arabic letters comes back unchanged.
    size_t next = 0;
    for (const char32_t c : name) {
        result.push_back(c);
        if (isArabicLetter(c))
            result.push_back(Harakat[next++ % std::size(Harakat)]);
    }
    return result;
}

std::u32string withTatweel(const std::u32string &name)
{
    std::u32string result;
    for (size_t i = 0; i < name.size(); ++i) {
        result.push_back(name[i]);
        // Only between two Arabic letters: none at either end, beside a space, or in a Latin name.
        if (i + 1 < name.size() && isArabicLetter(name[i]) && isArabicLetter(name[i + 1]))
            result.push_back(Tatweel);
    }
    return result;
}

std::u32string withCase(const std::u32string &name, bool upper)
{
    const QString text = QString::fromStdU32String(name);
    return (upper ? text.toUpper() : text.toLower()).toStdU32String();
}

// Hamza and madda forms written and left out, as people type the same name.
std::vector<std::u32string> hamzaSpellings(const std::u32string &name)
{
    return {
        replaced(replaced(replaced(name, U"أ", U"ا"), U"إ", U"ا"), U"آ", U"ا"),
        replaced(name, U"ا", U"أ"),
        replaced(name, U"ا", U"ٱ"),
        replaced(replaced(name, U"ؤ", U"و"), U"ئ", U"ي"),
        replaced(name, U"ى", U"ي"),
        replaced(name, U"ة", U"ه"),
    };
}

std::vector<std::u32string> spellingsOf(const std::u32string &name)
{
    // Many variants equal the name itself, since a Latin name has no harakat, tatweel or hamza to
    // change; they are kept here and removed only by spellings().
    std::vector<std::u32string> result = {
        name,
        name + U"   ",
        withHarakat(name),
        withTatweel(name),
        withCase(name, true),
        withCase(name, false),
        replaced(name, U"لا", U"ﻻ"),
        replaced(replaced(replaced(name, U"1", U"١"), U"2", U"٢"), U"3", U"۳"),
        U" " + name,
    };
    for (std::u32string &spelling : hamzaSpellings(name))
        result.push_back(std::move(spelling));
    return result;
}

} // namespace

std::string utf8(const std::u32string &text)
{
    return QString::fromStdU32String(text).toStdString();
}

std::vector<std::string> spellings()
{
    std::vector<std::string> result;
    for (const std::u32string &name : Names) {
        for (const std::u32string &spelling : spellingsOf(name)) {
            // The linear search keeps each spelling at its first place; its cost grows with the
            // square of the corpus.
            if (std::find(result.begin(), result.end(), utf8(spelling)) == result.end())
                result.push_back(utf8(spelling));
        }
    }
    return result;
}

std::vector<std::string> fullNames(int count, unsigned seed)
{
    std::vector<std::vector<std::u32string>> parts;
    // Variants are not deduplicated here, so a spelling that several variants equal, most often
    // the name itself, is drawn more often.
    for (const std::u32string &name : Names)
        parts.push_back(spellingsOf(name));
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> pickName(0, parts.size() - 1);
    std::vector<std::string> result;
    result.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::u32string full;
        for (int part = 0; part < 3; ++part) {
            const std::vector<std::u32string> &spellingsOfName = parts[pickName(random)];
            // The first part has no space before it, so a name is three parts with one space
            // between them, besides any padding a part's own variant carries.
            full += (part ? U" " : U"") + spellingsOfName[random() % spellingsOfName.size()];
        }
        result.push_back(utf8(full));
    }
    return result;
}

} // namespace namecorpus
