#pragma once

#include <QString>

// The plain boxes of the second library generation: they beep, and their caption, buttons and
// direction follow the text itself (Arabic when it holds an Arabic letter), not the
// application's mode. Off the GUI thread no box is created: the text is logged and the alert
// answers true, as the message boxes do.

// True when a character of the text, taken in the ANSI code page, is an Arabic letter.
bool HasArabicLetter(const QString &text);

// Error box: caption " خطأ " or " Error ", one OK button.
void ErrorBox(const QString &text);
// ErrorBox, then the silent abort.
[[noreturn]] void ErrorBoxAbort(const QString &text);
// Yes-or-no box: caption " تنبيه " or " Alert ", No the default unless defaultYes; true on Yes.
bool AlertBox(const QString &text, bool defaultYes = false);
