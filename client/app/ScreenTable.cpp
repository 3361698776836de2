/*
 * Keeps the program's one screen table and derives three things from it: the rights catalogue, the
 * opener tables that other screen families look up by key, and the main window's command list. The
 * table is a function-local static built on first use. Its rows come from screen(), unlisted() or
 * command() and are completed by chained rvalue setters, so all three consumers walk the same rows
 * in the same order. RegisterAllScreens registers the catalogue rows and then calls
 * ConnectScreenOpeners, so one start-up call fills both. MainMenuCommands is called separately,
 * with the window whose openers it binds.
 */
#include "client/app/ScreenTable.h"

#include "client/app/ClientMainForm.h"
#include "client/app/OpenForms.h"
#include "client/core/ScreenOpeners.h"
#include "client/core/admin/Group_Sec.h"
#include "client/finance/cash/Cash_Book.h"
#include "client/finance/dues/Customers_List.h"
#include "client/finance/reports/Rep_403.h"
#include "client/finance/reports/Rep_407.h"
#include "client/finance/reports/Reports_List.h"
#include "client/finance/reports/StockPeriodReport.h"
#include "client/finance/stock/Stock_List.h"
#include "client/finance/vouchers/VoucherForm.h"
#include "client/masterdata/labels/Bar_code_options.h"
#include "client/masterdata/lists/Centers_List.h"
#include "client/masterdata/lists/Doctors_List.h"
#include "client/masterdata/lists/Drivers_List.h"
#include "client/masterdata/lists/Setup_List.h"
#include "client/masterdata/settings/Settings_General.h"
#include "client/orders/delivery/Delivery_Order.h"
#include "client/orders/lists/JobOrders_List.h"
#include "client/orders/lists/OrderListForm.h"
#include "client/orders/lists/SearchOrders_List.h"
#include "client/orders/reception/New_Order.h"
#include "client/orders/reception/Orders_List.h"
#include "client/orders/reception/ReturnNew_Order.h"
#include "client/orders/workorders/ApprovalWork_Order.h"
#include "client/orders/workorders/LabWork_Order.h"
#include "client/orders/workorders/PatientWork_Order.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/vocabulary/ScreenKeys.h"

namespace {

// The openers of the screens that their design rows alone make.
std::function<void(TClientMainForm &)> OrderList(OrderListDesign (*design)())
{
    // Takes a function pointer rather than a design, so design() runs each time the list opens and
    // each opening gets a freshly made design. The window argument is ignored.
    return [design](TClientMainForm &) { OpenOrderList(design()); };
}

// Same as OrderList, but the design function returns a reference, which is passed straight to
// OpenLauncher without a copy being made here.
std::function<void(TClientMainForm &)> Launcher(const LauncherDesign &(*design)())
{
    return [design](TClientMainForm &) { OpenLauncher(design()); };
}

} // namespace

// The catalogue's order is the one the rights editors list. The saddle-relations screen
// registers under the contact points' key, so its entry shows only where the whole list is
// walked.
const QList<ScreenEntry> &ScreenTable()
{
    // Built on the first call and kept for the whole run; C++ guarantees that a function-local
    // static is initialised once, even if first calls run concurrently. The rows come in three
    // kinds. screen() rows enter the catalogue. unlisted() rows carry only a key and an opener for
    // other screens. command() rows have an empty key and exist only to give a control its action.
    // The order matters twice: it is the catalogue order and the order in which the menu commands
    // are searched.
    static const QList<ScreenEntry> table{
        screen(ScreenKeys::Group_Details, "Group_Details", "بيانات مجموعة"),
        screen(ScreenKeys::User_Details, "User_Details", "بيانات مستخدم"),
        screen(ScreenKeys::Group_Sec, "Group_Sec", "المجموعات والمستخدمين")
            .on("Usersandsecurity1")
            .opens([](TClientMainForm &) { OpenGroupsUsersSec(); }),
        screen(ScreenKeys::Bar_code_options, "Barcode Options", "خيارات الباركود").opensAlone(OpenBarcodeOptions),
        screen(ScreenKeys::Settings_General, "Settings_General", "خيارات عامة")
            .on("GeneralOptions1", "SettingsGeneral")
            .opens([](TClientMainForm &) { OpenGeneralSettings(); }),
        screen(ScreenKeys::Centers_List, "Centers_List", " المراكز")
            .picks([](int &id, int) { return PickCenter(id); }),
        screen(ScreenKeys::CeramicColors_List, "CeramicColors_List", " الوان الخزف"),
        screen(ScreenKeys::LabProcs_List, "LabProcs_List", "اجراءات المعمل"),
        screen(ScreenKeys::LabTestTypes_List, "LabTestTypes_List", " انواع تجارب المختبر"),
        screen(ScreenKeys::PrepareColors_List, "PrepareColors_List", "اللون المحضر"),
        screen(ScreenKeys::Units_List, "Units_List", "الوحدات"),
        screen(ScreenKeys::WorkTypes_List, "WorkTypes_List", "نوع العمل"),
        screen(ScreenKeys::PrimaryMaterials_List, "PrimaryMaterials_List", "المواد الأولية"),
        screen(ScreenKeys::CorrespondRelation_List, "CorrespondRelation_List", "العلاقة مع المقابل"),
        screen(ScreenKeys::MaterialProcs_List, "MaterialProcs_List", "المواد"),
        screen(ScreenKeys::AbutmentTypes_List, "AbutmentTypes_List", "أنواع الدعامات"),
        screen(ScreenKeys::InternalColors_List, "InternalColors_List", "الملونات الداخلية"),
        screen(ScreenKeys::GumColors_List, "GumColors_List", "الوان اللثه"),
        screen(ScreenKeys::ImplantSys_List, "ImplantSys_List", "اسم نظام الزراعة"),
        screen(ScreenKeys::Teeth_List, "Teeth_List", " الأسنان"),
        screen(ScreenKeys::TeethDescription_List, "TeethDescription_List", "صفة الأسنان"),
        screen(ScreenKeys::ContactPoints_List, "ContactPoints_List", "نقاط التماس"),
        screen(ScreenKeys::ContactPoints_List, "ContactPoints_List", "دميه فوق السرج"),
        screen(ScreenKeys::Setup_List, "Setup_List", " قائمة التجهيز")
            .on("mSetup")
            .opens(Launcher(SetupListDesign)),
        screen(ScreenKeys::Doctors_List, "Doctors_List", "الأطباء")
            .picks(PickDoctor),
        screen(ScreenKeys::Drivers_List, "Drivers_List", "السائقون")
            .picks([](int &id, int) { return PickDriver(id); }),
        screen(ScreenKeys::New_Order, "New Order", "طلب جديد")
            .on("btnNewOrder", "NewOrder")
            .opens([](TClientMainForm &) { OpenNewOrder(0); })
            .opensRecord(OpenNewOrder),
        screen(ScreenKeys::ReturnNew_Order, "Return Order", "طلب استعادة")
            .opensRecord(OpenReturnNewOrder),
        screen(ScreenKeys::ReturnOrders_List, "Return Orders List", "طلبات الإستعادة ")
            .opens(OrderList(ReturnOrdersListDesign))
            .opensAlone([] { OpenOrderList(ReturnOrdersListDesign()); }),
        screen(ScreenKeys::Orders_List, "Orders List", "استلام الطلبات")
            .on("mActions", "OrdersList")
            .opens([](TClientMainForm &) { OpenOrdersList(); }),
        screen(ScreenKeys::LabWork_Order, "Lab work order", "أمر عمل للمعمل")
            .opensRecord(OpenLabWorkOrder),
        screen(ScreenKeys::ApprovalWork_Order, "Approval work order", "مراقبة الجودة")
            .opensRecord(OpenApprovalWorkOrder),
        screen(ScreenKeys::PrepareWork_Order, "Prepare work order", "اعداد امر العمل"),
        screen(ScreenKeys::PatientWork_Order, "Patient work order", "بيانات امر العمل")
            .opensRecord(OpenPatientWorkOrder),
        screen(ScreenKeys::HoldedOrders_List, "Holded Orders List", "الطلبات المعلقة")
            .on("btnHoldedOrders", "HoldedOrdersList")
            .showingRefusal()
            .opens(OrderList(HoldedOrdersListDesign)),
        screen(ScreenKeys::ModelOrders_List, "Model Orders List", "معمل الجبس ")
            .on("btnModelOrders", "ModelOrdersList")
            .opens(OrderList(ModelOrdersListDesign)),
        screen(ScreenKeys::WaxOrders_List, "Wax Orders List", "معمل الشمع")
            .on("btnWaxing1Orders", "WaxOrdersList")
            .opens(OrderList(WaxOrdersListDesign)),
        screen(ScreenKeys::MetalOrders_List, "Metal Orders List", "معمل المعدن ")
            .on("btnMetalOrders", "MetalOrdersList")
            .opens(OrderList(MetalOrdersListDesign)),
        screen(ScreenKeys::ExpressOrders_List, "Empress Orders List", "معمل الامبريس")
            .on("btnEmpress1Orders", "ExpressOrdersList")
            .opens(OrderList(ExpressOrdersListDesign)),
        screen(ScreenKeys::Ceramic1Orders_List, "Ceramic1 Orders List", "معمل الخزف 1")
            .on("btnCeramicOrders", "Ceramic1OrdersList")
            .opens(OrderList(Ceramic1OrdersListDesign)),
        // Hidden buttons, and hidden entries of the Open Forms window: the Wax 2 list opens from
        // the job orders launcher only; no order reaches Ceramic 2 (the server walks its hop as
        // delivery).
        screen(ScreenKeys::Wax2Orders_List, "Wax 2 Orders List", "معمل الشمع 2")
            .on("btnWaxing2Orders", "Wax2OrdersList")
            .opens(OrderList(Wax2OrdersListDesign)),
        screen(ScreenKeys::CADCAMOrders_List, "CAD/CAM Orders List", "معمل الكاد/كام")
            .on("btnCADCAMOrders", "CADCAMOrdersList")
            .opens(OrderList(CADCAMOrdersListDesign)),
        screen(ScreenKeys::Empress2Orders_List, "Empress 2 Orders List", "معمل الإكريليك")
            .on("btnEmpress2Orders", "Empress2OrdersList")
            .opens(OrderList(Empress2OrdersListDesign)),
        screen(ScreenKeys::ApprovalOrders_List, "Approval Orders List", "طلبات موافقة الطبيب")
            .on("btnJobOrder", "ApprovalOrdersList")
            .opens(OrderList(ApprovalOrdersListDesign)),
        screen(ScreenKeys::JobOrders_List, "Job Orders List", "طلبات العمل")
            .on("btnJobOrders", "JobOrdersList")
            .opens(Launcher(JobOrdersListDesign)),
        screen(ScreenKeys::Ceramic2Orders_List, "Ceramic 2 Orders List", "معمل الخزف 2")
            .on("btnCeramic2Orders", "Ceramic2OrdersList")
            .opens(OrderList(Ceramic2OrdersListDesign)),
        screen(ScreenKeys::DeliveryOrders_List, "Delivery Orders List", "تسليم الطلبات")
            .on("btnDeliveryOrders", "DeliveryOrdersList")
            .opens(OrderList(DeliveryOrdersListDesign)),
        screen(ScreenKeys::Delivery_Order, "Delivery Order", "تسليم الطلب")
            .opensRecord(OpenDeliveryOrder),
        screen(ScreenKeys::SearchOrders_List, "Search Orders List", "البحث عن طلبات")
            .on("btnSearchOrders", "SearchOrdersList")
            .opens([](TClientMainForm &) { OpenSearchOrdersList(); }),
        screen(ScreenKeys::Cash_Book, "Cash_Book", "يومية الصندوق")
            .on("nCashBook", "CashBook")
            .opens([](TClientMainForm &) { OpenCashBook(); }),
        // The vouchers and the cash movements open from the cash book and the dues list only;
        // registered so that their rights can be withheld.
        screen(ScreenKeys::Voucher_Collect, "Voucher_Collect", "سند قبض")
            .opensOrderVoucher(OrderVoucherOpener(CollectVoucherDesign())),
        screen(ScreenKeys::Voucher_Outlay, "Voucher_Outlay", "سند صرف")
            .opensOrderVoucher(OrderVoucherOpener(OutlayVoucherDesign())),
        screen(ScreenKeys::Cash_Deposit, "Cash_Deposit", "إيداع نقدي بالصندوق")
            .opensRecord(VoucherOpener(CashDepositDesign())),
        screen(ScreenKeys::Cash_Draw, "Cash_Draw", "سحب نقدي من الصندوق")
            .opensRecord(VoucherOpener(CashDrawDesign())),
        screen(ScreenKeys::Stock_IN, "Stock_IN", "سند إدخال"),
        screen(ScreenKeys::Stock_Out, "Stock_Out", "سند إخراج"),
        screen(ScreenKeys::Stock_List, "Stock_List", "المخازن")
            .on("nStock")
            .opens(Launcher(StockListDesign)),
        screen(ScreenKeys::Reports_List, "Reports_List", "قائمة التقارير")
            .on("btnReports", "ReportsList")
            .opens(Launcher(ReportsListDesign)),
        screen(ScreenKeys::Pay_DeliveredOrders_Dues, "Pay_DeliveredOrders_Dues", "سداد مستحقات العملاء"),
        screen(ScreenKeys::Customers_List, "Customers_List", "العملاء")
            .on("nCustomers", "CustomersList")
            .opens(Launcher(CustomersListDesign)),
        screen(ScreenKeys::OpenForms_List, "OpenForms_List", "فتح شاشات البرنامج")
            .on("nOpenLabs", "OpenFormsList")
            .opens([](TClientMainForm &) { OpenOpenFormsList(); }),
        unlisted(ScreenKeys::Rep_403).opensAlone(OpenOrdersListReport),
        unlisted(ScreenKeys::Rep_407).opensAlone(OpenCustomerStatement),
        unlisted(ScreenKeys::Rep_400).opensAlone(OpenStockInReport),
        unlisted(ScreenKeys::Rep_401).opensAlone(OpenStockOutReport),
        unlisted(ScreenKeys::Rep_405).opensAlone(ShowCurrentStock),
        command("nCloseAllForms", [](TClientMainForm &) { CloseAllScreens(); }),
        command("ChangeCurrentuser1", [](TClientMainForm &form) { form.ChangeCurrentUser(); }),
        command("Aboutprogram1", [](TClientMainForm &form) { form.ShowAbout(); }),
    };
    // Returned by reference to the static. The std::function objects in the rows are copied into
    // the opener tables and the menu commands, so the rows stay intact for every later walk.
    return table;
}

// Follows the same guard pattern as the catalogue: the flag is set before the walk, so a second or
// re-entrant call registers nothing and connects no openers twice.
void RegisterAllScreens()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    for (const ScreenEntry &entry : ScreenTable()) {
        // key is a C string, so *entry.key is false only when it is empty. Command rows such as
        // nCloseAllForms have key "" and are skipped. Unlisted rows such as the one for Rep_403
        // have a key, but inCatalogue is false, so they are skipped too.
        if (*entry.key && entry.inCatalogue)
            RegisterScreen(QString::fromUtf8(entry.key), QString::fromUtf8(entry.titleE), QString::fromUtf8(entry.titleA));
    }
    // Runs inside the guard, so this path fills the opener tables once. Calling
    // ConnectScreenOpeners on its own again repeats the inserts.
    ConnectScreenOpeners();
}

// Each row adds itself to a table only for the openers it set. One screen may therefore sit in
// several tables or in none; Teeth_List, for example, sets no opener. Command rows set only open,
// so their empty key never enters these tables.
void ConnectScreenOpeners()
{
    // Openers() hands out the shared tables by reference. They are filled in place, and other
    // families look screens up there by key.
    ScreenOpeners &openers = Openers();
    for (const ScreenEntry &entry : ScreenTable()) {
        const QString key = QString::fromUtf8(entry.key);
        // Unlisted rows reach other screens only through this path. That is how the report rows,
        // which have no rights of their own, become openable by key.
        if (entry.openAlone)
            openers.screens.insert(key, entry.openAlone);
        if (entry.openRecord)
            openers.records.insert(key, entry.openRecord);
        if (entry.openOrderVoucher)
            openers.orderVouchers.insert(key, entry.openOrderVoucher);
        if (entry.pick)
            openers.pickers.insert(key, entry.pick);
    }
}

// Walks the table rather than a hand-kept list, so a row gains a menu command just by naming a
// control in on().
QList<MenuCommand> MainMenuCommands(TClientMainForm &form)
{
    QList<MenuCommand> commands;
    for (const ScreenEntry &entry : ScreenTable()) {
        // Rows without a control get no command; these are record openers, pickers, vouchers and
        // the unlisted reports, which are opened only from other screens.
        if (!*entry.control)
            continue;
        std::function<void()> open;
        // The row's opener is copied into the lambda, and form is captured by reference, so the
        // commands must not run after form is gone. A row with a control but no open keeps an
        // empty opener, and that leaves its control disabled.
        if (entry.open)
            open = [&form, opener = entry.open] { opener(form); };
        // The change-user row yields control ChangeCurrentuser1, an empty permission key (so no
        // check), an empty form name and showsRefusal false. The held-orders row yields form name
        // HoldedOrdersList and showsRefusal true.
        commands.append({QString::fromUtf8(entry.control), QString::fromUtf8(entry.key), QString::fromUtf8(entry.formName),
                         std::move(open), entry.showsRefusal});
    }
    // The commands follow the table's order, which is the order the dispatcher searches.
    return commands;
}
