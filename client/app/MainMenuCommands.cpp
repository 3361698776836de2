/*
 * Builds the main window's command table as one literal list. Each row ties the object name of a
 * bar button or menu item to a permission key, a single-instance form name and an optional opener.
 * One local helper makes every row. The held-orders row is made first and then patched, because
 * the helper cannot set the refusal flag. Only five rows carry an opener here, so under the
 * MenuCommand rule every other listed control stays disabled.
 */
#include "client/app/MainMenuCommands.h"

#include "client/core/admin/Group_Sec.h"
#include "client/app/ClientMainForm.h"
#include "client/app/OpenForms.h"
#include "foundation/common/SharedRoutines.h"

// The returned openers capture form by reference, so the list must not be used after form is
// destroyed.
QList<MenuCommand> MainMenuCommands(TClientMainForm &form)
{
    // The literals are ASCII object names and keys, read as Latin-1. The opener parameter defaults
    // to empty, which is what leaves a row's control disabled.
    const auto entry = [](const char *control, const char *key, const char *formName,
                          std::function<void()> open = {}) {
        return MenuCommand{QString::fromLatin1(control), QString::fromLatin1(key), QString::fromLatin1(formName),
                           std::move(open)};
    };
    // Made before the list so that its showsRefusal can be set. Every other row keeps the false
    // that the struct defaults to.
    MenuCommand holded = entry("btnHoldedOrders", "HoldedOrders_List", "HoldedOrdersList");
    holded.showsRefusal = true;
    // An empty permission key, as on the close-all, change-user and about rows, means no check. An
    // empty form name means a new instance each time.
    return {
        entry("btnNewOrder", "New_Order", "NewOrder"),
        entry("btnSearchOrders", "SearchOrders_List", "SearchOrdersList"),
        entry("btnReports", "Reports_List", "ReportsList"),
        entry("mActions", "Orders_List", "OrdersList"),
        holded,
        entry("btnJobOrder", "ApprovalOrders_List", "ApprovalOrdersList"),
        entry("btnJobOrders", "JobOrders_List", "JobOrdersList"),
        entry("btnModelOrders", "ModelOrders_List", "ModelOrdersList"),
        entry("btnWaxing1Orders", "WaxOrders_List", "WaxOrdersList"),
        entry("btnMetalOrders", "MetalOrders_List", "MetalOrdersList"),
        entry("btnEmpress1Orders", "ExpressOrders_List", "ExpressOrdersList"),
        entry("btnCADCAMOrders", "CADCAMOrders_List", "CADCAMOrdersList"),
        entry("btnCeramicOrders", "Ceramic1Orders_List", "Ceramic1OrdersList"),
        entry("btnEmpress2Orders", "Empress2Orders_List", "Empress2OrdersList"),
        entry("btnDeliveryOrders", "DeliveryOrders_List", "DeliveryOrdersList"),
        // Hidden buttons: the Open Forms window reaches the two second labs through them.
        entry("btnWaxing2Orders", "Wax2Orders_List", "Wax2OrdersList"),
        entry("btnCeramic2Orders", "Ceramic2Orders_List", "Ceramic2OrdersList"),
        entry("mSetup", "Setup_List", ""),
        entry("GeneralOptions1", "Settings_General", "SettingsGeneral"),
        entry("nOpenLabs", "OpenForms_List", "OpenFormsList", [] { OpenOpenFormsList(); }),
        entry("nCloseAllForms", "", "", [] { CloseAllScreens(); }),
        entry("Usersandsecurity1", "Group_Sec", "", [] { OpenGroupsUsersSec(); }),
        entry("ChangeCurrentuser1", "", "", [&form] { form.ChangeCurrentUser(); }),
        entry("Aboutprogram1", "", "", [&form] { form.ShowAbout(); }),
        entry("nCashBook", "Cash_Book", "CashBook"),
        entry("nCustomers", "Customers_List", "CustomersList"),
        entry("nStock", "Stock_List", ""),
    };
}
