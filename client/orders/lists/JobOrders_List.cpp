#include "client/orders/lists/JobOrders_List.h"

#include "client/orders/lists/ApprovalOrders_List.h"
#include "client/orders/lists/CADCAMOrders_List.h"
#include "client/orders/lists/Ceramic1Orders_List.h"
#include "client/orders/lists/Empress2Orders_List.h"
#include "client/orders/lists/ExpressOrders_List.h"
#include "client/orders/lists/HoldedOrders_List.h"
#include "client/orders/lists/MetalOrders_List.h"
#include "client/orders/lists/ModelOrders_List.h"
#include "client/orders/lists/Wax2Orders_List.h"
#include "client/orders/lists/WaxOrders_List.h"

namespace {

const QString JobOrdersListKey = QStringLiteral("JobOrders_List");
const QString JobOrdersListForm = QStringLiteral("JobOrdersList");

// The lists in the window's order, four to a row.
const QList<LauncherButton> Buttons = {
    {"btnJobOrder", "الموافقة على أمر العمل", "Job Order", OpenApprovalOrdersList},
    {"btnModelOrder", "الجبس", "Model  order", OpenModelOrdersList},
    {"btnCADCAMOrder", "الكاد/كام", "CAD/CAM", OpenCADCAMOrdersList},
    {"btnWaxOrder", "الشمع 1", "Waxing 1", OpenWaxOrdersList},
    {"btnMetalOrder", "المعدن", "Metal Order", OpenMetalOrdersList},
    {"btnEmpressOrder", "الامبريس 1", "Empress 1", OpenExpressOrdersList},
    {"btnWaxOrder2", "الشمع 2", "Waxing 2", OpenWax2OrdersList},
    {"btnEmpressOrder2", "الامبريس 2", "Empress 2", OpenEmpress2OrdersList},
    {"btnCeramic1Order", "الخزف", "Ceramic", OpenCeramic1OrdersList},
    {"btnHoldedOrder", "معلق", "Holded", OpenHoldedOrdersList},
};

constexpr int ButtonColumns = 4;

// The launcher's design row.
const LauncherDesign Design{
    {JobOrdersListForm, QStringLiteral("طلبات العمل"), QStringLiteral("Job Orders List"),
     FoAutoCenter | FoSavePosition | FoAutoFree},
    JobOrdersListKey, Buttons, ButtonColumns, {546, 290}, true};

} // namespace

TJobOrdersList::TJobOrdersList(QWidget *parent) : TLauncherForm(Design, parent)
{
}

void OpenJobOrdersList()
{
    OpenLauncher(Design, [] { return new TJobOrdersList; });
}
