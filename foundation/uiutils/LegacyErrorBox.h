#pragma once

#include <QString>

class QObject;

// The error box of the oldest library generation. Its value lookups (LegacyLookups.h) report with it;
// no screen uses it yet: screens report with ShowError (MessageBoxes.h).

// The plain error box (ErrorBox), then the focus to control when one is given. A control that
// cannot take the focus is reported in a second box.
void ShowErrorText(const QString &text, QObject *control = nullptr);
