/*
 * Checks the barcode object from end to end. Each test prepares a one-band label whose barcode
 * draws the variable _Data, then examines the result. Printed codes are read back from PNG pages
 * with zbarimg. Data that a symbology cannot hold must fail with an AppError naming the object and
 * band, and the bars must fit the object's box.
 */
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/report/TemplateXml.h"

#include "platform/core/Errors.h"
#include "tests/platform/report/ReportSamples.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// A label-sized page with one barcode of the variable _Data.
PreparedReport LabelWithBarcode(const char *type, const QString &data)
{
    // The page is 100 x 45 mm with 5 mm margins, and the 70 x 25 mm barcode sits 10 mm from the
    // left margin and 5 mm below the top one.
    Report report;
    report.design() = ReadReportTemplate(QByteArray(R"(<report><page width="100" height="45" left="5" top="5" right="5" bottom="5"/>
      <reportTitle height="30"><barcode name="Bar1" left="10" top="5" width="70" height="25" type=")")
                                         + type + R"(" data="[_Data]"/></reportTitle></report>)");
    // The variable feeds the data="[_Data]" attribute, so each case changes only the type and this
    // text.
    report.setVariable("_Data", data);
    report.prepare();
    return report.prepared();
}

TEST(Barcode, APrintedCodeReadsBackAsItsText)
{
    const struct {
        const char *type;
        QString data;
    } cases[] = {
        {"code39", "ORDER-402"},
        {"code93", "409-1207"},
        {"code128", "Rep 406/77"},
        {"qr", "مختبر النور 12"},
    };
    TempFolder folder;
    for (const auto &c : cases) {
        const QString png = folder.filePath(QStringLiteral("%1.png").arg(c.type));
        ExportPageImages(LabelWithBarcode(c.type, c.data), png, "PNG");
        // --raw prints only the decoded data, and trimmed drops the line end that follows it.
        EXPECT_EQ(RunTool("zbarimg", {"--quiet", "--raw", png}).trimmed(), c.data) << c.type;
    }
}

TEST(Barcode, DataTheCodeCannotCarryIsRefusedWithTheReason)
{
    const struct {
        const char *type;
        QString data;
    } cases[] = {
        {"itf", "12AB"},
        {"code128", ""},
        {"code39", "é"},
    };
    for (const auto &c : cases) {
        try {
            LabelWithBarcode(c.type, c.data);
            // Reached only when preparing did not throw, which counts as a failure for that case.
            ADD_FAILURE() << c.type << " of " << c.data.toStdString();
        } catch (const AppError &error) {
            // Only the prefix that names the object, band, type and data is fixed; the reason
            // after the colon is not checked.
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Barcode 'Bar1' of the reportTitle band: The %1 barcode of \"%2\" "
                                                                  "cannot be made: ")
                                                       .arg(c.type, c.data)))
                << error.message().toStdString();
        }
    }
}

TEST(Barcode, ALinearCodeFillsItsBoxAndAQrCodeStaysSquareInItsMiddle)
{
    const PreparedPage page = LabelWithBarcode("code128", "402").pages.at(0);
    const auto &linear = std::get<BarcodeItem>(page.items.at(0));
    QRectF covered;
    for (const QRectF &bar : linear.bars)
        covered |= bar;
    // The box spans from the 5 mm margin plus 10 mm, which is 15 mm, to 15 + 70 = 85 mm.
    EXPECT_NEAR(covered.left(), 15, 0.01);
    EXPECT_NEAR(covered.right(), 85, 0.01);
    ASSERT_EQ(linear.texts.size(), 1u);
    EXPECT_EQ(linear.texts.front().text, "402");
    // The box's bottom is at 5 + 5 + 25 = 35 mm, so the text must not reach below it.
    EXPECT_LE(linear.texts.front().anchor.y(), 35);
    EXPECT_GT(linear.texts.front().size, 3) << "the text keeps its proportion to the bars";
    EXPECT_LT(covered.bottom(), linear.texts.front().anchor.y());

    const PreparedReport qr = LabelWithBarcode("qr", "402");
    const auto &square = std::get<BarcodeItem>(qr.pages.at(0).items.at(0));
    QRectF modules;
    for (const QRectF &bar : square.bars)
        modules |= bar;
    EXPECT_NEAR(modules.width(), modules.height(), 0.01);
    // The square is centred in the box, at x = 15 + 70 / 2 = 50 and y = 10 + 25 / 2 = 22.5, and it
    // is as tall as the box, 25 mm.
    EXPECT_NEAR(modules.center().x(), 50, 0.01);
    EXPECT_NEAR(modules.center().y(), 22.5, 0.01);
    EXPECT_NEAR(modules.height(), 25, 0.01);
}

} // namespace
