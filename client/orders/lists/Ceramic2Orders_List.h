#pragma once

#include "client/orders/lists/OrderListForm.h"

// The orders at the second ceramic stage.
class TCeramic2OrdersList : public TOrderListForm
{
    Q_OBJECT

public:
    explicit TCeramic2OrdersList(QWidget *parent = nullptr);
};

void OpenCeramic2OrdersList();
