#pragma once

#include "client/core/ScreenBase.h"
#include "client/orders/OrdersListReportRules.h"
#include "platform/report/Report.h"

#include <memory>

class DataSet;
class Tx11Edit;
class Tx11EditButton;
class Tx11SpeedButton;
class Tx60LookupCombo;

// The orders list report (403): a dialog of filters over the orders of any status whose Ok
// previews the matching orders, one line each. It stays open after a preview, so that the
// filters can be changed and Ok pressed again.
class TRep403 : public TScreenForm
{
    Q_OBJECT

public:
    explicit TRep403(QWidget *parent = nullptr);
    ~TRep403() override;

    DataSet &db() const { return *m_db; }
    // Ok: with the "Open" right of "Rep_403", checks the filters, loads the template in the
    // interface language, reads the orders and previews them.
    void btnOkClick();

    Tx11EditButton *FromDate;
    Tx11EditButton *ToDate;
    Tx11Edit *OrderID;
    Tx11Edit *ReceiveID;
    Tx11Edit *CenterName;
    Tx11Edit *DoctorName;
    Tx11Edit *PatientName;
    Tx60LookupCombo *xOrderStatus;
    Tx60LookupCombo *xMaterials;
    Tx60LookupCombo *xWorkType;
    Tx11SpeedButton *btnOk;
    Tx11SpeedButton *btnCancel;
    Report RepX;

private:
    void FormBeforeOpen() override;
    void ClearFilters();
    OrdersListReportFilters filters() const;
    void BuildList(const OrdersListReportFilters &typed);
    void dbCalcFields(DataSet &order);

    std::unique_ptr<DataSet> m_db;
};

// Shows the report's dialog in the main window, or brings the open one to the front. "Rep_403"
// is no registered screen, so every user may open it.
void OpenOrdersListReport();
