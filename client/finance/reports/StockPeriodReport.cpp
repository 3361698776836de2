/*
 * Runs the stock reports. The Stock IN and Stock OUT reports cover a period and share one dialog
 * that StockKind tells apart; the current stock report is previewed without a dialog. DesignOf
 * gives each kind its form name, captions and permission key. The dialog's Ok checks the right,
 * judges the filters with StockReportRefusal and lets the StockReport fill and preview.
 */
#include "client/finance/reports/StockPeriodReport.h"

#include "client/core/ClientDates.h"
#include "client/core/ClientSession.h"
#include "client/core/HotKeyForm.h"
#include "client/core/ListSql.h"
#include "client/core/RemoteData.h"
#include "client/finance/reports/ReportFilterParts.h"
#include "client/masterdata/lists/ListParts.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/Tx11EditButton.h"
#include "foundation/controls/Tx60LookupCombo.h"
#include "foundation/uiutils/FormActivation.h"
#include "foundation/utils/VirtualKeys.h"

#include <QApplication>
#include <QMdiArea>
#include <QVBoxLayout>

namespace {

// The interface language as the report loading numbers it.
int InterfaceLanguage()
{
    return QApplication::layoutDirection() == Qt::RightToLeft ? 1 : 2;
}

// The form name, the two captions and the permission key of one period report. The key is passed
// to HasPermission exactly as written here.
struct PeriodDesign {
    const char *form;
    const char *captionA;
    const char *captionE;
    const char *permissionKey;
};

PeriodDesign DesignOf(StockKind kind)
{
    // Any kind other than In gets the Stock OUT design.
    return kind == StockKind::In
               ? PeriodDesign{"Rep400", "كمية المواد الواردة", "Stock IN Report", "Stock IN Report"}
               : PeriodDesign{"Rep401", "كمية المواد المنصرفة", "Stock OUT Report", "Stock Out Report"};
}

void OpenPeriodReport(StockKind kind)
{
    const PeriodDesign design = DesignOf(kind);
    // Without the right nothing happens. An open report of the same kind is found by its form name
    // and brought forward.
    if (!HasPermission(QString::fromLatin1(design.permissionKey), QStringLiteral("Open"))
        || ActivateFormIfOpen(QString::fromLatin1(design.form)))
        return;
    ShowScreen(new TStockPeriodReport(kind));
}

} // namespace

TStockPeriodReport::TStockPeriodReport(StockKind kind, QWidget *parent)
    : TScreenForm({QString::fromLatin1(DesignOf(kind).form), QString::fromUtf8(DesignOf(kind).captionA),
                   QString::fromUtf8(DesignOf(kind).captionE), FoAutoCenter | FoSavePosition | FoAutoFree},
                  parent),
      m_kind(kind),
      m_report(kind == StockKind::In ? StockReportKind::In : StockReportKind::Out)
{
    Fx->BiStrings().SetItems(
        {{StockReportDateMessage, QStringLiteral("Invalid Date."), QStringLiteral("التاريخ غير صحيح.")}});
    SendKeysToMainMenu(*Fx);

    auto *fields = new FieldPanel(this);
    FromDate = fields->add(QStringLiteral("من تاريخ :"), QStringLiteral("From Date :"),
                           ReportDateEdit(QStringLiteral("FromDate")));
    ToDate = fields->add(QStringLiteral("الى تاريخ :"), QStringLiteral("To Date :"),
                         ReportDateEdit(QStringLiteral("ToDate")));
    xPMaterials = fields->add(QStringLiteral("المادة :"), QStringLiteral("Material  :"),
                              ReportChoice(QStringLiteral("xPMaterials")));
    xUnit_id = fields->add(QStringLiteral("الوحدة :"), QStringLiteral("Unit name  :"),
                           ReportChoice(QStringLiteral("xUnit_id")));
    Column()->addWidget(fields);

    const ReportDialogButtons buttons =
        FinishReportDialog(this, Column(), {FromDate, ToDate}, [this] { btnOkClick(); });
    btnOk = buttons.ok;
    btnCancel = buttons.cancel;

    // The material and unit lists are filled from PrimaryMaterials and Units, with their Name_e
    // and Name_a columns.
    ClientRemoteData &data = CurrentSession().data();
    FillLookupCombo(data, *xPMaterials,
                    CodeNamesSql(QStringLiteral("PrimaryMaterials"), QStringLiteral("PMaterial_id")),
                    QStringLiteral("PMaterial_id"), QStringLiteral("Name_e"), QStringLiteral("Name_a"));
    FillLookupCombo(data, *xUnit_id,
                    CodeNamesSql(QStringLiteral("Units"), QStringLiteral("Unit_id")),
                    QStringLiteral("Unit_id"), QStringLiteral("Name_e"), QStringLiteral("Name_a"));
}

void TStockPeriodReport::FormBeforeOpen()
{
    // Today in the setup's calendar; the reports read a Hijri year as Hijri.
    const QString today = IntDateToSlashText(IntDateToSetupCalendar(ServerDate()));
    FromDate->setText(today);
    ToDate->setText(today);
}

StockReportFilters TStockPeriodReport::filters() const
{
    // The aggregate's order is from date, to date, material, unit. A list with nothing chosen
    // gives none.
    return {FromDate->text(), ToDate->text(), ChosenId(xPMaterials), ChosenId(xUnit_id)};
}

void TStockPeriodReport::btnOkClick()
{
    // The right is checked again at Ok, with the kind's own permission key.
    if (!HasPermission(QString::fromLatin1(DesignOf(m_kind).permissionKey), QStringLiteral("Open")))
        return;
    const StockReportFilters typed = filters();
    AbortOnRefusal(StockReportRefusal(m_kind, typed));
    // The preview follows only when fill reports success; otherwise nothing more happens here.
    if (m_report.fill(typed, InterfaceLanguage()))
        PrepareAndPreviewReport(m_report.report(), window());
}

void ShowCurrentStock()
{
    if (!HasPermission(QStringLiteral("Current Stock"), QStringLiteral("Open")))
        return;
    // A local report with empty filters, since current stock takes no dialog. Its preview is
    // parented to the screens area's window, or to none when there is no area.
    StockReport current(StockReportKind::CurrentStock);
    if (current.fill({}, InterfaceLanguage()))
        PrepareAndPreviewReport(current.report(), ScreensArea() ? ScreensArea()->window() : nullptr);
}

void OpenStockInReport()
{
    OpenPeriodReport(StockKind::In);
}

void OpenStockOutReport()
{
    OpenPeriodReport(StockKind::Out);
}
