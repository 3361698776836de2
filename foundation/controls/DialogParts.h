#pragma once

#include "foundation/controls/ControlTypes.h"
#include "foundation/controls/ShortCut.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/controls/Tx11Panel.h"

#include <QString>

#include <functional>
#include <initializer_list>

class QHBoxLayout;
class QLayout;

// The pieces that the small captionless dialogs of both programs share.

// A bilingual control (anything with both caption setters) with its name and captions.
template <class Control>
Control *BilingualControl(QWidget *parent, const QString &name, const QString &arabic, const QString &english)
{
    auto *control = new Control(parent);
    control->setObjectName(name);
    control->setCaption_a(arabic);
    control->setCaption_e(english);
    return control;
}

// The caption panel ("FormCap") that stands in for the title bar: dragging it moves the dialog.
// A boldPointSize other than 0 shows the caption bold in that size.
Tx11Panel *DialogCaptionPanel(QWidget *dialog, const QString &arabic, const QString &english, int height,
                              int boldPointSize = 0);
// The caption panel ("pnlCaption") of the administration screens: a blue gradient, at least 28
// pixels high, that drags the window too.
Tx11Panel *GradientCaptionPanel(QWidget *form, const QString &arabic, const QString &english);

// A bilingual button with a hot key; a modal result other than mrNone ends the dialog with it.
Tx11BitBtn *BilingualButton(QWidget *parent, const QString &name, const QString &arabic, const QString &english,
                            TShortCut hotKey = 0, int modalResult = mrNone);
// The same at the dialogs' button size, 80 by 30 at least.
Tx11BitBtn *DialogButton(QWidget *parent, const QString &name, const QString &arabic, const QString &english,
                         TShortCut hotKey = 0, int modalResult = mrNone);

// The label before a field: transparent, 90 pixels wide at least.
Tx11Label *FieldLabel(QWidget *parent, const QString &arabic, const QString &english);
// A plain bilingual label; its hot key, if any, puts the focus on the control.
Tx11Label *ControlCaption(QWidget *parent, const QString &arabic, const QString &english, QWidget *control = nullptr);

// How wide a window must be for the window manager's title bar to show the title whole beside
// the window's icon and its buttons.
int TitleBarWidth(const QWidget &window, const QString &title);

// The buttons side by side at the trailing end of a row (the right, mirrored in Arabic), clear of
// the size grip of the dialog that holds them when it has one (enable it first).
QHBoxLayout *DialogButtonRow(std::initializer_list<QWidget *> buttons);
// Lays out a small captionless dialog that ends with Ok or Cancel: the caption panel (34 pixels
// high) on top, the body below it, and the buttons ("btnOk", "btnCancel") at the trailing end of
// the last row, clear of the dialog's size grip when it has one (enable it first). A click on
// either runs onClick with the button, inside the guard.
void LayOutOkCancelDialog(QWidget *dialog, const QString &arabic, const QString &english, QLayout *body,
                          std::function<void(QObject *button)> onClick);
// A screen's bar of buttons: the leading ones from the row's start, the trailing ones at its end.
QHBoxLayout *ToolButtonRow(std::initializer_list<QWidget *> leading, std::initializer_list<QWidget *> trailing);
