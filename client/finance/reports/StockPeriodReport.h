#pragma once

#include "client/core/ScreenBase.h"
#include "client/finance/reports/StockReports.h"

class Tx11EditButton;
class Tx11SpeedButton;
class Tx60LookupCombo;

// A period report's filter dialog (400 received, 401 issued): the dates, the material and the
// unit. Ok previews the lines; the dialog stays open for another try.
class TStockPeriodReport : public TScreenForm
{
    Q_OBJECT

public:
    explicit TStockPeriodReport(StockKind kind, QWidget *parent = nullptr);

    // Ok: with the report's "Open" right, checks the dates and previews the report in the
    // interface language.
    void btnOkClick();
    StockReport &report() { return m_report; }
    StockReportFilters filters() const;

    Tx11EditButton *FromDate;
    Tx11EditButton *ToDate;
    Tx60LookupCombo *xPMaterials;
    Tx60LookupCombo *xUnit_id;
    Tx11SpeedButton *btnOk;
    Tx11SpeedButton *btnCancel;

private:
    void FormBeforeOpen() override;

    StockKind m_kind;
    StockReport m_report;
};

// Previews the current stock of every material (report 405).
void ShowCurrentStock();
// Shows the period report's dialog, or brings the open one to the front.
void OpenStockInReport();
void OpenStockOutReport();
