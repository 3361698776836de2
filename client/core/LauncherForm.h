#pragma once

#include "client/core/ScreenBase.h"
#include "foundation/controls/ShortCut.h"

#include <QList>
#include <QSize>

class Tx11SpeedButton;

// One button of a launcher: its name, captions and the opener it calls, which checks its own
// screen's "Open" right. A hidden button takes no place in the window but still answers its hot
// key; without an opener it does nothing.
struct LauncherButton
{
    const char *name;
    const char *arabic;
    const char *english;
    void (*open)();
    TShortCut hotKey = 0;
    bool hidden = false;
};

// A launcher as a design row: its form, captions and rights key, its buttons in rows of the given
// number of columns, the size of its whole window (frame included), and whether opening it again
// brings the open one forward or opens another.
struct LauncherDesign
{
    ScreenDesign screen;
    QString permissionKey;
    QList<LauncherButton> buttons;
    int columns = 1;
    QSize frameSize;
    bool bringsForward = true;
};

// A launcher in the main window: Close (Esc) on top, then one large button per screen it opens,
// row by row in the given number of columns, all of one size. The buttons are made in the
// given order, so a hot key that several carry goes to the last of them. It opens only with its
// own "Open" right.
class TLauncherForm : public TScreenForm
{
    Q_OBJECT

public:
    explicit TLauncherForm(const LauncherDesign &design, QWidget *parent = nullptr);

    // The visible screens' buttons in the window's order.
    const QList<Tx11SpeedButton *> &listButtons() const { return m_listButtons; }
    Tx11SpeedButton *btnClose;

private:
    void FormBeforeOpen() override;

    QString m_permissionKey;
    QList<Tx11SpeedButton *> m_listButtons;
};

// Shows the launcher of the design in the main window, its whole window fixed at the design's
// size; silent without the design's "Open" right, and where the design says so, an open one is
// brought forward instead.
void OpenLauncher(const LauncherDesign &design);
