#pragma once

#include "client/orders/lists/OrderListForm.h"

// The orders at the first ceramic stage.
class TCeramic1OrdersList : public TOrderListForm
{
    Q_OBJECT

public:
    explicit TCeramic1OrdersList(QWidget *parent = nullptr);
};

void OpenCeramic1OrdersList();
