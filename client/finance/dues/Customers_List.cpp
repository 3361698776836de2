/*
 * Describes the customers launcher as data: its window name, its Arabic and English titles and
 * window flags, the screen key, and two buttons bound to Return. One button opens the delivered
 * orders' dues list and the other opens the screen registered under Rep_407.
 */
#include "client/finance/dues/Customers_List.h"

#include "client/core/ScreenOpeners.h"
#include "client/finance/dues/Pay_DeliveredOrders_Dues.h"
#include "foundation/utils/VirtualKeys.h"
#include "foundation/vocabulary/ScreenKeys.h"

const LauncherDesign &CustomersListDesign()
{
    // Built on the first call and kept for the program's life, so every caller gets the same
    // reference. The buttons' actions are a plain function and a lambda that captures nothing, so
    // the design holds no state of its own.
    static const LauncherDesign design{{QStringLiteral("CustomersList"), QStringLiteral("العملاء"),
                                        QStringLiteral("Customers List"), FoAutoCenter | FoSavePosition | FoAutoFree},
                                       ScreenKeys::Customers_List,
                                       {
                                           {"btnCustDues", "مستحقات العملاء", "Customers Dues",
                                            OpenPayDeliveredOrdersDues, VirtualKey::Return},
                                           {"btnCustInvoice", "كشف حساب عميل", "Customer Invoice",
                                            [] { OpenScreenByKey(ScreenKeys::Rep_407); }, VirtualKey::Return},
                                       },
                                       2,
                                       {344, 155},
                                       true};
    return design;
}
