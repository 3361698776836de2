/*
 * Translates between Windows virtual-key codes, Qt keys and the characters that keys type, through
 * one table that is built on first use. Each lookup is a linear search that returns the first
 * matching entry, so the order of the table decides the result where several entries match.
 * Several Qt keys occur twice: the digits, minus, period and slash each have a main entry and a
 * keypad entry. The table lists the named keys, the keypad operators and the punctuation, then
 * each digit as a main and keypad pair, then the letters and F1 to F24.
 */
#include "foundation/utils/VirtualKeys.h"

#include <algorithm>
#include <vector>

namespace {

struct Entry
{
    int virtualKey;
    Qt::Key qtKey;
    // Set for keys whose Qt events carry Qt::KeypadModifier.
    bool keypad;
    char16_t plain;   // typed without Shift; 0 for none
    char16_t shifted; // typed with Shift
};

const std::vector<Entry> &keyTable()
{
    // A function-local static is built once, on the first call; the C++ standard makes that first
    // initialization thread-safe.
    static const std::vector<Entry> table = [] {
        using namespace VirtualKey;
        std::vector<Entry> keys = {
            {Cancel, Qt::Key_Cancel, false, 0, 0},
            {Back, Qt::Key_Backspace, false, u'\b', u'\b'},
            {Tab, Qt::Key_Tab, false, u'\t', u'\t'},
            {Clear, Qt::Key_Clear, false, 0, 0},
            {Return, Qt::Key_Return, false, u'\r', u'\r'},
            {Shift, Qt::Key_Shift, false, 0, 0},
            {Control, Qt::Key_Control, false, 0, 0},
            {Menu, Qt::Key_Alt, false, 0, 0},
            {Pause, Qt::Key_Pause, false, 0, 0},
            {Capital, Qt::Key_CapsLock, false, 0, 0},
            {Escape, Qt::Key_Escape, false, 0x1b, 0x1b},
            {Space, Qt::Key_Space, false, u' ', u' '},
            {Prior, Qt::Key_PageUp, false, 0, 0},
            {Next, Qt::Key_PageDown, false, 0, 0},
            {End, Qt::Key_End, false, 0, 0},
            {Home, Qt::Key_Home, false, 0, 0},
            {Left, Qt::Key_Left, false, 0, 0},
            {Up, Qt::Key_Up, false, 0, 0},
            {Right, Qt::Key_Right, false, 0, 0},
            {Down, Qt::Key_Down, false, 0, 0},
            {Print, Qt::Key_Printer, false, 0, 0},
            {Snapshot, Qt::Key_Print, false, 0, 0},
            {Insert, Qt::Key_Insert, false, 0, 0},
            {Delete, Qt::Key_Delete, false, 0, 0},
            {Help, Qt::Key_Help, false, 0, 0},
            {NumLock, Qt::Key_NumLock, false, 0, 0},
            {Scroll, Qt::Key_ScrollLock, false, 0, 0},
            {106, Qt::Key_Asterisk, true, u'*', u'*'},
            {107, Qt::Key_Plus, true, u'+', u'+'},
            {109, Qt::Key_Minus, true, u'-', u'-'},
            {110, Qt::Key_Period, true, u'.', u'.'},
            {111, Qt::Key_Slash, true, u'/', u'/'},
            {186, Qt::Key_Semicolon, false, u';', u':'},
            {187, Qt::Key_Equal, false, u'=', u'+'},
            {188, Qt::Key_Comma, false, u',', u'<'},
            {189, Qt::Key_Minus, false, u'-', u'_'},
            {190, Qt::Key_Period, false, u'.', u'>'},
            {191, Qt::Key_Slash, false, u'/', u'?'},
            {192, Qt::Key_QuoteLeft, false, u'`', u'~'},
            {OemOpenBracket, Qt::Key_BracketLeft, false, u'[', u'{'},
            {220, Qt::Key_Backslash, false, u'\\', u'|'},
            {OemCloseBracket, Qt::Key_BracketRight, false, u']', u'}'},
            {222, Qt::Key_Apostrophe, false, u'\'', u'"'},
        };
        // Indexed by digit: digit 1 gives '!' and digit 0 gives ')'. The literal's terminating
        // null is never read.
        const char16_t shiftedDigits[] = u")!@#$%^&*(";
        for (int digit = 0; digit < 10; ++digit) {
            const auto key = Qt::Key(Qt::Key_0 + digit);
            const auto character = char16_t(u'0' + digit);
            // The main digit keys are 48 to 57, the same as their characters; keypad digits are 96
            // to 105 and type the same character with or without Shift.
            keys.push_back({'0' + digit, key, false, character, shiftedDigits[digit]});
            keys.push_back({96 + digit, key, true, character, character});
        }
        // A letter's virtual key is its capital letter's code; it types the small letter plain and
        // the capital with Shift.
        for (int letter = 0; letter < 26; ++letter)
            keys.push_back({'A' + letter, Qt::Key(Qt::Key_A + letter), false, char16_t(u'a' + letter),
                            char16_t(u'A' + letter)});
        for (int function = 0; function < 24; ++function)
            keys.push_back({F1 + function, Qt::Key(Qt::Key_F1 + function), false, 0, 0});
        return keys;
    }();
    return table;
}

template <typename Predicate>
const Entry *findKey(Predicate predicate)
{
    const auto &table = keyTable();
    const auto found = std::find_if(table.begin(), table.end(), predicate);
    // The pointer refers into the static table and stays valid for the life of the program.
    return found == table.end() ? nullptr : &*found;
}

} // namespace

Qt::Key QtKeyOfVirtualKey(int virtualKey, bool *keypad)
{
    const Entry *entry = findKey([virtualKey](const Entry &e) { return e.virtualKey == virtualKey; });
    // keypad is optional. When it is given it is always written, and it is false for an unknown
    // key.
    if (keypad)
        *keypad = entry && entry->keypad;
    return entry ? entry->qtKey : Qt::Key_unknown;
}

int VirtualKeyOfQtKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Qt's Enter, the keypad key, folds into Return, and Backtab (Shift+Tab) folds into Tab,
    // before any table search.
    if (qtKey == Qt::Key_Enter)
        return VirtualKey::Return;
    if (qtKey == Qt::Key_Backtab)
        return VirtualKey::Tab;
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // The first search matches both the key and the keypad flag: Key_Minus gives 109 with
    // KeypadModifier and 189 without it.
    const Entry *entry = findKey([&](const Entry &e) { return e.qtKey == qtKey && e.keypad == keypad; });
    // A keypad event whose key has no keypad entry, such as Home, falls back to the first entry
    // with that Qt key.
    if (!entry && keypad)
        entry = findKey([&](const Entry &e) { return e.qtKey == qtKey; });
    if (!entry)
        entry = findKey([&](const Entry &e) { return !e.keypad && e.shifted != 0 && e.shifted == qtKey; });
    return entry ? entry->virtualKey : 0;
}

QChar CharacterOfVirtualKey(int virtualKey, bool shift)
{
    const Entry *entry = findKey([virtualKey](const Entry &e) { return e.virtualKey == virtualKey; });
    // A table entry of 0 becomes a null QChar, as does an unknown key.
    return entry ? QChar(shift ? entry->shifted : entry->plain) : QChar();
}

std::optional<KeyStroke> KeyStrokeOfCharacter(QChar character)
{
    const char16_t c = character.unicode();
    // A null character must return none, since 0 stands for "none" in the table and would
    // otherwise match the first entry whose plain character is 0.
    if (c == 0)
        return std::nullopt;
    // Keypad entries are skipped, and a plain match is tried before a shifted one: '5' gives 53
    // without Shift, '%' gives 53 with it, and '+' gives 187 with Shift, not the keypad's 107.
    if (const Entry *entry = findKey([c](const Entry &e) { return !e.keypad && e.plain == c; }))
        return KeyStroke{entry->virtualKey, false};
    if (const Entry *entry = findKey([c](const Entry &e) { return !e.keypad && e.shifted == c; }))
        return KeyStroke{entry->virtualKey, true};
    return std::nullopt;
}
