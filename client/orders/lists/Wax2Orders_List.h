#pragma once

#include "client/orders/lists/OrderListForm.h"

// The orders at the second wax stage.
class TWax2OrdersList : public TOrderListForm
{
    Q_OBJECT

public:
    explicit TWax2OrdersList(QWidget *parent = nullptr);
};

void OpenWax2OrdersList();
