#include "client/core/HotKeyForm.h"

#include "foundation/common/ReportLoading.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/uiutils/FormActivation.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "platform/core/Errors.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPrint.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QPrinter>

QList<HotKeyRecord> &HotKeyList()
{
    static QList<HotKeyRecord> list;
    return list;
}

namespace {

QMainWindow *MainWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<QMainWindow *>(window))
            return main;
    return nullptr;
}

QAction *MenuCommand(const QMainWindow &window, const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    if (auto *action = window.findChild<QAction *>(name))
        return action;
    if (auto *menu = window.findChild<QMenu *>(name))
        return menu->menuAction();
    return nullptr;
}

} // namespace

QAction *FindHotKeyMenuItem(TShortCut shortCut)
{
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
    fx.setOnKeyDown([](int &key, Qt::KeyboardModifiers shift) {
        if (QAction *command = FindHotKeyMenuItem(ShortCut(key, shift)))
            command->trigger();
    });
}

ReportPreview *PrepareAndPreviewReport(Report &report, QWidget *over)
{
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
        printer.setCollateCopies(false);
        if (DirectPrinterSetup())
            DirectPrinterSetup()(printer);
        PrintReport(report.prepared(), printer);
        return true;
    } catch (const AppError &error) {
        ShowError(error.message());
        return false;
    }
}
