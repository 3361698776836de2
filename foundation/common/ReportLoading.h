#pragma once

#include "platform/report/Report.h"

#include <QStringList>

class QWidget;
class ReportPreview;

// Variables a report screen adds to a template: each name takes the value at its position.
struct TReportVariables {
    QStringList Names;
    QStringList Values;
};

// Loads the template of that name from the Reports folder beside the program and gives it the
// firm's texts (FirmName, Address, Phone, AppName, each also with a leading and a trailing
// underscore; CRFooter1 to CRFooter5, DebFooter1 to DebFooter5) and the extra variables.
// Every value is printed as it is.
//
// language 1 takes the Arabic template (the name alone), 2 the English one (the name with
// "_e"), anything else follows the application's direction. When the wanted template is
// missing, the one without "_e" is loaded in its place and templateFound becomes false (it is
// never set to true). A template that cannot be loaded shows "Can't load report file." with
// the folder and the name in the error box, writes the reason to the log and answers false.
bool LoadReport(Report &report, const QString &templateName, const TReportVariables &variables, bool &templateFound,
                int language);

// Loads one template file. A file that cannot be loaded writes the reason to the log, shows
// "Can't load report file." (in the application's language) and shownName in the error box, and
// answers false.
bool LoadReportFile(Report &report, const QString &fileName, const QString &shownName);

// The file a template name stands for, English or not.
QString ReportTemplateFile(const QString &templateName, bool english);

// Opens the preview of the prepared report as a window of its own that frees itself when
// closed, over the main window that parent belongs to; its failures show in the error box.
ReportPreview *ShowReportPreview(const Report &report, QWidget *parent = nullptr);
