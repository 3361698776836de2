/*
 * Declares the held-orders list, a TOrderListForm subclass, and its opener.
 */
#pragma once

#include "client/orders/lists/OrderListForm.h"

// The held orders.
class THoldedOrdersList : public TOrderListForm
{
    Q_OBJECT

public:
    explicit THoldedOrdersList(QWidget *parent = nullptr);
};

void OpenHoldedOrdersList();
