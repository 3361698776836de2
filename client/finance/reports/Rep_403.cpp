/*
 * Makes the orders list report out of the shared order reports dialog, with form Rep403, key
 * ScreenKeys::Rep_403, template 403 and OrdersListReportSql, and opens it.
 */
#include "client/finance/reports/Rep_403.h"

#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/uiutils/FormActivation.h"
#include "foundation/vocabulary/ScreenKeys.h"

namespace {

const QString ReportKey = ScreenKeys::Rep_403;
const QString ReportForm = QStringLiteral("Rep403");

} // namespace

TRep403::TRep403(QWidget *parent)
    : TOrdersReportDialog({{ReportForm, QStringLiteral("أوامر العمل"), QStringLiteral("Orders List"),
                            FoAutoCenter | FoSavePosition | FoAutoFree},
                           ReportKey, QStringLiteral("403"), OrdersListReportSql},
                          parent)
{
}

void OpenOrdersListReport()
{
    // Without the right nothing happens. An open dialog is brought forward instead of a second one
    // being made.
    if (!HasPermission(ReportKey, QStringLiteral("Open")) || ActivateFormIfOpen(ReportForm))
        return;
    ShowScreen(new TRep403);
}
