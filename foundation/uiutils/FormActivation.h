#pragma once

#include <QString>

class QWidget;

// Open screens found and brought forward by name.

// The open screen whose objectName is formName (letter case ignored): a top-level window, or
// the sub-window of any MDI area that is or holds it. Null when no such screen is open.
QWidget *FindOpenForm(const QString &formName);
// Brings forward the screen that FindOpenForm finds: it is shown, restored when minimised and
// activated. False when no such screen is open.
bool ActivateFormIfOpen(const QString &formName);
// True when a screen of that name is open (letter case ignored), as FindOpenForm finds it.
bool AppHasComponent(const QString &name);
