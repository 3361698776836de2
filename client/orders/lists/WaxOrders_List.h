#pragma once

#include "client/orders/lists/OrderListForm.h"

// The orders at the first wax stage.
class TWaxOrdersList : public TOrderListForm
{
    Q_OBJECT

public:
    explicit TWaxOrdersList(QWidget *parent = nullptr);
};

void OpenWaxOrdersList();
