#pragma once

#include "client/orders/reception/ReceptionForm.h"

// The reception of a new order: registered with its centre, the driver called to fetch it
// (with the receipt printed), received at the laboratory or from the driver and then handed to
// the patient work order. Every step writes its history row.
class TNewOrder : public TReceptionForm
{
    Q_OBJECT

public:
    explicit TNewOrder(int orderId, QWidget *parent = nullptr);
};

// Opens the reception of the order (0: a new one), or brings the open one to the front.
void OpenNewOrder(int orderId);
