/*
 * Exports the sample list of 100 rows in each format and checks the files from outside. The checks
 * cover the PDF's page count and text, each format's leading bytes, one picture per page, the
 * column layout of CSV and plain text, the spreadsheet and OpenDocument packages unpacked with
 * unzip, and the escaping in HTML. Every test prepares a fresh report through PreparedSample and
 * writes into its own TempFolder. Firm names with quotes, semicolons or markup force quoting and
 * escaping.
 */
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"

#include "platform/core/Errors.h"
#include "tests/platform/report/ReportSamples.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QFile>
#include <QImage>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// The sample list of 100 rows, prepared from the English or the Arabic template.
PreparedReport PreparedSample(bool arabic, const QString &firmName = QStringLiteral("Al Noor Dental Lab"))
{
    Report report;
    // A failed load is recorded as a test failure, but preparing still goes on.
    EXPECT_TRUE(report.loadFromFile(SampleTemplate(arabic ? "sample.xml" : "sample_e.xml")));
    const auto db = SampleDataSet(100);
    // The data set is owned here and must stay alive through prepare; only the prepared pages
    // leave the function.
    report.setDataSet("db", db.get());
    report.setVariable("FirmName", firmName);
    report.setVariable("Address", "12 King Road");
    report.setVariable("Phone", "Phone: 555 0100");
    report.setVariable("AppName", "DravenorClient");
    report.prepare();
    return report.prepared();
}

QByteArray ReadBytes(const QString &fileName)
{
    QFile file(fileName);
    // A file that cannot be opened reads as empty, so the checks on it fail instead of throwing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ReportExport, ThePdfHasEveryPageWithItsText)
{
    TempFolder folder;
    const QString pdf = folder.filePath("sample.pdf");
    ExportPdf(PreparedSample(false), pdf);
    // The 100 rows come to three pages.
    EXPECT_EQ(PdfPageCount(pdf), 3);
    const QString first = PdfText(pdf, 1);
    // "Item 1 " keeps its trailing space so that Item 10 to Item 19 cannot match it; the first
    // page ends at Item 37.
    for (const char *text : {"Al Noor Dental Lab", "Item 1 ", "Item 37", "1.25", "Page 1 of 3", "DravenorClient"})
        EXPECT_TRUE(first.contains(text)) << text << " not in:\n" << first.toStdString();
    EXPECT_FALSE(first.contains("Item 38"));
    const QString last = PdfText(pdf, 3);
    for (const QString &text : {QStringLiteral("Item 100"), QStringLiteral("Total of 100 items"), SampleTotalText(100),
                                QStringLiteral("Page 3 of 3")})
        EXPECT_TRUE(last.contains(text)) << text.toStdString() << " not in:\n" << last.toStdString();
}

TEST(ReportExport, EveryFormatWritesItsFileAndAFolderThatIsMissingFails)
{
    TempFolder folder;
    const PreparedReport report = PreparedSample(false);
    // Entries are matched by position to the order in which ExportFormats() lists the formats; the
    // Text format is checked by its form feeds instead.
    const QByteArray starts[] = {"%PDF", "\x89PNG", "\xFF\xD8", "BM", "<!DOCTYPE html>", "\xEF\xBB\xBF", "\f", "PK", "PK"};
    size_t i = 0;
    for (const ExportFormatInfo &info : ExportFormats()) {
        const QString name = QStringLiteral("out.") + QLatin1String(info.extension);
        // ExportReport returns the files it wrote, and the first one is checked.
        const QStringList written = ExportReport(report, info.format, folder.filePath(name));
        ASSERT_FALSE(written.isEmpty()) << info.extension;
        const QByteArray bytes = ReadBytes(written.first());
        if (info.format == ExportFormat::Text)
            EXPECT_EQ(bytes.count('\f'), 2) << "a form feed before pages 2 and 3";
        else
            EXPECT_TRUE(bytes.startsWith(starts[i])) << info.extension;

        // The subfolder does not exist, so the export must throw an AppError and leave no folder
        // behind.
        const QString missing = folder.filePath(QStringLiteral("missing/") + name);
        EXPECT_THROW(ExportReport(report, info.format, missing), AppError) << info.extension;
        EXPECT_FALSE(QFile::exists(folder.filePath("missing"))) << info.extension;
        ++i;
    }
}

TEST(ReportExport, PicturesComeOnePerPage)
{
    TempFolder folder;
    const QStringList files = ExportPageImages(PreparedSample(false), folder.filePath("page.png"), "PNG", 100);
    // There is one page per file, each named by the given name with _1, _2 or _3 before the
    // extension.
    ASSERT_EQ(files, QStringList({folder.filePath("page_1.png"), folder.filePath("page_2.png"), folder.filePath("page_3.png")}));
    const QImage page = QImage(files.first());
    // A4 is 210 x 297 mm, or 8.27 x 11.69 inches, so it gives 827 x 1169 dots at 100 dots per
    // inch.
    EXPECT_EQ(page.size(), QSize(827, 1169)) << "A4 at 100 dots per inch";
    int inked = 0;
    // Every second pixel in each direction is sampled, a quarter of the page, and each pixel that
    // is not white counts.
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            inked += page.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(inked, 1000) << "the page is drawn on";
}

TEST(ReportExport, CsvAndTextHoldTheRowsInColumnsAndQuoteOnlyWhereNeeded)
{
    TempFolder folder;
    // The semicolon and the quotes in the firm name force the CSV to quote the field and double
    // its quotes.
    const PreparedReport report = PreparedSample(false, QStringLiteral("Lab; \"One\""));
    ExportCsv(report, folder.filePath("out.csv"));
    const QString csv = QString::fromUtf8(ReadBytes(folder.filePath("out.csv")));
    // Rows end with a carriage return and a line feed, so splitting on both gives one row per
    // element.
    const QStringList lines = csv.split("\r\n");
    // Columns: the title's texts, No, Name, the page number and Amount.
    EXPECT_EQ(lines.first(), QString::fromUtf8(R"("Lab; ""One""";;;;)"));
    // Each row's amount is its number times 1.25, so row 1 shows 1.25 and row 100 shows 125.00,
    // while the title and page-number columns stay empty.
    EXPECT_TRUE(lines.contains(";001;Item 1;;1.25"));
    EXPECT_TRUE(lines.contains(";100;Item 100;;125.00"));
    EXPECT_TRUE(lines.contains(";;Total of 100 items;;" + SampleTotalText(100)));

    ExportText(report, folder.filePath("out.txt"));
    const QStringList text = QString::fromUtf8(ReadBytes(folder.filePath("out.txt"))).split('\n');
    const QString row = text.filter("Item 7").first();
    // Spaces pad the row before the number and between the columns, and nothing follows the
    // amount.
    EXPECT_TRUE(row.contains(QRegularExpression("^ +007 +Item 7 +8\\.75$"))) << row.toStdString();
    // Splitting on '\n' leaves one empty element after the final line break, so any other blank
    // line fails the check.
    EXPECT_EQ(text.filter(QRegularExpression("^\\s*$")).size(), 1) << "only the end of the last line";
}

TEST(ReportExport, TheSpreadsheetHoldsNumbersAsNumbersAndBreaksBetweenPages)
{
    TempFolder folder;
    // The Arabic template is used, so the sheet must be set right to left.
    ExportXlsx(PreparedSample(true), folder.filePath("out.xlsx"));
    const QString sheet = RunTool("unzip", {"-p", folder.filePath("out.xlsx"), "xl/worksheets/sheet1.xml"});
    EXPECT_TRUE(sheet.contains("rightToLeft=\"1\""));
    // The total, 1.25 x (1 + ... + 100) = 1.25 x 5050 = 6312.5, is stored as a number value.
    EXPECT_TRUE(sheet.contains("<v>6312.5</v>"));
    // Two row breaks separate the three pages.
    EXPECT_TRUE(sheet.contains("<rowBreaks count=\"2\""));
    const QString strings = RunTool("unzip", {"-p", folder.filePath("out.xlsx"), "xl/sharedStrings.xml"});
    EXPECT_TRUE(strings.contains("Item 100"));
    EXPECT_TRUE(strings.contains("تقرير تجريبي"));
}

TEST(ReportExport, TheOpenDocumentIsAValidPackageWithThePagesPlacedShapes)
{
    TempFolder folder;
    const QString odt = folder.filePath("out.odt");
    ExportOdt(PreparedSample(false), odt);
    RunTool("unzip", {"-tq", odt}); // checks every entry's checksum
    const QStringList entries = RunTool("unzip", {"-Z1", odt}).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(entries.isEmpty());
    // An OpenDocument package must have mimetype as its first entry.
    EXPECT_EQ(entries.first(), "mimetype");
    EXPECT_TRUE(entries.contains("Pictures/picture1.png")) << "the barcodes";
    const QString content = RunTool("unzip", {"-p", odt, "content.xml"});
    QXmlStreamReader xml(content);
    int texts = 0;
    // Counts the text nodes that start with "Item ", one per row, so the 100 rows give 100.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::Characters && xml.text().startsWith(QLatin1String("Item ")))
            ++texts;
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(texts, 100);
    // Shapes are anchored to pages by number, so a shape on page 3 shows that the last page's
    // shapes are placed.
    EXPECT_TRUE(content.contains("text:anchor-page-number=\"3\""));
}

TEST(ReportExport, TheWebPageEscapesItsTexts)
{
    TempFolder folder;
    ExportHtml(PreparedSample(false, QStringLiteral("<b>Lab</b> & Co")), folder.filePath("out.html"));
    const QString html = QString::fromUtf8(ReadBytes(folder.filePath("out.html")));
    // There is one element with class page for each of the three pages.
    EXPECT_EQ(html.count("class=\"page\""), 3);
    EXPECT_TRUE(html.contains("&lt;b&gt;Lab&lt;/b&gt; &amp; Co"));
    EXPECT_FALSE(html.contains("<b>Lab"));
    EXPECT_TRUE(html.contains(">Item 100</div>"));
}

} // namespace
