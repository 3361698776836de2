#include "client/finance/reports/Reports_List.h"

#include "client/finance/reports/Rep_403.h"
#include "client/finance/reports/Rep_404.h"
#include "foundation/utils/VirtualKeys.h"

namespace {

const QString ReportsListKey = QStringLiteral("Reports_List");
const QString ReportsListForm = QStringLiteral("ReportsList");

const QList<LauncherButton> Buttons = {
    {"btnOrderslistReport", "تقرير أوامر العمل إجمالي", "Orders list", OpenOrdersListReport, VirtualKey::Return},
    {"btnOrderDetailsList", "تقرير أوامر العمل تفصيلي", "Order Details List Report", OpenOrderDetailsReport,
     VirtualKey::Return},
    {"btnStocktaking", "سند جرد", "Stock Taking", nullptr, VirtualKey::Return, true},
    {"btnDesignReport", "تصميم التقرير", "Report design", nullptr, VirtualKey::Return, true},
    {"btnStockOutReport", "المواد المنصرفة", "Materials Out", nullptr, VirtualKey::Return, true},
};

constexpr int ButtonColumns = 2;

// The launcher's design row.
const LauncherDesign Design{
    {ReportsListForm, QStringLiteral("قائمة التقارير"), QStringLiteral("Reports List"),
     FoAutoCenter | FoSavePosition | FoAutoFree},
    ReportsListKey, Buttons, ButtonColumns, {372, 157}, true};

} // namespace

TReportsList::TReportsList(QWidget *parent) : TLauncherForm(Design, parent)
{
}

void OpenReportsList()
{
    OpenLauncher(Design, [] { return new TReportsList; });
}
