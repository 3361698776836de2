/*
 * Describes the reports launcher: its form, the Reports_List key and five buttons. The first two
 * buttons open the orders list and order details reports, and the last three carry no action.
 */
#include "client/finance/reports/Reports_List.h"

#include "client/finance/reports/Rep_403.h"
#include "client/finance/reports/Rep_404.h"
#include "foundation/utils/VirtualKeys.h"
#include "foundation/vocabulary/ScreenKeys.h"

const LauncherDesign &ReportsListDesign()
{
    // A function-local static, built on the first call and shared by every later one, so each
    // launcher reads the same design.
    static const LauncherDesign
        design{{QStringLiteral("ReportsList"), QStringLiteral("قائمة التقارير"), QStringLiteral("Reports List"),
                FoAutoCenter | FoSavePosition | FoAutoFree},
               ScreenKeys::Reports_List,
               {
                   {"btnOrderslistReport", "تقرير أوامر العمل إجمالي", "Orders list", OpenOrdersListReport,
                    VirtualKey::Return},
                   {"btnOrderDetailsList", "تقرير أوامر العمل تفصيلي", "Order Details List Report",
                    OpenOrderDetailsReport, VirtualKey::Return},
                   {"btnStocktaking", "سند جرد", "Stock Taking", nullptr, VirtualKey::Return, true},
                   {"btnDesignReport", "تصميم التقرير", "Report design", nullptr, VirtualKey::Return, true},
                   {"btnStockOutReport", "المواد المنصرفة", "Materials Out", nullptr, VirtualKey::Return, true},
               },
               2,
               {372, 157},
               true};
    return design;
}
