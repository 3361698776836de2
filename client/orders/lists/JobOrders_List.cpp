/*
 * Defines the job orders launcher: its form name, captions and window options, the screen key
 * whose rights guard it, and ten buttons laid out four to a row. Each button calls OpenOrderList
 * with one list's design, so what it opens is the generic TOrderListForm built from that design,
 * not the list's subclass. If a window with that design's form name is already open, it is raised
 * instead.
 */
#include "client/orders/lists/JobOrders_List.h"

#include "client/orders/lists/OrderListForm.h"
#include "foundation/vocabulary/ScreenKeys.h"

const LauncherDesign &JobOrdersListDesign()
{
    // The lists in the window's order, four to a row.
    static const LauncherDesign design{
        {QStringLiteral("JobOrdersList"), QStringLiteral("طلبات العمل"), QStringLiteral("Job Orders List"),
         FoAutoCenter | FoSavePosition | FoAutoFree},
        ScreenKeys::JobOrders_List,
        {
            {"btnJobOrder", "الموافقة على أمر العمل", "Job Order", [] { OpenOrderList(ApprovalOrdersListDesign()); }},
            {"btnModelOrder", "الجبس", "Model  order", [] { OpenOrderList(ModelOrdersListDesign()); }},
            {"btnCADCAMOrder", "الكاد/كام", "CAD/CAM", [] { OpenOrderList(CADCAMOrdersListDesign()); }},
            {"btnWaxOrder", "الشمع 1", "Waxing 1", [] { OpenOrderList(WaxOrdersListDesign()); }},
            {"btnMetalOrder", "المعدن", "Metal Order", [] { OpenOrderList(MetalOrdersListDesign()); }},
            {"btnEmpressOrder", "الامبريس 1", "Empress 1", [] { OpenOrderList(ExpressOrdersListDesign()); }},
            {"btnWaxOrder2", "الشمع 2", "Waxing 2", [] { OpenOrderList(Wax2OrdersListDesign()); }},
            {"btnEmpressOrder2", "الامبريس 2", "Empress 2", [] { OpenOrderList(Empress2OrdersListDesign()); }},
            {"btnCeramic1Order", "الخزف", "Ceramic", [] { OpenOrderList(Ceramic1OrdersListDesign()); }},
            {"btnHoldedOrder", "معلق", "Holded", [] { OpenOrderList(HoldedOrdersListDesign()); }},
        },
        4,
        {546, 290},
        true};
    // The design is a function-local static built on the first call, so every call returns a
    // reference to the same object.
    return design;
}
