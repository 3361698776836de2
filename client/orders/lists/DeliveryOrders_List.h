#pragma once

#include "client/orders/lists/OrderListForm.h"

// The orders to deliver, with their status.
class TDeliveryOrdersList : public TOrderListForm
{
    Q_OBJECT

public:
    explicit TDeliveryOrdersList(QWidget *parent = nullptr);
};

void OpenDeliveryOrdersList();
