#pragma once

#include "client/core/ScreenBase.h"
#include "foundation/controls/ShortCut.h"

#include <QList>
#include <QSize>

class Tx11SpeedButton;

// One button of a launcher: its name, captions, the opener it calls, which checks its own
// screen's "Open" right, and its hot key (0: none; of several with one key the last answers).
struct LauncherButton
{
    const char *name;
    const char *arabic;
    const char *english;
    void (*open)();
    TShortCut hotKey = 0;
};

// A launcher in the main window: Close (Esc) on top, then one large button per screen it opens,
// row by row in the given number of columns, all of one size. It opens only with its own
// "Open" right.
class TLauncherForm : public TScreenForm
{
    Q_OBJECT

public:
    TLauncherForm(const ScreenDesign &design, const QString &permissionKey, const QList<LauncherButton> &buttons,
                  int columns, QWidget *parent = nullptr);

    // The screens' buttons in the window's order.
    const QList<Tx11SpeedButton *> &listButtons() const { return m_listButtons; }
    Tx11SpeedButton *btnClose;

private:
    void FormBeforeOpen() override;

    QString m_permissionKey;
    QList<Tx11SpeedButton *> m_listButtons;
};

// Shows the launcher in the main window with its whole window, frame included, fixed at that size.
void ShowLauncher(TLauncherForm *launcher, QSize frameSize);
