#pragma once

#include "client/orders/lists/OrderListForm.h"

// The current user's delivered and held orders, to be received again.
class TReturnOrdersList : public TOrderListForm
{
    Q_OBJECT

public:
    explicit TReturnOrdersList(QWidget *parent = nullptr);
};

void OpenReturnOrdersList();
