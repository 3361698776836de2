#pragma once

#include "client/orders/lists/OrderListForm.h"

// Orders of every status, by default those not yet delivered, narrowed by the list filters and a
// chosen status. A double click opens the order in the screen of its status; Delete Order
// removes the order with every row of its own; Reports opens the orders-list report.
class TSearchOrdersList : public TOrderListForm
{
    Q_OBJECT

public:
    explicit TSearchOrdersList(QWidget *parent = nullptr);

    Tx11dbSpeedButton *btnDeleteOrder;
    Tx11SpeedButton *btnPrint;

    // Asks, then deletes the current order on the server and builds the list again; nothing
    // without a current order.
    void DeleteOrder();
};

void OpenSearchOrdersList();
