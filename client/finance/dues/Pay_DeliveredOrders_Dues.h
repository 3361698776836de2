#pragma once

#include "client/core/ScreenBase.h"

#include <memory>

class DataSet;
class DataSource;
class Tx11Edit;
class Tx11SpeedButton;
class Tx11dbSpeedButton;
class Tx60DBGrid;

// The delivered orders' dues: the orders ready for delivery or delivered whose recorded paid
// total differs from their cost, with what each still owes by its cash vouchers. From a row the user
// opens a collect voucher for what the centre owes, or an outlay voucher for what it paid beyond
// the cost; the list is read again afterwards.
class TPayingDeliveredOrdersDues : public TScreenForm
{
    Q_OBJECT

public:
    explicit TPayingDeliveredOrdersDues(QWidget *parent = nullptr);
    ~TPayingDeliveredOrdersDues() override;

    QSize sizeHint() const override;

    DataSet &db() const { return *m_db; }
    // Builds the list from the filters; a refused order number sends no query.
    void FindCustomer();
    // The filters in force stay.
    void ReloadAfterLogin() override { FindCustomer(); }
    void EmptyFilters();
    // Opens the voucher that pays the current row's dues, then reads the list again.
    void PayDues();

    Tx11Edit *xCentername;
    Tx11Edit *xOrderID;
    Tx11SpeedButton *btnFind;
    Tx11SpeedButton *btnEmpty;
    Tx60DBGrid *G;
    Tx11dbSpeedButton *btnPayDues;
    Tx11SpeedButton *btnExit;

private:
    void FormBeforeOpen() override;
    QWidget *buildFilters();
    void buildGrid();

    std::unique_ptr<DataSet> m_db;
    DataSource *m_source;
};

// Opens the dues list; nothing while it is open already, or without the "Open" right.
void OpenPayDeliveredOrdersDues();
