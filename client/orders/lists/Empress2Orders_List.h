#pragma once

#include "client/orders/lists/OrderListForm.h"

// The orders at the second Empress stage.
class TEmpress2OrdersList : public TOrderListForm
{
    Q_OBJECT

public:
    explicit TEmpress2OrdersList(QWidget *parent = nullptr);
};

void OpenEmpress2OrdersList();
