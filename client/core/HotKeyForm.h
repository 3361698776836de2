#pragma once

#include "foundation/controls/ShortCut.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QPrinter;
class Report;
class ReportPreview;
class Tx11Form;

// A shortcut that runs a command of the main window's menu, named by its objectName.
struct HotKeyRecord {
    QString Name;
    TShortCut Key = 0;
};

// The shortcuts the report screens hand to the main menu; empty unless something adds to it.
// Window thread only.
QList<HotKeyRecord> &HotKeyList();

// The menu command of the first entry with that shortcut, found among the main window's
// children (a QMenu stands for its menu action); none when no entry matches or its name
// names no command.
QAction *FindHotKeyMenuItem(TShortCut shortCut);

// Brings the open screen of that name to the front; a missing one is ignored.
void BringFormToFront(const QString &formName);

// How a print without the dialog sets up its printer after the copies and range: by default it
// leaves the system's default printer as it is. Tests point it at a PDF file.
std::function<void(QPrinter &)> &DirectPrinterSetup();

// Sends the form's key presses to the main menu's command of the same shortcut (HotKeyList).
void SendKeysToMainMenu(Tx11Form &fx);
// Prepares the report and shows it in a preview window of its own over the window given.
// A report that cannot be prepared shows why in the error box and answers none.
ReportPreview *PrepareAndPreviewReport(Report &report, QWidget *over = nullptr);

// The base of the report screens: a form whose key presses run the main menu's command of
// the same shortcut, and which previews the reports it prepares with every export format of
// the report engine on offer.
class THotKeyForm : public QWidget
{
    Q_OBJECT

public:
    explicit THotKeyForm(QWidget *parent = nullptr);

    Tx11Form *Fx;

protected:
    // Prepares the report and shows it in a preview window of its own over the window given.
    // A report that cannot be prepared shows why in the error box and answers none.
    ReportPreview *PreviewReport(Report &report, QWidget *over = nullptr);
    // Prepares the report and prints it on the default printer without the print dialog: every
    // page, that many copies, not collated. Without a printer that starts, the report is shown
    // in the preview instead (named as this form), with a line saying why; from there it prints
    // to another printer or to a PDF file. A report that cannot be prepared or printed shows why
    // in the error box and answers false.
    bool PrintReportDirectly(Report &report, int copies);
};
