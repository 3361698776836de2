#pragma once

#include "foundation/controls/ShortCut.h"

class QWidget;
class Tx11BitBtn;
class Tx11Label;
class Tx11Panel;

// The pieces that the client's small captionless dialogs share.

// The caption panel that stands in for the title bar; dragging it moves the dialog.
Tx11Panel *DialogCaptionPanel(QWidget *dialog, const char *arabic, const char *english);
// A bilingual button with a hot key; a modal result other than mrNone ends the dialog with it.
Tx11BitBtn *DialogButton(QWidget *parent, const char *name, const char *arabic, const char *english,
                         TShortCut hotKey, int modalResult);
Tx11Label *FieldLabel(QWidget *parent, const char *arabic, const char *english);
