/*
 * Fills the rights catalogue by calling RegisterScreen once per screen, passing its permission
 * key, English title and Arabic title in a fixed sequence. A static flag turns every call after
 * the first into a no-op, so each call here runs once per program run. The keys match the strings
 * that the main menu's commands and the Open Forms window check. A key renamed here therefore has
 * to be renamed there too.
 */
#include "client/app/ScreenRegistrations.h"

#include "foundation/common/ScreenPermissions.h"

// One call per screen unit, in the order in which the screen units start: the
// order is the catalogue's (the editors list it so). The saddle-relations screen registers under
// the contact points' key, so its entry shows only where the whole list is walked.
void RegisterAllScreens()
{
    // The flag is set before the first RegisterScreen call, so a call that reaches this function
    // again during registration also returns at once.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterScreen(QStringLiteral("Group_Details"), QStringLiteral("Group_Details"), QStringLiteral("بيانات مجموعة"));
    RegisterScreen(QStringLiteral("User_Details"), QStringLiteral("User_Details"), QStringLiteral("بيانات مستخدم"));
    // The same key that the Users and security menu item checks before it opens the groups screen.
    RegisterScreen(QStringLiteral("Group_Sec"), QStringLiteral("Group_Sec"), QStringLiteral("المجموعات والمستخدمين"));
    // The first argument is the key that rights are checked by. The English title may differ from
    // it, as here with a space in place of the underscores.
    RegisterScreen(QStringLiteral("Bar_code_options"), QStringLiteral("Barcode Options"), QStringLiteral("خيارات الباركود"));
    RegisterScreen(QStringLiteral("Settings_General"), QStringLiteral("Settings_General"), QStringLiteral("خيارات عامة"));
    RegisterScreen(QStringLiteral("Centers_List"), QStringLiteral("Centers_List"), QStringLiteral(" المراكز"));
    RegisterScreen(QStringLiteral("CeramicColors_List"), QStringLiteral("CeramicColors_List"), QStringLiteral(" الوان الخزف"));
    RegisterScreen(QStringLiteral("LabProcs_List"), QStringLiteral("LabProcs_List"), QStringLiteral("اجراءات المعمل"));
    RegisterScreen(QStringLiteral("LabTestTypes_List"), QStringLiteral("LabTestTypes_List"), QStringLiteral(" انواع تجارب المختبر"));
    RegisterScreen(QStringLiteral("PrepareColors_List"), QStringLiteral("PrepareColors_List"), QStringLiteral("اللون المحضر"));
    RegisterScreen(QStringLiteral("Units_List"), QStringLiteral("Units_List"), QStringLiteral("الوحدات"));
    RegisterScreen(QStringLiteral("WorkTypes_List"), QStringLiteral("WorkTypes_List"), QStringLiteral("نوع العمل"));
    RegisterScreen(QStringLiteral("PrimaryMaterials_List"), QStringLiteral("PrimaryMaterials_List"), QStringLiteral("المواد الأولية"));
    RegisterScreen(QStringLiteral("CorrespondRelation_List"), QStringLiteral("CorrespondRelation_List"), QStringLiteral("العلاقة مع المقابل"));
    RegisterScreen(QStringLiteral("MaterialProcs_List"), QStringLiteral("MaterialProcs_List"), QStringLiteral("المواد"));
    RegisterScreen(QStringLiteral("AbutmentTypes_List"), QStringLiteral("AbutmentTypes_List"), QStringLiteral("أنواع الدعامات"));
    RegisterScreen(QStringLiteral("InternalColors_List"), QStringLiteral("InternalColors_List"), QStringLiteral("الملونات الداخلية"));
    RegisterScreen(QStringLiteral("GumColors_List"), QStringLiteral("GumColors_List"), QStringLiteral("الوان اللثه"));
    RegisterScreen(QStringLiteral("ImplantSys_List"), QStringLiteral("ImplantSys_List"), QStringLiteral("اسم نظام الزراعة"));
    RegisterScreen(QStringLiteral("Teeth_List"), QStringLiteral("Teeth_List"), QStringLiteral(" الأسنان"));
    RegisterScreen(QStringLiteral("TeethDescription_List"), QStringLiteral("TeethDescription_List"), QStringLiteral("صفة الأسنان"));
    RegisterScreen(QStringLiteral("ContactPoints_List"), QStringLiteral("ContactPoints_List"), QStringLiteral("نقاط التماس"));
    RegisterScreen(QStringLiteral("ContactPoints_List"), QStringLiteral("ContactPoints_List"), QStringLiteral("دميه فوق السرج"));
    // Key of the Setup menu, whose command has an empty form name, so each use opens a new
    // instance.
    RegisterScreen(QStringLiteral("Setup_List"), QStringLiteral("Setup_List"), QStringLiteral(" قائمة التجهيز"));
    RegisterScreen(QStringLiteral("Doctors_List"), QStringLiteral("Doctors_List"), QStringLiteral("الأطباء"));
    RegisterScreen(QStringLiteral("Drivers_List"), QStringLiteral("Drivers_List"), QStringLiteral("السائقون"));
    // The New Order bar button checks this key.
    RegisterScreen(QStringLiteral("New_Order"), QStringLiteral("New Order"), QStringLiteral("طلب جديد"));
    RegisterScreen(QStringLiteral("ReturnOrders_List"), QStringLiteral("Return Orders List"), QStringLiteral("طلبات الإستعادة "));
    // Key of the mActions menu entry, which the orders box of the Open Forms window also fires.
    RegisterScreen(QStringLiteral("Orders_List"), QStringLiteral("Orders List"), QStringLiteral("استلام الطلبات"));
    // No control in the command list uses this key; it is registered so that its right can be
    // granted.
    RegisterScreen(QStringLiteral("LabWork_Order"), QStringLiteral("Lab work order"), QStringLiteral("أمر عمل للمعمل"));
    // The held-orders button checks this key and, unlike the other buttons, shows the refusal to a
    // user who lacks it.
    RegisterScreen(QStringLiteral("HoldedOrders_List"), QStringLiteral("Holded Orders List"), QStringLiteral("الطلبات المعلقة"));
    RegisterScreen(QStringLiteral("ModelOrders_List"), QStringLiteral("Model Orders List"), QStringLiteral("معمل الجبس "));
    RegisterScreen(QStringLiteral("WaxOrders_List"), QStringLiteral("Wax Orders List"), QStringLiteral("معمل الشمع"));
    RegisterScreen(QStringLiteral("MetalOrders_List"), QStringLiteral("Metal Orders List"), QStringLiteral("معمل المعدن "));
    // The key stays ExpressOrders_List although both titles name Empress. The Empress 1 button
    // checks this key.
    RegisterScreen(QStringLiteral("ExpressOrders_List"), QStringLiteral("Empress Orders List"), QStringLiteral("معمل الامبريس"));
    RegisterScreen(QStringLiteral("Ceramic1Orders_List"), QStringLiteral("Ceramic1 Orders List"), QStringLiteral("معمل الخزف 1"));
    // Registered between Ceramic 1 and CAD/CAM because the catalogue keeps its fixed order and is
    // not grouped by lab.
    RegisterScreen(QStringLiteral("Wax2Orders_List"), QStringLiteral("Wax 2 Orders List"), QStringLiteral("معمل الشمع 2"));
    RegisterScreen(QStringLiteral("CADCAMOrders_List"), QStringLiteral("CAD/CAM Orders List"), QStringLiteral("معمل الكاد/كام"));
    RegisterScreen(QStringLiteral("Empress2Orders_List"), QStringLiteral("Empress 2 Orders List"), QStringLiteral("معمل الإكريليك"));
    // Checked by the btnJobOrder button, and so also by the approval box of the Open Forms window.
    RegisterScreen(QStringLiteral("ApprovalOrders_List"), QStringLiteral("Approval Orders List"), QStringLiteral("طلبات موافقة الطبيب"));
    // Checked by btnJobOrders, a different control from the btnJobOrder above.
    RegisterScreen(QStringLiteral("JobOrders_List"), QStringLiteral("Job Orders List"), QStringLiteral("طلبات العمل"));
    // The Wax 2 and Ceramic 2 keys are checked only by buttons that the command list marks as
    // hidden.
    RegisterScreen(QStringLiteral("Ceramic2Orders_List"), QStringLiteral("Ceramic 2 Orders List"), QStringLiteral("معمل الخزف 2"));
    RegisterScreen(QStringLiteral("DeliveryOrders_List"), QStringLiteral("Delivery Orders List"), QStringLiteral("تسليم الطلبات"));
    RegisterScreen(QStringLiteral("SearchOrders_List"), QStringLiteral("Search Orders List"), QStringLiteral("البحث عن طلبات"));
    RegisterScreen(QStringLiteral("Cash_Book"), QStringLiteral("Cash_Book"), QStringLiteral("يومية الصندوق"));
    // Stock_IN and Stock_Out have no control in the command list. The stock command nStock checks
    // Stock_List.
    RegisterScreen(QStringLiteral("Stock_IN"), QStringLiteral("Stock_IN"), QStringLiteral("سند إدخال"));
    RegisterScreen(QStringLiteral("Stock_Out"), QStringLiteral("Stock_Out"), QStringLiteral("سند إخراج"));
    RegisterScreen(QStringLiteral("Stock_List"), QStringLiteral("Stock_List"), QStringLiteral("المخازن"));
    RegisterScreen(QStringLiteral("Reports_List"), QStringLiteral("Reports_List"), QStringLiteral("قائمة التقارير"));
    // No control in the command list checks this key either.
    RegisterScreen(QStringLiteral("Pay_DeliveredOrders_Dues"), QStringLiteral("Pay_DeliveredOrders_Dues"), QStringLiteral("سداد مستحقات العملاء"));
    RegisterScreen(QStringLiteral("Customers_List"), QStringLiteral("Customers_List"), QStringLiteral("العملاء"));
    // The Open Forms window checks its key, ScreenKeys::OpenForms_List, both before creating
    // itself and in its before-open hook. That constant has to match this string, which is also
    // the key of the nOpenLabs item.
    RegisterScreen(QStringLiteral("OpenForms_List"), QStringLiteral("OpenForms_List"), QStringLiteral("فتح شاشات البرنامج"));
}
