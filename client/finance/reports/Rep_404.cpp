/*
 * Makes the order details report out of the same dialog as the orders list. Only the form Rep404,
 * the key "Rep_404", the template 404 and OrderDetailsReportSql as the query differ.
 */
#include "client/finance/reports/Rep_404.h"

#include "client/finance/reports/OrderDetailsReportRules.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/uiutils/FormActivation.h"

namespace {

const QString ReportKey = QStringLiteral("Rep_404");
const QString ReportForm = QStringLiteral("Rep404");

} // namespace

TRep404::TRep404(QWidget *parent)
    : TOrdersReportDialog({{ReportForm, QStringLiteral("أوامر العمل تفصيلي"), QStringLiteral("Orders Details List"),
                            FoAutoCenter | FoSavePosition | FoAutoFree},
                           ReportKey,
                           QStringLiteral("404"),
                           OrderDetailsReportSql},
                          parent)
{
}

void OpenOrderDetailsReport()
{
    // The key checked here is the one that btnOkClick checks again and that names the rows'
    // provider.
    if (!HasPermission(ReportKey, QStringLiteral("Open")) || ActivateFormIfOpen(ReportForm))
        return;
    ShowScreen(new TRep404);
}
