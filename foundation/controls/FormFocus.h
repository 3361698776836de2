#pragma once

class QWidget;

// The top form of a control as the dialog manager sees it: its window, or for a screen in the
// MDI area the widget inside its sub-window (the main window is no form of its own).
QWidget *TopFormOf(QWidget *control);

// Moves the focus from the control to the next (or previous) control of its form that Tab
// would reach, wrapping around at either end as the dialog manager does. Nothing happens
// when no other control of the form can take the focus.
void FocusNextControl(QWidget *control, bool forward = true);
