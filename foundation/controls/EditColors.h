#pragma once

#include "foundation/utils/WinColor.h"

class QEvent;
class QWidget;

// The base colour of the edits (Tx11Edit, Tx11dbEdit), and the one rule that picks it: an edit
// takes its disabled colour when it is disabled itself, and its enabled colour otherwise. A
// disabled panel greys the text of the edits on it but leaves their colour.
WinColor::Value EditBaseColor(const QWidget &edit);
void SetEditBaseColor(QWidget &edit, WinColor::Value color);
// On a change of the enabled state, the colour of the edit's own state; other events change nothing.
void FollowEnabledState(QWidget &edit, const QEvent &event, WinColor::Value enabled, WinColor::Value disabled);
