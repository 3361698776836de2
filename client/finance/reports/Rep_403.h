#pragma once

#include "client/finance/reports/OrdersReportDialog.h"

// The orders list report (403): one line per order of the filters.
class TRep403 : public TOrdersReportDialog
{
    Q_OBJECT

public:
    explicit TRep403(QWidget *parent = nullptr);
};

// Shows the report's dialog in the main window, or brings the open one to the front. "Rep_403"
// is no registered screen, so every user may open it.
void OpenOrdersListReport();
