#pragma once

#include "platform/report/ReportTemplate.h"

#include <QByteArray>

// The XML form of a report template (reports/README.md). Reading is strict: an unknown
// element or attribute, a value of the wrong shape, a text with a broken bracket or bands that
// do not fit together throw AppError with the line and column, and nothing is half read.
ReportTemplate ReadReportTemplate(const QByteArray &xml);
QByteArray WriteReportTemplate(const ReportTemplate &design);
