#pragma once

#include "client/orders/reception/ReceptionForm.h"

// The reception of an order that comes back from a centre, with its return type: no history
// rows, no receipt, and the screen stays open once the order is received.
class TReturnNewOrder : public TReceptionForm
{
    Q_OBJECT

public:
    explicit TReturnNewOrder(int orderId, QWidget *parent = nullptr);
};

// Brings an open return-order reception to the front, or opens one for the order (0: a new one).
void OpenReturnNewOrder(int orderId);
