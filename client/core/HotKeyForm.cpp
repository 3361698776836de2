/*
 * Sends a report screen's key presses to the main window's menu commands and previews or prints
 * its reports. A key press becomes a TShortCut, is looked up in HotKeyList, and the matching name
 * is resolved among the main window's children to an action that is then triggered. Previewing
 * prepares the report and opens a preview window. Printing directly builds a QPrinter, lets
 * DirectPrinterSetup adjust it, and falls back to the preview with an explanatory note when the
 * printer cannot start.
 */
#include "client/core/HotKeyForm.h"

#include "foundation/common/ReportLoading.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/uiutils/FormActivation.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/TextUtils.h"
#include "platform/core/Errors.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrint.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QPrinter>

QList<HotKeyRecord> &HotKeyList()
{
    // A function-local static, created on first call and shared by every caller.
    static QList<HotKeyRecord> list;
    return list;
}

namespace {

QMainWindow *MainWindow()
{
    // The first QMainWindow among the top-level widgets; none when no such window exists yet.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<QMainWindow *>(window))
            return main;
    return nullptr;
}

QAction *MenuCommand(const QMainWindow &window, const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    // An action of that object name wins over a menu of the same name.
    if (auto *action = window.findChild<QAction *>(name))
        return action;
    if (auto *menu = window.findChild<QMenu *>(name))
        return menu->menuAction();
    return nullptr;
}

// Why a report meant for the printer is shown in the preview.
QString PrinterNotStartedNote(const PrinterNotStarted &failure)
{
    if (failure.printer().isEmpty())
        return BiDiText(QStringLiteral("No printer is set up on this computer, so the report is shown here: "
                                       "print it from here to a PDF file, or export it."),
                        QStringLiteral("لا توجد طابعة معرّفة على هذا الجهاز، فالتقرير معروض هنا: "
                                       "اطبعه منه إلى ملف PDF أو صدّره."));
    return BiDiText(QStringLiteral("The printer \"%1\" could not be started, so the report is shown here: "
                                   "print it from here on another printer or to a PDF file, or export it.")
                        .arg(failure.printer()),
                    QStringLiteral("تعذر تشغيل الطابعة \"%1\"، فالتقرير معروض هنا: "
                                   "اطبعه منه على طابعة أخرى أو إلى ملف PDF، أو صدّره.")
                        .arg(failure.printer()));
}

} // namespace

QAction *FindHotKeyMenuItem(TShortCut shortCut)
{
    // Only the first entry with the shortcut counts: if its name resolves to nothing, later
    // entries are not tried.
    for (const HotKeyRecord &entry : HotKeyList()) {
        if (entry.Key != shortCut)
            continue;
        const QMainWindow *window = MainWindow();
        return window ? MenuCommand(*window, entry.Name) : nullptr;
    }
    return nullptr;
}

void BringFormToFront(const QString &formName)
{
    ActivateFormIfOpen(formName);
}

void SendKeysToMainMenu(Tx11Form &fx)
{
    // The key is passed by reference but left unchanged, so the form goes on handling the press
    // after the command runs.
    fx.setOnKeyDown([](int &key, Qt::KeyboardModifiers shift) {
        if (QAction *command = FindHotKeyMenuItem(ShortCut(key, shift)))
            command->trigger();
    });
}

ReportPreview *PrepareAndPreviewReport(Report &report, QWidget *over)
{
    // Only AppError is caught and shown; any other exception reaches the caller.
    try {
        report.prepare();
    } catch (const AppError &error) {
        ShowError(error.message());
        return nullptr;
    }
    return ShowReportPreview(report, over);
}

THotKeyForm::THotKeyForm(QWidget *parent) : QWidget(parent)
{
    Fx = new Tx11Form(this);
    SendKeysToMainMenu(*Fx);
}

std::function<void(QPrinter &)> &DirectPrinterSetup()
{
    // Empty by default; an empty function is skipped, leaving the printer as constructed.
    static std::function<void(QPrinter &)> setup;
    return setup;
}

ReportPreview *THotKeyForm::PreviewReport(Report &report, QWidget *over)
{
    return PrepareAndPreviewReport(report, over);
}

bool THotKeyForm::PrintReportDirectly(Report &report, int copies)
{
    try {
        report.prepare();
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrintRange(QPrinter::AllPages);
        printer.setCopyCount(copies);
        // Copies are set before the setup hook, so the hook can still change them.
        printer.setCollateCopies(false);
        if (DirectPrinterSetup())
            DirectPrinterSetup()(printer);
        PrintReport(report.prepared(), printer);
        return true;
    } catch (const PrinterNotStarted &failure) {
        ReportPreview *preview = ShowReportPreview(report, QApplication::activeWindow());
        // The preview carries this form's object name, so it can be found under the same name as
        // the form.
        preview->setObjectName(objectName());
        preview->setNote(PrinterNotStartedNote(failure));
        return true;
    } catch (const AppError &error) {
        ShowError(error.message());
        return false;
    }
}
