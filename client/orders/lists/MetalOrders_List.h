#pragma once

#include "client/orders/lists/OrderListForm.h"

// The orders at the metal stage.
class TMetalOrdersList : public TOrderListForm
{
    Q_OBJECT

public:
    explicit TMetalOrdersList(QWidget *parent = nullptr);
};

void OpenMetalOrdersList();
