#pragma once

#include "client/core/LauncherForm.h"

// The reports launcher: the orders list and the order details reports. Its three hidden buttons
// take no action; since the last of them carries Enter too, Enter does nothing here.
class TReportsList : public TLauncherForm
{
    Q_OBJECT

public:
    explicit TReportsList(QWidget *parent = nullptr);
};

// Shows the launcher in the main window, or brings the open one to the front; silent without
// the "Open" right of "Reports_List".
void OpenReportsList();
