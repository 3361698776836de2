#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/ReportValues.h"

// Lays the design out into pages with the values given.
//
// Every page starts with the page header (below the report title on the first page) and ends
// with the page footer at its bottom margin; a band that does not fit above the page footer
// goes to a new page. Each master data band is written once per row of its dataset, with a
// group header whenever its condition changes and the group footer after the group's last row;
// the summary follows the last master band. Rows are read in place, so the datasets' cursors
// do not move and no dataset events run.
//
// [SUM(...)] and [COUNT(...)] count the rows of their dataset written so far; in a group
// footer, those of the group. Money is summed exactly. Relative picture files are found in
// templateFolder.
//
// Throws AppError naming the object for an unknown variable, dataset or field, a barcode that
// cannot be made or a picture that cannot be read, and for a design that PlanBands refuses.
PreparedReport LayOutReport(const ReportTemplate &design, const ReportValues &values, const QString &templateFolder);

// A value as report text: numbers and dates through the format when there is one (a
// FormatFloat pattern for numbers, a date-time pattern for dates), money exactly.
QString FormatReportValue(const QVariant &value, const QString &format);
