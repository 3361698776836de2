#pragma once

#include <QList>
#include <QString>

class QMdiArea;
class QWidget;

// Small routines that the screens of both programs share.

// The error box with the text, then the silent abort. Unless the application reads left to
// right, a few fixed English texts show as their Arabic twins (the whole text, letter case
// as written).
[[noreturn]] void ShowLocalizedMessage(const QString &text);

// Creates the Temp folder beside the program when it is missing and deletes what it holds:
// files and links (never what a link points to). Sub-folders and hidden entries (names
// starting with ".") stay; nothing fails.
void ClearTempFolder();

// The MDI area of the main window that holds the screens; null without such a window.
QMdiArea *ScreensArea();

// Asks every screen of the main window's MDI area to close, in the order they were opened,
// then lets pending work run. True when every one closed; a screen may refuse (unsaved
// changes). Without such a main window there is nothing to close.
bool CloseAllScreens();

// Shows a screen as a child window of the main window's MDI area, or as a window of its own
// when there is no main window. Closing the child window closes the screen; a screen that
// deletes itself on close takes its child window with it.
void ShowScreen(QWidget *screen);

// Text edits (plain and data-aware) become white, reachable by Tab and writable, or
// button-face coloured, skipped by Tab and read-only; any other control is enabled or
// disabled.
void SetControlsEditable(const QList<QWidget *> &controls, bool editable);

// A time hhmm as "h:nn", or "h:nn" with the morning or evening mark when the setting
// TimeAM_PM asks for the twelve-hour form: 930 gives "9:30 ص". An impossible time reads as
// midnight.
QString TimeToText(int time);
// A time hhmmss in the same form with its seconds: 93015 gives "9:30:15".
QString SecondsTimeToText(int time);
