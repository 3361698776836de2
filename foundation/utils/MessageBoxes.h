#pragma once

#include <QString>

class QObject;

// The bilingual message boxes (TT11FormMsg). Captions and buttons follow the application's
// layout direction (right-to-left shows the Arabic side). The caller passes text already in
// the current language. After an information or error box the focus goes to focusTarget (a
// widget) when it can take it. Off the GUI thread no box is created: the text is logged,
// and the questions answer true (the person who asked for the action sits at the client).

void ShowMsg(const QString &text, QObject *focusTarget = nullptr);
// Shows nothing for the silent abort's text ("Operation aborted", any letter case).
void ShowError(const QString &text, QObject *focusTarget = nullptr);
// ShowError, then the silent abort.
[[noreturn]] void ShowErrorAbort(const QString &text, QObject *focusTarget = nullptr);
// The text, a blank and "Are you sure?"; true on Yes.
bool Sure(const QString &text, bool defaultYes = false);
// The text alone as a yes-or-no question; true on Yes.
bool SelectYes(const QString &text, bool defaultYes = false);

// True on the GUI thread of a widget application, the only place where a box may be created.
bool CanShowBoxes();
// Gives the focus to target when it is a widget that can take it now; anything else is ignored.
void MoveFocusTo(QObject *target);
