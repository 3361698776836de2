#pragma once

#include "platform/report/PreparedReport.h"

#include <vector>

// The texts of a prepared report as rows and columns, for the exports that have no positions:
// texts whose tops lie within a millimetre of each other form a row, and texts that begin
// within a millimetre of each other share a column across the whole report. Columns follow
// the reading direction: for a right-to-left report the first column is the rightmost.

struct TableCell {
    int column = 0;
    QString text;
    QVariant number;      // as TextItem::number
    QString numberFormat; // as TextItem::numberFormat
    double position = 0;  // millimetres from the page's edge where reading begins
};

using TableRow = std::vector<TableCell>; // in column order

struct ReportTable {
    int columnCount = 0;
    std::vector<double> columnWidths; // millimetres, from each column to the next or the page's edge
    std::vector<std::vector<TableRow>> pages;
};

ReportTable BuildReportTable(const PreparedReport &report);
