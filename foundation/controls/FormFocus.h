#pragma once

class QFocusEvent;
class QKeyEvent;
class QString;
class QWidget;

// The top form of a control as the dialog manager sees it: its window, or for a screen in the
// MDI area the widget inside its sub-window (the main window is no form of its own).
QWidget *TopFormOf(QWidget *control);

// Moves the focus from the control to the next (or previous) control of its form that Tab
// would reach, wrapping around at either end as the dialog manager does. Nothing happens
// when no other control of the form can take the focus.
void FocusNextControl(QWidget *control, bool forward = true);

// The keyboard movement of the edits: Enter moves to the next control (once the form is
// shown), Up and Down without modifiers to the previous and next one. True when the key was
// such a move and has been handled.
bool HandleEditMovementKey(QWidget *edit, const QKeyEvent *event);

// Whether the focus change is a move between the controls of one window, the only kind that
// enters or leaves a control: a switch to another window or a popup menu is none.
bool IsMoveWithinForm(const QFocusEvent *event);
// Refuses a control's exit check: puts the focus back on the control once the present focus
// change has ended, then shows the message, if any, in the error box (showing it inside the
// focus change would re-enter it). Nothing happens when the control's form has closed meanwhile.
void RefuseExit(QWidget *control, const QString &message);
// Whether a control of the widget's form has refused its exit with that message and not shown it
// yet: the press of a button that took the focus from it is followed by its click, which leaves
// the message to the control.
bool IsExitRefusalOnItsWay(QWidget *widget, const QString &message);
