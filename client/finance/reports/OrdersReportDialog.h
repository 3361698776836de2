#pragma once

#include "client/core/ScreenBase.h"
#include "client/finance/reports/OrdersListReportRules.h"
#include "client/finance/reports/ReportFilterParts.h"
#include "platform/report/Report.h"

#include <functional>
#include <memory>

class DataSet;
class QVBoxLayout;
class Tx11Edit;
class Tx11EditButton;
class Tx11SpeedButton;
class Tx60LookupCombo;

// Gives the calculated text field of the row the date field's yyyymmdd as the prints show it
// ("5 / 3 / 2024"; nothing for no date).
void ShowDateAsText(DataSet &rows, const char *textField, const char *dateField);
// The order rows' two dates as the prints show them: the calculated fields "sOrderDate" and
// "sDeliveryDate", which ShowOrderDates fills from "Orderdate" and from the delivery date's field.
void AddOrderDateTexts(DataSet &orders);
void ShowOrderDates(DataSet &order, const char *deliveryDateField);
// The language of a report's template as the application runs: 1 Arabic, 2 English.
int ReportLanguage();

// What tells the order reports apart: the screen, the key that is both their "Open" right and
// their provider, their template and their query.
struct OrdersReportDesign {
    ScreenDesign screen;
    QString reportKey;
    QString templateName;
    QString (*sql)(const OrdersListReportFilters &filters, bool arabic);
};

// The dialog of the order reports: filters over the orders of any status whose Ok previews the
// rows that the design's query finds. It stays open after a preview, so that the filters can be
// changed and Ok pressed again.
class TOrdersReportDialog : public TScreenForm
{
    Q_OBJECT

public:
    ~TOrdersReportDialog() override;

    DataSet &db() const { return *m_db; }
    // Ok: with the report's "Open" right, checks the filters, loads the template in the
    // interface language, reads the rows and previews them.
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

protected:
    TOrdersReportDialog(const OrdersReportDesign &design, QWidget *parent);

private:
    void FormBeforeOpen() override;
    void ClearFilters();
    OrdersListReportFilters filters() const;
    void BuildList(const OrdersListReportFilters &typed);

    OrdersReportDesign m_design;
    std::unique_ptr<DataSet> m_db;
};
