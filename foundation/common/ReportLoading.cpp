/*
 * Finds a report template in the Reports folder, loads it, and gives it variables from the firm's
 * setup data and from the caller. LoadReport picks the language, falls back to the template
 * without "_e" when the wanted one is missing, and loads through LoadReportFile. LoadReportFile
 * logs a failure and shows it in the error box. The firm's values are read from SetupData again at
 * every load. ShowReportPreview then shows the prepared report in a window that deletes itself
 * when closed.
 */
#include "foundation/common/ReportLoading.h"

#include "foundation/common/SetupData.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/Log.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/utils/TextUtils.h"
#include "platform/report/ReportPreview.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace {

// "Phone: n  Fax: m", each part only when it has a number, labelled in the application's language.
QString PhoneLine(const TFirmInfo &firm)
{
    QString line;
    // A blank phone leaves the line empty, so a fax alone starts the line with no leading spaces.
    // For example, phone "123" and fax "456" give "Phone: 123  Fax: 456"; with both blank the
    // result is empty.
    if (!IsBlank(firm.Phone))
        line = BiDiText(QStringLiteral("Phone:"), QStringLiteral("هاتف:")) + u' ' + firm.Phone;
    if (!IsBlank(firm.Fax)) {
        if (!line.isEmpty())
            line += QStringLiteral("  ");
        line += BiDiText(QStringLiteral("Fax:"), QStringLiteral("فاكس:")) + u' ' + firm.Fax;
    }
    return line;
}

// The value under the name as it is, with a leading and with a trailing underscore.
void SetThreeWays(Report &report, const QString &name, const QString &value)
{
    // All three names carry the same value, so a template may refer to the firm's texts by any of
    // the three spellings.
    report.setVariable(name, value);
    report.setVariable(u'_' + name, value);
    report.setVariable(name + u'_', value);
}

void SetFirmVariables(Report &report)
{
    // Holding the shared_ptr keeps the setup record alive while the reference firm points into it,
    // even if SetupData hands out a new record in the meantime.
    const std::shared_ptr<const TAppSetupDataRec> setup = SetupData();
    const TFirmInfo &firm = setup->FirmInfo;
    SetThreeWays(report, QStringLiteral("FirmName"), firm.FirmName);
    SetThreeWays(report, QStringLiteral("Address"), firm.Address);
    SetThreeWays(report, QStringLiteral("Phone"), PhoneLine(firm));
    SetThreeWays(report, QStringLiteral("AppName"), ProgramName());
    const QString credit[] = {firm.CRFooter.Footer1, firm.CRFooter.Footer2, firm.CRFooter.Footer3, firm.CRFooter.Footer4,
                              firm.CRFooter.Footer5};
    const QString debit[] = {firm.DebFoorer.Footer1, firm.DebFoorer.Footer2, firm.DebFoorer.Footer3, firm.DebFoorer.Footer4,
                             firm.DebFoorer.Footer5};
    // The i + 1 makes the names run from 1 to 5. The debit texts come from the DebFoorer field but
    // are published as DebFooter1 to DebFooter5.
    for (int i = 0; i < 5; ++i) {
        report.setVariable(QStringLiteral("CRFooter%1").arg(i + 1), credit[i]);
        report.setVariable(QStringLiteral("DebFooter%1").arg(i + 1), debit[i]);
    }
}

} // namespace

QString ReportTemplateFile(const QString &templateName, bool english)
{
    // The parts are joined with no separator, so ReportsFolder's text must end in one. For
    // example, "Invoice" with english set gives ReportsFolder() + "Invoice_e" + the template
    // extension.
    return ReportsFolder() + templateName + (english ? QStringLiteral("_e") : QString()) + QLatin1String(Report::TemplateExtension);
}

bool LoadReportFile(Report &report, const QString &fileName, const QString &shownName)
{
    if (report.loadFromFile(fileName))
        return true;
    WriteLogLine(QStringLiteral("LoadReport %1: %2").arg(fileName, report.lastError()));
    ShowError(BiDiText(QStringLiteral("Can't load report file."), QStringLiteral("لم يمكن تحميل ملف التقرير.")) + u'\n'
              + LeftToRightRun(shownName));
    return false;
}

bool LoadReport(Report &report, const QString &templateName, const TReportVariables &variables, bool &templateFound,
                int language)
{
    // 2 forces English and 1 forces Arabic. Any other value, such as 0, takes English only when
    // the application lays out left to right.
    const bool english = language == 2 || (language != 1 && QGuiApplication::layoutDirection() == Qt::LeftToRight);
    QString fileName = ReportTemplateFile(templateName, english);
    // Only the wanted file is checked here. When the wanted file is the Arabic one and it is
    // missing, the same name is tried again, and LoadReportFile then shows the failure.
    if (!QFileInfo(fileName).isFile()) {
        fileName = ReportTemplateFile(templateName, false);
        templateFound = false;
    }
    // The shown name is the folder and template name without "_e" or the extension, so the error
    // box names the template rather than the file that was tried.
    if (!LoadReportFile(report, fileName, ReportsFolder() + templateName))
        return false;
    // The extra variables are set after the firm's, so an extra that shares a firm variable's name
    // is the one set last.
    SetFirmVariables(report);
    // A names list shorter than the values ends the extra variables at its end.
    for (qsizetype i = 0; i < variables.Values.size() && i < variables.Names.size(); ++i)
        report.setVariable(variables.Names[i], variables.Values[i]);
    return true;
}

ReportPreview *ShowReportPreview(const Report &report, QWidget *parent)
{
    auto *preview = new ReportPreview(report.prepared(), parent);
    preview->setWindowFlag(Qt::Window);
    // Qt deletes the preview when the user closes it, so the returned pointer must not be used
    // after that.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setErrorReporter([](const QString &text) { ShowError(text); });
    preview->placeOver(parent);
    preview->show();
    return preview;
}
