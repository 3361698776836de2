#pragma once

#include "client/orders/lists/OrderListForm.h"

// The orders waiting for the doctor's approval, with the status each goes to next.
class TApprovalOrdersList : public TOrderListForm
{
    Q_OBJECT

public:
    explicit TApprovalOrdersList(QWidget *parent = nullptr);
};

void OpenApprovalOrdersList();
