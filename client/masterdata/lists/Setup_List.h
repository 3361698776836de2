#pragma once

#include "client/core/LauncherForm.h"

// The launcher of the reference lists: one button per list, each calling that list's opener,
// which checks its own "Open" right.
class TSetupList : public TLauncherForm
{
    Q_OBJECT

public:
    explicit TSetupList(QWidget *parent = nullptr);
};

// Opens a new launcher in the main window, with the "Open" right of "Setup_List".
void OpenSetupList();
