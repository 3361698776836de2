#pragma once

#include "tests/day/DayOrders.h"
#include "tests/day/Workstation.h"

// The reception clerk's steps: an order that a centre sent is received through New Order, its
// patient's data written on the patient work order and its teeth, one by one, on the job order,
// after which it waits at Quality Control for the approval of its job order.
void ReceiveOrder(Workstation &desk, const DayOrder &order);
