#pragma once

#include "client/finance/reports/OrdersReportDialog.h"

// The order details report (404): the dialog of the orders list report, one line per tooth.
class TRep404 : public TOrdersReportDialog
{
    Q_OBJECT

public:
    explicit TRep404(QWidget *parent = nullptr);
};

// Shows the report's dialog in the main window, or brings the open one to the front. "Rep_404"
// is no registered screen, so every user may open it.
void OpenOrderDetailsReport();
