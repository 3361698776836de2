#pragma once

#include "client/core/ScreenBase.h"

#include <QList>

class Tx11SpeedButton;

// The launcher of the reference lists: one button per list, each calling that list's opener,
// which checks its own "Open" right.
class TSetupList : public TScreenForm
{
    Q_OBJECT

public:
    // The window's size on the screen, its frame included.
    static constexpr int FrameWidth = 570;
    static constexpr int FrameHeight = 424;

    explicit TSetupList(QWidget *parent = nullptr);

    // The list buttons in the window's order.
    const QList<Tx11SpeedButton *> &listButtons() const { return m_listButtons; }
    Tx11SpeedButton *btnClose;

private:
    void FormBeforeOpen() override;

    QList<Tx11SpeedButton *> m_listButtons;
};

// Opens a new launcher in the main window, with the "Open" right of "Setup_List".
void OpenSetupList();
