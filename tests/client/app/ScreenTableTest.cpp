/*
 * Checks the screen catalogue that RegisterAllScreens builds and the command table ScreenTable
 * returns. The first test samples catalogue rows by position for their key and both titles, and
 * the second walks every row of the command table.
 */
#include "client/app/ScreenTable.h"
#include "foundation/common/ScreenPermissions.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(ScreenTable, HoldTheCatalogueInItsOrderOnce)
{
    // Registering twice must not grow the list: the count stays at 61, so a second call adds no
    // rows.
    RegisterAllScreens();
    RegisterAllScreens();
    const QList<TScreen_List> &screens = ScreenList();
    ASSERT_EQ(screens.size(), 61);

    struct Entry
    {
        int index;
        const char *key;
        const char *english;
        const char *arabic;
    };
    // A sample of rows by position, including the two at 21 and 22 that share a key, so a shift
    // anywhere before a sampled row shows up.
    const Entry entries[] = {
        {0, "Group_Details", "Group_Details", "بيانات مجموعة"},
        {3, "Bar_code_options", "Barcode Options", "خيارات الباركود"},
        {5, "Centers_List", "Centers_List", " المراكز"},
        {21, "ContactPoints_List", "ContactPoints_List", "نقاط التماس"},
        {22, "ContactPoints_List", "ContactPoints_List", "دميه فوق السرج"},
        {27, "ReturnNew_Order", "Return Order", "طلب استعادة"},
        {28, "ReturnOrders_List", "Return Orders List", "طلبات الإستعادة "},
        {31, "ApprovalWork_Order", "Approval work order", "مراقبة الجودة"},
        {32, "PrepareWork_Order", "Prepare work order", "اعداد امر العمل"},
        {33, "PatientWork_Order", "Patient work order", "بيانات امر العمل"},
        {41, "CADCAMOrders_List", "CAD/CAM Orders List", "معمل الكاد/كام"},
        {47, "Delivery_Order", "Delivery Order", "تسليم الطلب"},
        {50, "Voucher_Collect", "Voucher_Collect", "سند قبض"},
        {53, "Cash_Draw", "Cash_Draw", "سحب نقدي من الصندوق"},
        {58, "Pay_DeliveredOrders_Dues", "Pay_DeliveredOrders_Dues", "سداد مستحقات العملاء"},
        {60, "OpenForms_List", "OpenForms_List", "فتح شاشات البرنامج"},
    };
    for (const Entry &entry : entries) {
        SCOPED_TRACE(entry.index);
        EXPECT_EQ(screens.at(entry.index).Key, QString::fromUtf8(entry.key));
        EXPECT_EQ(screens.at(entry.index).ScreenNameE, QString::fromUtf8(entry.english));
        EXPECT_EQ(screens.at(entry.index).ScreenNameA, QString::fromUtf8(entry.arabic));
    }
    // The doubled key answers with its first entry.
    EXPECT_EQ(ScreenTitle(QStringLiteral("ContactPoints_List")), QStringLiteral("ContactPoints_List"));
}

TEST(ScreenTable, EachControlOpensOneRowAndEveryCommandThatIsNoScreenHasAnOpener)
{
    QSet<QString> controls;
    for (const ScreenEntry &entry : ScreenTable()) {
        SCOPED_TRACE(entry.control);
        // An empty control string means the row has no control; a filled one must not appear
        // again, since a second row for it is never reached.
        if (*entry.control) {
            EXPECT_FALSE(controls.contains(QString::fromUtf8(entry.control))) << "a second row for a control is never reached";
            controls.insert(QString::fromUtf8(entry.control));
        }
        // A row with no key is a command rather than a screen, so it needs both a control to call
        // it and an opener.
        if (!*entry.key) {
            EXPECT_TRUE(*entry.control && entry.open);
        }
    }
}
