#pragma once

#include "platform/report/PreparedReport.h"

#include <QStringList>

// Exports of a prepared report. Each throws AppError saying what failed (a folder that does
// not exist, a disk that is full); a file is replaced only once it was written whole, so a
// failed export never leaves a file that looks complete.

enum class ExportFormat { Pdf, Png, Jpeg, Bmp, Html, Csv, Text, Odt, Xlsx };

struct ExportFormatInfo {
    ExportFormat format;
    const char *extension; // without the dot
    const char *englishName;
    const char *arabicName;
};

// Every format, in the order a menu offers them.
const std::vector<ExportFormatInfo> &ExportFormats();
const ExportFormatInfo &ExportFormatOf(ExportFormat format);

// Writes the report in the format; answers the files written (the picture formats write one
// file per page).
QStringList ExportReport(const PreparedReport &report, ExportFormat format, const QString &fileName);

// The PDF holds one page per report page, its text as text and its drawings as vectors.
void ExportPdf(const PreparedReport &report, const QString &fileName);
// One picture per page: the file name itself for a single page, else the name with "_1",
// "_2", ... before its extension. The format is a Qt image format ("PNG", "JPEG", "BMP").
QStringList ExportPageImages(const PreparedReport &report, const QString &fileName, const char *imageFormat,
                             double dotsPerInch = 300);
// One HTML file: pages of absolutely placed texts over vector drawings, pictures embedded.
void ExportHtml(const PreparedReport &report, const QString &fileName);
// The texts of the report as rows and columns (see ReportTable.h): CSV separated by ";" in
// UTF-8 with a byte-order mark, quoted only where needed.
void ExportCsv(const PreparedReport &report, const QString &fileName);
// The texts placed on lines by their position, without frames or empty lines; a form feed
// begins each page after the first.
void ExportText(const PreparedReport &report, const QString &fileName);
// OpenDocument text: each page's texts, lines and rectangles placed as on the page, pictures
// and barcodes as embedded pictures.
void ExportOdt(const PreparedReport &report, const QString &fileName);
// A spreadsheet with the rows and columns of the texts, numbers as numbers, and a page break
// where each report page begins; right-to-left for a right-to-left report.
void ExportXlsx(const PreparedReport &report, const QString &fileName);
