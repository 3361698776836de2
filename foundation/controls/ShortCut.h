#pragma once

#include <QString>
#include <Qt>

class QKeyEvent;

// A key with its Shift, Ctrl and Alt state as the programs store it (the hot keys
// of the forms): the virtual key plus $2000 for Shift, $4000 for Ctrl and $8000 for Alt;
// 0 for none.
using TShortCut = int;

namespace ShortCutFlag {
inline constexpr TShortCut Shift = 0x2000;
inline constexpr TShortCut Ctrl = 0x4000;
inline constexpr TShortCut Alt = 0x8000;
} // namespace ShortCutFlag

TShortCut ShortCut(int virtualKey, Qt::KeyboardModifiers shift);
// The shortcut value of a key press; 0 for a key without a virtual key.
TShortCut ShortCutOfKeyEvent(const QKeyEvent *event);

// The shortcut as a tool tip shows it: "Shift+", "Ctrl+" and "Alt+" before
// the key's name ("Enter", "Esc", "F3", "Ctrl+S"); empty for a key without a name.
QString ShortCutToText(TShortCut shortCut);
