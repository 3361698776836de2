#pragma once

#include "client/core/ScreenBase.h"
#include "client/orders/delivery/DeliveryOrderRules.h"

#include <functional>
#include <memory>
#include <optional>

class DataSet;
class DataSource;
struct OrderMoveStep;
class OrderHeaderView;
class QLabel;
class QWidget;
class Tx11FixedDropList;
class Tx11Label;
class Tx11SpeedButton;
class Tx60DBGrid;

// The delivery order (screen key Delivery_Order): one order on its way out with its teeth, its
// invoice summary from the server's costs and its steps. The user calls the delivery driver,
// takes the payment, marks the order delivered (or a held one as held and delivered), sends it
// back to its previous status and prints it, each only while the order is still at the status
// the window loaded; after each action the window shows the order as it now stands.
class TDeliveryOrder : public TScreenForm
{
    Q_OBJECT

public:
    explicit TDeliveryOrder(int orderId, QWidget *parent = nullptr);
    ~TDeliveryOrder() override;

    const DeliveryOrderState &loaded() const { return m_state; }
    // The total of the invoice summary; none for a held or denied order.
    const std::optional<Money> &total() const { return m_total; }
    DataSet &db() const { return *m_db; }

    Tx11SpeedButton *btnPayment;
    Tx11SpeedButton *btnOrderDelivered;
    Tx11SpeedButton *btnDriverCalled;
    Tx11SpeedButton *btnDeliveryHolded;
    Tx11SpeedButton *btnSave;
    Tx11SpeedButton *btnPrint;
    Tx11SpeedButton *btnPrevStatus;
    Tx11SpeedButton *btnClose;

    OrderHeaderView *header;
    QWidget *POrderDetails;
    QLabel *lCenterAddress;
    Tx11FixedDropList *xDriver2_id;
    Tx11SpeedButton *btnNewDriver;
    QLabel *lDriverPhone;
    QLabel *lReceiveID;
    QLabel *lReceiveDate;
    QLabel *lReceivedTime;
    QLabel *lCallDate;
    QLabel *lCallTime;
    QLabel *lDeliveryDate;
    QLabel *lDeliveryTime;
    QLabel *lGumcount;
    QLabel *lShcount;
    QLabel *lGoldWeight;
    QLabel *lEmaxType;
    Tx11Label *lblRejected;
    QLabel *lblRejectReason;
    QWidget *PInvoice;
    QLabel *lMaterialsCost;
    QLabel *lEarlyDaysCost;
    QLabel *lLabTestCost;
    QLabel *lTotalCost;
    Tx60DBGrid *G;

    // Each action answers whether it wrote.
    bool Save();
    bool Deliver();
    bool CallDriver();
    bool MarkHeldDelivered();
    bool SendBack();
    void Pay();
    void Print();
    void CloseScreen();
    // Reads the order, its steps, costs and teeth again.
    void Reload();

protected:
    void FormBeforeOpen() override;

private:
    QWidget *buildDetails();
    QWidget *buildInvoice();
    QWidget *buildTeeth();
    void fillDrivers();
    void loadOrder();
    void showDriver(int driverId);
    void showSteps();
    void showCosts(bool computed);
    void showButtons();
    // Driver Called by the order's state and the chosen driver.
    void showDriverCall();
    // Chooses the driver in the list; 0 chooses none.
    void chooseDriver(int driverId);
    int chosenDriver() const;
    // The order's paid amount from its cash vouchers as they stand.
    // Moves the order from the loaded state; true when it moved. A move that found the order
    // elsewhere tells the user and reloads the window.
    bool move(const OrderMoveStep &step);

    int m_orderId;
    DeliveryOrderState m_state;
    std::optional<Money> m_total;
    std::unique_ptr<DataSet> m_db;
    DataSource *m_teeth;
};

// Opens a new delivery order of the order as a child of the main window when the user may open
// the screen; every call opens another window.
void OpenDeliveryOrder(int orderId);
