#include "platform/report/ReportPrint.h"
#include "platform/report/TemplateXml.h"
#include "platform/report/Report.h"

#include "platform/core/Errors.h"
#include "tests/platform/report/ReportSamples.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QPrinter>
#include <gtest/gtest.h>

namespace {

// Three pages, each saying which it is.
PreparedReport ThreePages()
{
    Report report;
    report.design() = ReadReportTemplate(R"(<report><page width="100" height="40" left="5" top="5" right="5" bottom="5"/>
      <pageHeader height="10"><text width="90" height="8">Sheet [PAGE#]</text></pageHeader>
      <masterData height="10" dataset="db"><text width="90" height="8">[db."Name"]</text></masterData>
    </report>)");
    const auto db = SampleDataSet(6);
    report.setDataSet("db", db.get());
    report.prepare();
    return report.prepared();
}

// The sheet number printed on each page of the PDF.
QStringList SheetsOf(const QString &pdf)
{
    QStringList sheets;
    for (int page = 1; page <= PdfPageCount(pdf); ++page)
        sheets << PdfText(pdf, page).trimmed().section('\n', 0, 0).trimmed();
    return sheets;
}

TEST(ReportPrint, CopiesRangesAndCollationComeOutInTheirOrder)
{
    TempFolder folder;
    const PreparedReport report = ThreePages();
    ASSERT_EQ(report.pages.size(), 3u);
    const struct {
        int copies;
        bool collate;
        int from, to;
        QStringList sheets;
    } cases[] = {
        {1, true, 0, 0, {"Sheet 1", "Sheet 2", "Sheet 3"}},
        {2, false, 0, 0, {"Sheet 1", "Sheet 1", "Sheet 2", "Sheet 2", "Sheet 3", "Sheet 3"}},
        {2, true, 0, 0, {"Sheet 1", "Sheet 2", "Sheet 3", "Sheet 1", "Sheet 2", "Sheet 3"}},
        {1, true, 2, 3, {"Sheet 2", "Sheet 3"}},
        {1, true, 3, 9, {"Sheet 3"}},
    };
    int run = 0;
    for (const auto &c : cases) {
        const QString pdf = folder.filePath(QStringLiteral("print%1.pdf").arg(++run));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setCopyCount(c.copies);
        printer.setCollateCopies(c.collate);
        if (c.from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(c.from, c.to);
        }
        PrintReport(report, printer);
        EXPECT_EQ(SheetsOf(pdf), c.sheets) << "case " << run;
    }
}

TEST(ReportPrint, NothingToPrintIsSaid)
{
    TempFolder folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath("none.pdf"));
    EXPECT_THROW(PrintReport(PreparedReport(), printer), AppError);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(4, 5);
    EXPECT_THROW(PrintReport(ThreePages(), printer), AppError);
}

} // namespace
