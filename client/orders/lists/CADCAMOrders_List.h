#pragma once

#include "client/orders/lists/OrderListForm.h"

// The orders at the CAD/CAM stage.
class TCADCAMOrdersList : public TOrderListForm
{
    Q_OBJECT

public:
    explicit TCADCAMOrdersList(QWidget *parent = nullptr);
};

void OpenCADCAMOrdersList();
