#pragma once

#include "client/core/ScreenBase.h"
#include "client/core/ScreenParts.h"
#include "client/orders/lists/OrderListRules.h"

#include <QHash>

#include <functional>
#include <memory>

class DataSet;
class DataSource;
class RefreshOnClose;
class QLineEdit;
class Tx11FixedDropList;
class Tx11SpeedButton;
class Tx11dbSpeedButton;
class Tx60DBGrid;

// An order list in the main window, built from its design: the grid of orders coloured by the
// days left to their delivery, the filter panel PSearch (shown by Search, hidden by Clear
// Filters) and the button bar, which most lists keep hidden and drive by their hot keys: F3
// Search, F4 Clear Filters, F6 Refresh, Esc Close. The lists never write; a list is read again
// when an order's screen opened from it closes.
class TOrderListForm : public TScreenForm
{
    Q_OBJECT

public:
    TOrderListForm(const OrderListDesign &design, QWidget *parent = nullptr);
    ~TOrderListForm() override;

    QSize sizeHint() const override;

    const OrderListDesign &design() const { return m_design; }
    DataSet &db() const { return *m_db; }
    // Opens the order in the screen the design names for it (a double click, Open Order), and
    // with 0 a new one (New Order); another opener stands in for those screens.
    void setOrderOpener(std::function<void(int orderId)> opener) { m_openOrder = std::move(opener); }

    Tx60DBGrid *G = nullptr;
    QWidget *PSearch = nullptr;
    QWidget *Toolbar = nullptr;
    QLineEdit *OrderID = nullptr;
    QLineEdit *ReceiveID = nullptr;
    QLineEdit *CenterName = nullptr;
    QLineEdit *DoctorName = nullptr;
    QLineEdit *PatientName = nullptr;
    // The date filters count only while their boxes show text: the received date, or the order
    // date of the returned-orders list, and the delivery date.
    DateBoxField ReceivedDate;
    DateBoxField DeliveryDate;
    // The order search's status filter; null elsewhere.
    Tx11FixedDropList *xOrderStatus = nullptr;
    Tx11SpeedButton *btnSearch = nullptr;
    Tx11SpeedButton *btnClearAll = nullptr;
    Tx11dbSpeedButton *btnRefresh = nullptr;
    Tx11dbSpeedButton *btnClose = nullptr;
    // The returned-orders list's own buttons; null elsewhere.
    Tx11dbSpeedButton *btnOpenOrder = nullptr;
    Tx11dbSpeedButton *btnNewOrder = nullptr;

    // What the buttons do.
    void Search();
    void ClearAll();
    void Refresh();
    // The double click: the current order, when the user may open it.
    void OpenCurrentOrder();
    // The list with the filters in force, as Refresh reads it.
    void ReloadAfterLogin() override { Refresh(); }

protected:
    void BuildList();
    int currentOrderId() const;
    int currentStatus() const;
    // Runs an opener of an order's screen; the list is read again when that screen closes.
    void openWatched(const std::function<void()> &opener);
    void openOrderIn(const QString &screenKey, int orderId);

private:
    void FormBeforeOpen() override;
    void buildGrid();
    void buildFilters();
    void buildButtons();
    void addDateFilter(QWidget *parent, DateBoxField &filter, const QString &boxName, const QString &buttonName);
    void declareFields();
    void calculateRow(DataSet &row);
    void ClearFilters();
    OrderListFilters filters() const;

    OrderListDesign m_design;
    // The next stages' names, looked up once each.
    QHash<int, std::pair<QString, QString>> m_statusNames;
    std::unique_ptr<DataSet> m_db;
    DataSource *m_source;
    std::function<void(int)> m_openOrder;
    RefreshOnClose *m_openedScreens;
    // The server's date, read once per building of the list for the rows' colours.
    int m_serverDate = 0;
};

// Shows the list in the main window when the user may open it; brings an open one forward and
// reads it again.
// A user without the right sees nothing, or the rights refusal where the design says so.
void ShowOrderList(const OrderListDesign &design, const std::function<TOrderListForm *()> &create);
// The same for a list that its design alone makes: how every member but the order search opens.
void OpenOrderList(const OrderListDesign &design);
