#pragma once

#include "client/core/LauncherForm.h"

// The job orders launcher: one button per order list of the laboratory's stages, the approval
// list and the held list, each calling that list's opener, which checks its own "Open" right.
class TJobOrdersList : public TLauncherForm
{
    Q_OBJECT

public:
    explicit TJobOrdersList(QWidget *parent = nullptr);
};

// Shows the launcher in the main window, or brings the open one to the front; silent without
// the "Open" right of "JobOrders_List".
void OpenJobOrdersList();
