#pragma once

#include "platform/dataset/DataSet.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>
#include <vector>

// What the report tests share: the sample templates, a dataset to fill them, the folder where
// the sample documents are left for people to look at, and the command-line tools that read
// the documents back.

// A file of tests/platform/report/templates.
QString SampleTemplate(const QString &name);
// The folder under the build where sample documents are kept after the tests.
QString SampleOutputFolder();

// Rows 1 to count of No (integer), Name ("Item n") and Amount (n * 1.25, money).
std::unique_ptr<DataSet> SampleDataSet(int count);
// The total of SampleDataSet's amounts as the sample prints it ("#,##0.00").
QString SampleTotalText(int count);

// Runs the program and answers what it wrote to its standard output; a program that cannot
// be run or fails gives an empty text and a test failure.
QString RunTool(const QString &program, const QStringList &arguments);
int PdfPageCount(const QString &pdfFile);
// The text of one page (1-based), or of every page when page is 0.
QString PdfText(const QString &pdfFile, int page = 0);

// The cells of a workbook's first sheet, read back through unzip: one list per row that holds a
// cell, its cells by column (empty where a column has none); texts as written, numbers as the
// sheet stores them ("6312.5").
QList<QStringList> XlsxRows(const QString &xlsxFile);

// A word of a PDF page as pdftotext reads it, with its box in points from the page's top-left.
struct PdfWord {
    QString text;
    QRectF box;
};
std::vector<PdfWord> PdfWords(const QString &pdfFile, int page);

// A rectangle in a test's failure message, as (x, y, width, height).
void PrintTo(const QRectF &rect, std::ostream *out);
