#pragma once

#include "client/orders/lists/OrderListForm.h"

// The orders at the first Empress stage.
class TExpressOrdersList : public TOrderListForm
{
    Q_OBJECT

public:
    explicit TExpressOrdersList(QWidget *parent = nullptr);
};

void OpenExpressOrdersList();
