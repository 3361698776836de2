#pragma once

#include <QChar>
#include <Qt>
#include <optional>

// The Windows virtual-key codes in which the programs name keys (shortcut values,
// key texts), and the Qt keys that stand for them. Character keys follow the US English
// layout, the one in which numbers and key texts are typed.
namespace VirtualKey {
enum : int {
    Cancel = 3,
    Back = 8,
    Tab = 9,
    Clear = 12,
    Return = 13,
    Shift = 16,
    Control = 17,
    Menu = 18, // Alt
    Pause = 19,
    Capital = 20,
    Escape = 27,
    Space = 32,
    Prior = 33,
    Next = 34,
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Print = 42,
    Snapshot = 44,
    Insert = 45,
    Delete = 46,
    Help = 47,
    F1 = 112,
    F2 = 113,
    F3 = 114,
    F4 = 115,
    F5 = 116,
    F6 = 117,
    F7 = 118,
    F8 = 119,
    F9 = 120,
    F10 = 121,
    F11 = 122,
    F12 = 123,
    NumLock = 144,
    Scroll = 145,
    OemOpenBracket = 219,
    OemCloseBracket = 221,
};
} // namespace VirtualKey

// The Qt key of a virtual key, Qt::Key_unknown for one without. A key of the numeric keypad
// sets *keypad (its events carry Qt::KeypadModifier).
Qt::Key QtKeyOfVirtualKey(int virtualKey, bool *keypad = nullptr);

// The virtual key of a Qt key event's key and modifiers, 0 for none. Return and the keypad's
// Enter are both 13; Backtab is Tab; a shifted symbol gives the key it lies on (Qt::Key_Exclam
// is the key "1").
int VirtualKeyOfQtKey(int qtKey, Qt::KeyboardModifiers modifiers);

// The character that the key types, with or without Shift; a null character when it types none.
QChar CharacterOfVirtualKey(int virtualKey, bool shift);

// The key, and whether Shift is needed, that types a character; none for a character that
// the layout cannot type.
struct KeyStroke
{
    int virtualKey = 0;
    bool shift = false;
};
std::optional<KeyStroke> KeyStrokeOfCharacter(QChar character);
