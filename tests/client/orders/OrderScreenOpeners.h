#pragma once

#include "client/core/ScreenOpeners.h"
#include "client/masterdata/lists/Centers_List.h"
#include "client/masterdata/lists/Doctors_List.h"
#include "client/masterdata/lists/Drivers_List.h"
#include "client/orders/delivery/Delivery_Order.h"
#include "client/orders/lists/OrderListForm.h"
#include "client/orders/reception/New_Order.h"
#include "client/orders/reception/ReturnNew_Order.h"
#include "client/orders/workorders/ApprovalWork_Order.h"
#include "client/orders/workorders/LabWork_Order.h"
#include "client/orders/workorders/PatientWork_Order.h"

// The order screens and the pick lists that the orders' families open of each other by key, put
// in the table of openers as the program's screen table does.
inline void ConnectOrderScreens()
{
    ScreenOpeners &openers = Openers();
    openers.records[QStringLiteral("New_Order")] = OpenNewOrder;
    openers.records[QStringLiteral("ReturnNew_Order")] = OpenReturnNewOrder;
    openers.records[QStringLiteral("LabWork_Order")] = OpenLabWorkOrder;
    openers.records[QStringLiteral("ApprovalWork_Order")] = OpenApprovalWorkOrder;
    openers.records[QStringLiteral("PatientWork_Order")] = OpenPatientWorkOrder;
    openers.records[QStringLiteral("Delivery_Order")] = OpenDeliveryOrder;
    openers.screens[QStringLiteral("ReturnOrders_List")] = [] { OpenOrderList(ReturnOrdersListDesign()); };
    openers.pickers[QStringLiteral("Centers_List")] = [](int &id, int) { return PickCenter(id); };
    openers.pickers[QStringLiteral("Doctors_List")] = PickDoctor;
    openers.pickers[QStringLiteral("Drivers_List")] = [](int &id, int) { return PickDriver(id); };
}
