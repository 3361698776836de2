#pragma once

#include "client/orders/lists/OrderListForm.h"

// The orders at the model (plaster) stage.
class TModelOrdersList : public TOrderListForm
{
    Q_OBJECT

public:
    explicit TModelOrdersList(QWidget *parent = nullptr);
};

void OpenModelOrdersList();
