#pragma once

#include "client/core/ScreenBase.h"
#include "client/finance/reports/CustomerStatementRules.h"
#include "platform/report/Report.h"

#include <memory>

class DataSet;
class Tx11EditButton;
class Tx11FixedDropList;
class Tx11SpeedButton;

// A centre's statement (407) over a period: the opening balance carried from before it, the
// deliveries and vouchers of the period with the running balance, the closing balance, and the
// orders delivered in the period with their costs, paid amounts and dues. It stays open after a
// preview, so that another centre or period can be asked for.
class TRep407 : public TScreenForm
{
    Q_OBJECT

public:
    explicit TRep407(QWidget *parent = nullptr);
    ~TRep407() override;

    // The period's delivered orders ("db") and the statement's printed lines ("st").
    DataSet &db() const { return *m_db; }
    DataSet &statement() const { return *m_lines; }
    // Ok: with the "Open" right of "Rep_407", checks the centre and the dates, loads the template
    // in the interface language, reads the centre's orders and movements and previews them.
    void btnOkClick();

    Tx11FixedDropList *xCenter_id;
    Tx11EditButton *FromDate;
    Tx11EditButton *ToDate;
    Tx11SpeedButton *btnOk;
    Tx11SpeedButton *btnCancel;
    Report RepX;

private:
    void FormBeforeOpen() override;
    StatementFilters filters() const;
    void dbCalcFields(DataSet &order);

    std::unique_ptr<DataSet> m_db;
    std::unique_ptr<DataSet> m_movements;
    std::unique_ptr<DataSet> m_lines;
};

// Shows the statement's dialog in the main window, or brings the open one to the front.
// "Rep_407" is no registered screen, so every user may open it.
void OpenCustomerStatement();
