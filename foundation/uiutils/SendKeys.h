#pragma once

#include <QString>

// Types a key text into this program as if the user pressed the keys: each key event goes to
// the widget that has the focus when the event is delivered, never to another program.
// Without wait the events are delivered once control returns to the event loop; with wait
// every event is delivered before the next is made, so handlers of the typed keys run first.
//
// Key text: "+", "^" and "%" hold Shift, Ctrl and Alt for the next key; "(" and ")" hold them
// across a group of keys; "~" is Enter; "{NAME}" or "{NAME count}" a named key (BKSP, BS,
// BACKSPACE, BREAK, CAPSLOCK, CLEAR, DEL, DELETE, DOWN, END, ENTER, ESC, ESCAPE, F1 to F16,
// HELP, HOME, INS, LEFT, NUMLOCK, PGDN, PGUP, PRTSC, RIGHT, SCROLLLOCK, TAB, UP), "{{}" and
// "{}}" the braces; any other character the key that types it on the US English layout.
//
// Answers false for an empty text and for a brace without its closing brace ("No Close");
// an unknown name or a character that cannot be typed is reported and skipped. A count that
// is not a number throws AppError. Held keys are released on every way out. Off the GUI
// thread nothing is sent and the answer is false.
bool SendKeys(const QString &keys, bool wait);
