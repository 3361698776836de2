/*
 * Prints prepared reports through PrintReport to PDF files with QPrinter and reads them back with
 * the pdfinfo and pdftotext helpers of ReportSamples. The tests check the page order for copies,
 * collation and page ranges, and that amounts line up at one right edge in both languages. They
 * check that an amount too wide for its box is cut with an ellipsis, and that an error is thrown
 * when nothing falls to be printed.
 */
#include "platform/report/ReportPrint.h"
#include "platform/report/TemplateXml.h"
#include "platform/report/Report.h"

#include "platform/core/Errors.h"
#include "tests/platform/report/ReportSamples.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Three pages, each saying which it is.
PreparedReport ThreePages()
{
    Report report;
    // A 40 mm page with 5 mm margins leaves 30 mm; the 10 mm header leaves room for two 10 mm
    // rows, so six rows make three pages.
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
    // A from of 0 leaves the printer's whole range, and ranges count pages from 1. Uncollated
    // copies repeat each page in turn, collated ones the whole set, and a range ending past the
    // last page stops at page 3.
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

// The sample's amounts, printed in Arabic and in English: every amount and the total end at the
// same right edge, whatever their widths, so their decimals line up.
TEST(ReportPrint, AmountsEndAtTheRightEdgeOfTheirColumnInBothLanguages)
{
    TempFolder folder;
    const auto db = SampleDataSet(30);
    // Digits, optional thousands commas and exactly two decimals, so the "-" set for the firm
    // texts and other words do not match.
    const QRegularExpression amount(QStringLiteral("^\\d[\\d,]*\\.\\d\\d$"));
    for (const char *sample : {"sample.xml", "sample_e.xml"}) {
        SCOPED_TRACE(sample);
        Report report;
        ASSERT_TRUE(report.loadFromFile(SampleTemplate(sample))) << report.lastError().toStdString();
        report.setDataSet("db", db.get());
        for (const char *firmText : {"FirmName", "Address", "Phone", "AppName"})
            report.setVariable(firmText, "-");
        report.prepare();
        const QString pdf = folder.filePath(QStringLiteral("%1.pdf").arg(sample));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        PrintReport(report.prepared(), printer);

        std::vector<QRectF> amounts;
        for (const PdfWord &word : PdfWords(pdf, 1))
            if (amount.match(word.text).hasMatch())
                amounts.push_back(word.box);
        ASSERT_EQ(amounts.size(), 31u) << "30 rows and the total";
        double narrowest = amounts.front().width();
        double widest = narrowest;
        for (const QRectF &box : amounts) {
            // pdftotext gives boxes in points; every amount must end within half a point of the
            // first.
            EXPECT_NEAR(box.right(), amounts.front().right(), 0.5) << box.left() << " to " << box.right();
            narrowest = std::min(narrowest, box.width());
            widest = std::max(widest, box.width());
        }
        // Widths must differ by more than 3 points, or equal right edges could come from equal
        // widths alone.
        EXPECT_GT(widest - narrowest, 3) << "amounts of several widths";
        // The column stands at the right of the English page and, mirrored, at the left of the Arabic one.
        const double middle = printer.pageLayout().fullRect(QPageLayout::Point).width() / 2;
        EXPECT_EQ(amounts.front().right() > middle, QString(sample) == "sample_e.xml");
    }
}

// An amount too wide for its box prints cut at its end with an ellipsis, in a box of one line and
// in one tall enough to wrap alike: never clipped at the box's edge into what reads as another
// amount ("9,999,920.01"), never broken over two lines. A box wide enough prints it whole.
TEST(ReportPrint, AnAmountTooWideForItsBoxIsCutWithAnEllipsisNeverIntoAnotherNumber)
{
    TempFolder folder;
    const QString dues = QStringLiteral("-999,999,920.01");
    for (const char *direction : {"false", "true"}) {
        SCOPED_TRACE(direction);
        Report report;
        // Three boxes for the same amount: 20 mm wide on one line with wrapping off, 20 mm wide
        // and 14 mm high so it could wrap, and 60 mm wide.
        report.design() = ReadReportTemplate(QStringLiteral(R"(<report rtl="%1">
          <page width="120" height="60" left="5" top="5" right="5" bottom="5"/>
          <reportTitle height="40">
            <text width="20" height="6" wrap="false" format="#,##0.00##">[Dues]</text>
            <text top="8" width="20" height="14" format="#,##0.00##">[Dues]</text>
            <text top="24" width="60" height="6" format="#,##0.00##">[Dues]</text>
          </reportTitle></report>)")
                                                 .arg(QLatin1String(direction))
                                                 .toUtf8());
        // With the format "#,##0.00##" this prints as "-999,999,920.01", the text expected whole
        // in the wide box.
        report.setVariable("Dues", QVariant::fromValue(Money::fromString(QStringLiteral("-999999920.01"))));
        report.prepare();
        const QString pdf = folder.filePath(QStringLiteral("dues-%1.pdf").arg(QLatin1String(direction)));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        PrintReport(report.prepared(), printer);

        QStringList words;
        for (const PdfWord &word : PdfWords(pdf, 1))
            words << word.text;
        // Exactly three words means no amount was broken over two lines, which would add words.
        ASSERT_EQ(words.size(), 3) << words.join(u' ').toStdString();
        EXPECT_EQ(words.count(dues), 1) << "whole in the wide box";
        for (const QString &word : words) {
            if (word == dues)
                continue;
            // A cut amount ends in U+2026, keeps more than three characters, and what precedes the
            // ellipsis is the start of the whole amount, so it cannot read as another number.
            EXPECT_TRUE(word.endsWith(QChar(0x2026)) && word.size() > 3 && dues.startsWith(word.chopped(1)))
                << word.toStdString();
        }
    }
}

TEST(ReportPrint, NothingToPrintIsSaid)
{
    TempFolder folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath("none.pdf"));
    // A report with no pages throws, and so does a range of 4 to 5, which lies wholly past the
    // three pages.
    EXPECT_THROW(PrintReport(PreparedReport(), printer), AppError);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(4, 5);
    EXPECT_THROW(PrintReport(ThreePages(), printer), AppError);
}

} // namespace
