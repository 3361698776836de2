#pragma once

#include "client/core/ScreenBase.h"

#include <memory>

class DataSet;
class DataSource;
class RefreshOnClose;
class Tx11SpeedButton;
class Tx11dbSpeedButton;
class Tx60DBGrid;

// The reception list: every order still being received (registered, driver called, received
// in the laboratory or from the driver) with the driver called for it and how long ago, by the
// server's clock read once per refresh. Read-only; it follows the reception screen when refreshed
// and when a reception screen opened from it closes.
class TOrdersList : public TScreenForm
{
    Q_OBJECT

public:
    explicit TOrdersList(QWidget *parent = nullptr);
    ~TOrdersList() override;

    QSize sizeHint() const override;

    DataSet &db1() const { return *m_db1; }
    // The order of the current row; 0 while the list holds none.
    int SelectedOrderId() const;
    // Reads the list and the server's present again and stays on the order that was current.
    void Refresh();
    void ReloadAfterLogin() override { Refresh(); }
    // The reception screen of the current order; nothing while the list holds none.
    void OpenSelectedOrder();

    Tx11dbSpeedButton *btnNewOrder;
    Tx11dbSpeedButton *btnReturnOrder;
    Tx60DBGrid *G;
    Tx11dbSpeedButton *btnOpenOrder;
    Tx11SpeedButton *btnRefresh;
    Tx11SpeedButton *btnClose;

private:
    void FormBeforeOpen() override;
    void buildGrid();
    void declareFields();
    void calcFields(DataSet &row);

    std::unique_ptr<DataSet> m_db1;
    DataSource *m_source;
    // The reception screens opened from the list; it is read again when one closes.
    RefreshOnClose *m_openedScreens;
    // The server's date (yyyymmdd) and time (hhmm) at the last refresh.
    int m_nowDate = 0;
    int m_nowTime = 0;
};

// Opens the reception list, or brings the open one to the front; silent without the "Open" right.
void OpenOrdersList();
