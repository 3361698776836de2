#include "client/finance/dues/Customers_List.h"

#include "client/core/ScreenOpeners.h"
#include "client/finance/dues/Pay_DeliveredOrders_Dues.h"
#include "foundation/utils/VirtualKeys.h"

namespace {

const QString CustomersListKey = QStringLiteral("Customers_List");
const QString CustomersListForm = QStringLiteral("CustomersList");

const QList<LauncherButton> Buttons = {
    {"btnCustDues", "مستحقات العملاء", "Customers Dues", OpenPayDeliveredOrdersDues, VirtualKey::Return},
    {"btnCustInvoice", "كشف حساب عميل", "Customer Invoice",
     [] { OpenScreenByKey(QStringLiteral("Rep_407")); }, VirtualKey::Return},
};

constexpr int ButtonColumns = 2;

// The launcher's design row.
const LauncherDesign Design{
    {CustomersListForm, QStringLiteral("العملاء"), QStringLiteral("Customers List"),
     FoAutoCenter | FoSavePosition | FoAutoFree},
    CustomersListKey, Buttons, ButtonColumns, {344, 155}, true};

} // namespace

TCustomersList::TCustomersList(QWidget *parent) : TLauncherForm(Design, parent)
{
}

void OpenCustomersList()
{
    OpenLauncher(Design, [] { return new TCustomersList; });
}
