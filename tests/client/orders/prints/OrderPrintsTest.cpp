/*
 * Integration tests of the job order, receipt and delivery-order prints, run from the report
 * templates the build produces. The fixture seeds one centre, one doctor, one driver and two
 * orders, links the built Reports folder into a temporary client folder, and points the program
 * paths there. Each test opens a print, finds its preview by form name, prints it to a PDF, and
 * checks the text extracted from the PDF, the barcode zbarimg reads, and the layout of the
 * prepared report. Direct-print tests take over printer setup through DirectPrinterSetup and fail
 * on any box through ModalAnswer.
 */
#include "client/orders/prints/OrderPrints.h"

#include "foundation/uiutils/FormActivation.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/utils/TextUtils.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportPreview.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/platform/report/ReportFitting.h"
#include "tests/platform/report/ReportSamples.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/TempFolder.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <variant>

namespace {

// Has three Work_Order rows, an order step and a driver call.
constexpr int WrittenOrder = 1207;
// Has an order step only, with no teeth and no driver.
constexpr int BareOrder = 1208;

// What a print in one language shows of the arranged order.
struct Language {
    Qt::LayoutDirection direction;
    const char *name;
    QStringList centre;
    QStringList teeth;

    // "d / m / yyyy" as it reads off the page: a right-to-left line sets its parts from the right.
    QStringList dates(const QStringList &texts) const
    {
        // Left-to-right lines read as written.
        if (direction == Qt::LeftToRight)
            return texts;
        QStringList shown;
        for (const QString &text : texts) {
            // For example, "23 / 11 / 2024" reads "2024 / 11 / 23" off a right-to-left page.
            QStringList parts = text.split(" / ");
            std::reverse(parts.begin(), parts.end());
            shown.append(parts.join(" / "));
        }
        return shown;
    }
};

// The patient name has an apostrophe and brackets; the insert doubles the quote, and the print
// must show the name whole.
const Language English{Qt::LeftToRight, "en", {"Al Noor Centre", "Dr Samir", "Huda O'Neil [x]"},
                       {"Full crown", "Veneer", "Inlay", "E.max", "P.F.M /Ni", "Point"}};
const Language Arabic{Qt::RightToLeft, "ar", {"مركز النور", "سمير", "هدى"}, {"تاج كامل", "ايماكس كامل"}};

// The numbers of the first page that stand away from the caption before them: a number whose
// box touches a caption's on the same line, the caption at its start (its left in an English
// print, its right in an Arabic one), must stand at that side of its box, not beside the next
// caption.
QStringList NumbersAwayFromTheirCaptions(const PreparedReport &report)
{
    // Only the first page is checked, and only its text items.
    QList<const TextItem *> texts;
    for (const PageItem &item : report.pages.front().items) {
        if (const auto *text = std::get_if<TextItem>(&item))
            texts.append(text);
    }
    // Edges within 0.01 count as the same, which absorbs rounding in the layout.
    const auto touch = [](double a, double b) { return std::abs(a - b) < 0.01; };
    QStringList away;
    for (const TextItem *value : std::as_const(texts)) {
        // A text with a valid number is a value; texts without one are treated as captions.
        if (!value->number.isValid())
            continue;
        for (const TextItem *caption : std::as_const(texts)) {
            // A caption is paired with a value only on the same line, judged by equal top edges.
            if (caption->number.isValid() || !touch(value->rect.top(), caption->rect.top()))
                continue;
            // For example, in English a caption whose right edge meets a value's left edge is
            // "before" it; the value must then be left-aligned or it is reported as "caption
            // value".
            const bool before = report.rightToLeft ? touch(caption->rect.left(), value->rect.right())
                                                   : touch(caption->rect.right(), value->rect.left());
            const Qt::Alignment side = report.rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
            if (before && !(value->alignment & side))
                away.append(caption->text + QStringLiteral(" ") + value->text);
        }
    }
    return away;
}

// The arranged orders printed from the templates the build puts beside the client, over a main
// window: order 1207 with three written teeth, its order step and a called driver; order 1208
// with its order step alone.
class OrderPrints : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        exec("INSERT INTO Centers (Center_id, Name_a, Name_e, Address, Phone) VALUES (41, 'مركز النور', 'Al Noor Centre',"
             " 'Olaya Street 12', '0114567890')");
        exec("INSERT INTO Doctors (Doctor_id, Name_a, Name_e, Center_id, Dr_Phone, Nurse_Phone)"
             " VALUES (51, 'د. سمير', 'Dr Samir', 41, '0501112222', '0503334444')");
        exec("INSERT INTO Drivers (Driver_id, Name_a, Name_e, Phone) VALUES (61, 'سالم', 'Salem Driver', '0559876543')");
        // Both orders share the same centre, doctor, patient and dates; they differ only in their
        // Order_Details and Work_Order rows.
        for (const int order : {WrittenOrder, BareOrder})
            exec("INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, Received_id, Patient_name_a,"
                 " Patient_name_e, Patient_Phone, Gender_id, Patient_Age, Dental_StatusId, Delivery_date,"
                 " Applicable_date) VALUES (?, 41, 51, 2, 'R-77', 'هدى', 'Huda O''Neil [x]', '0567778888', 2, 34, 3,"
                 " 20241123, 20241110)",
                 {order});
        // TransType 1 rows are the order steps (930 for 1207, 1000 for 1208); the TransType 2 row
        // at 1415 with driver 61 is 1207's driver call, and the others have driver 0.
        exec("INSERT INTO Order_Details (TransType, TransID, Order_id, Trans_time, Trans_date, Driver_id) VALUES"
             " (1, 1, 1207, 930, 20241101, 0), (2, 2, 1207, 1415, 20241102, 61), (1, 1, 1208, 1000, 20241104, 0)");
        // Teeth 11, 21 and 36 are the tooth numbers the job order test expects to see printed.
        exec("INSERT INTO Work_Order (Order_id, Tooth_id, CeramicColor_id, PrepareColor_id, ContactPoint_id,"
             " CorresRelation_id, SaddleRelation_id, Material_id, Work_Type) VALUES"
             " (1207, 11, 6, 2, 1, 1, 2, 7, 4), (1207, 21, 7, 3, 2, 2, 1, 3, 2), (1207, 36, 11, 4, 3, 1, 3, 13, 5)");

        // The link exposes the built templates under the temporary client folder without copying
        // them, and InitProgramPaths makes that folder the program's location.
        ASSERT_TRUE(QFile::link(QStringLiteral(DRAVENOR_CLIENT_DIR "/Reports"), client.filePath("Reports")));
        InitProgramPaths(client.filePath("DravenorClient"));
        mainWindow.resize(1024, 768);
        mainWindow.show();
        // The main window is on screen and active before any preview or box opens over it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
        QApplication::setActiveWindow(&mainWindow);
    }

    void TearDown() override
    {
        // Clears the printer hook so later tests print through the normal path.
        DirectPrinterSetup() = nullptr;
        // Only these two previews are deleted here; the delivery-order preview is deleted by the
        // test that opens it.
        for (const char *form : {"Rep402", "Rep409"})
            delete FindOpenForm(QLatin1String(form));
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AdminFixture::TearDown();
    }

    static ReportPreview *openPreview(const char *formName)
    {
        // Null when no form of that name is open or it is not a ReportPreview.
        return qobject_cast<ReportPreview *>(FindOpenForm(QLatin1String(formName)));
    }

    // The preview printed to a PDF file of that name.
    QString printed(ReportPreview &preview, const QString &name)
    {
        const QString pdf = output.filePath(name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // A failed print is recorded but the path is still returned, so later checks report their
        // own failures.
        EXPECT_TRUE(preview.printOn(printer));
        return pdf;
    }

    // The text of the PDF file with Arabic letters in their plain forms and without the
    // direction marks around runs.
    static QString textOf(const QString &pdf, int page = 0)
    {
        // Compatibility normalization folds Arabic presentation forms in the extracted text back
        // to the plain letters the expectations use.
        QString text = PdfText(pdf, page).normalized(QString::NormalizationForm_KC);
        // Removes U+202A to U+202E, the embedding and override marks that would otherwise split
        // expected runs.
        text.remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}]")));
        return text;
    }

    // What zbarimg reads on the first page of the PDF file.
    QString barcodeOf(const QString &pdf)
    {
        const QString prefix = pdf + QStringLiteral("-page");
        // Renders page 1 at 300 dpi into a single PNG named prefix.png, which zbarimg then scans.
        RunTool("pdftoppm", {"-r", "300", "-png", "-f", "1", "-l", "1", "-singlefile", pdf, prefix});
        return RunTool("zbarimg", {"--quiet", "--raw", prefix + QStringLiteral(".png")}).trimmed();
    }

    static void expectAll(const QString &text, const QStringList &expected)
    {
        for (const QString &part : expected)
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in " << text.toStdString();
    }

    TempFolder client;
    TempFolder output;
    QMainWindow mainWindow;
};

TEST_F(OrderPrints, TheJobOrderShowsEveryWrittenToothAndTheOrdersBarcode)
{
    // Each language opens, prints and closes its own preview, so the Arabic pass starts from a new
    // one.
    for (const Language &language : {English, Arabic}) {
        SCOPED_TRACE(language.name);
        QGuiApplication::setLayoutDirection(language.direction);
        ShowJobOrderReport(WrittenOrder);
        QPointer<ReportPreview> preview = openPreview("Rep402");
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(preview->isVisible());
        const QString pdf = printed(*preview, QStringLiteral("job-%1.pdf").arg(QLatin1String(language.name)));
        const QString text = textOf(pdf);
        // The expected dates are delivery, applicable and order step, read in the language's
        // direction; "Oval" and the colour codes come from the seeded Work_Order ids.
        expectAll(text, language.centre + language.teeth
                            + language.dates({"23 / 11 / 2024", "10 / 11 / 2024", "1 / 11 / 2024"})
                            + QStringList{"1207", "0501112222", "0503334444", "34", "Oval", "11", "21", "36", "A2",
                                          "A3", "B2", "ND2", "ND3", "Nd4"});
        // A zero colour test date must print empty, not as zeros.
        EXPECT_FALSE(text.contains("0 / 0 / 0")) << "the colour test date is not set";
        EXPECT_EQ(CutTexts(preview->report()), QStringList()) << "the captions and values print whole";
        EXPECT_EQ(NumbersAwayFromTheirCaptions(preview->report()), QStringList());
        EXPECT_EQ(barcodeOf(pdf), "1207");
        preview->close();
        QApplication::processEvents();
        // The QPointer goes null only once the closed preview has been deleted.
        EXPECT_TRUE(preview.isNull()) << "the preview frees itself";
    }
}

TEST_F(OrderPrints, AnOrderWithoutWrittenTeethPrintsItsHeaderAlone)
{
    ShowJobOrderReport(BareOrder);
    ReportPreview *preview = openPreview("Rep402");
    ASSERT_NE(preview, nullptr);
    const QString text = textOf(printed(*preview, "bare.pdf"));
    // The "Tooth" caption still prints even though no tooth rows follow it.
    expectAll(text, English.centre + QStringList{"1208", "Tooth"});
    for (const QString &tooth : English.teeth)
        EXPECT_FALSE(text.contains(tooth)) << tooth.toStdString();
}

TEST_F(OrderPrints, OpeningAPrintWhileItsPreviewIsOpenBringsThatPreviewToTheFront)
{
    const struct {
        const char *form;
        std::function<void(int)> open;
    } cases[] = {
        {"Rep402", [](int order) { ShowJobOrderReport(order); }},
        {"Rep409", [](int order) { ShowOrderReceipt(order, true); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        c.open(WrittenOrder);
        QPointer<ReportPreview> first = openPreview(c.form);
        ASSERT_NE(first, nullptr);
        // Minimizing first shows that a second request restores the same window rather than
        // opening another.
        first->showMinimized();
        c.open(BareOrder);
        EXPECT_EQ(openPreview(c.form), first.data());
        EXPECT_FALSE(first->isMinimized());
        // The reused preview still shows 1207, not the second order requested.
        EXPECT_TRUE(textOf(printed(*first, "first.pdf")).contains("1207"));
        first->close();
        QApplication::processEvents();
        // Once the first preview is closed, the same request opens a new preview for 1208.
        c.open(BareOrder);
        ASSERT_NE(openPreview(c.form), nullptr);
        EXPECT_TRUE(textOf(printed(*openPreview(c.form), "second.pdf")).contains("1208"));
    }
}

TEST_F(OrderPrints, TheReceiptShowsTheOrderItsCentreAndTheCalledDriver)
{
    for (const Language &language : {English, Arabic}) {
        SCOPED_TRACE(language.name);
        QGuiApplication::setLayoutDirection(language.direction);
        ShowOrderReceipt(WrittenOrder, true);
        ReportPreview *preview = openPreview("Rep409");
        ASSERT_NE(preview, nullptr);
        const QString pdf = printed(*preview, QStringLiteral("receipt-%1.pdf").arg(QLatin1String(language.name)));
        // The driver's name follows the layout language; his phone does not change.
        const QString driver = language.direction == Qt::LeftToRight ? "Salem Driver" : "سالم";
        expectAll(textOf(pdf), language.centre + language.dates({"1 / 11 / 2024", "2 / 11 / 2024"})
                                   + QStringList{"1207", "R-77", "Olaya Street 12", "0114567890", "0567778888", "9:30",
                                                 driver, "0559876543", "14:15"});
        EXPECT_EQ(NumbersAwayFromTheirCaptions(preview->report()), QStringList());
        EXPECT_EQ(barcodeOf(pdf), "1207");
        preview->close();
        QApplication::processEvents();
    }
}

// Order reception prints the receipt right after a driver call: two copies on the printer,
// without the print dialog and without a preview.
TEST_F(OrderPrints, TheReceiptWithoutPreviewPrintsTwoCopiesWithoutAnyDialog)
{
    const QString pdf = output.filePath("direct.pdf");
    // Runs on the printer before printing: it checks that two copies are asked for and sends the
    // output to a PDF instead of a real printer.
    DirectPrinterSetup() = [&pdf](QPrinter &printer) {
        EXPECT_EQ(printer.copyCount(), 2);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    };
    // Any box that opens fails the test, which covers the print dialog too.
    ModalAnswer anyBox([](QWidget *box) { ADD_FAILURE() << "a box opened: " << box->windowTitle().toStdString(); });
    ShowOrderReceipt(BareOrder, false);
    EXPECT_FALSE(anyBox.answered());
    EXPECT_EQ(openPreview("Rep409"), nullptr);
    // Two copies give two pages in the one PDF file.
    ASSERT_EQ(PdfPageCount(pdf), 2);
    for (const int page : {1, 2}) {
        const QString text = textOf(pdf, page);
        expectAll(text, English.centre + QStringList{"1208", "4 / 11 / 2024", "10:00"});
        EXPECT_FALSE(text.contains("Salem")) << "no driver was called";
        EXPECT_FALSE(text.contains("0 / 0 / 0"));
    }
}

// A print meant for the printer comes up in the preview when the printer does not start, with a
// line in the interface's language that says why; printed from there it is whole.
TEST_F(OrderPrints, APrinterThatDoesNotStartShowsThePrintInThePreviewWithTheReason)
{
    // The folder does not exist, so the PDF printer cannot start and the print falls back to the
    // preview.
    const QString missing = output.filePath("no such folder/out.pdf");
    DirectPrinterSetup() = [&missing](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(missing);
    };
    const struct {
        const Language &language;
        const char *note;
    } languages[] = {
        {English, "The printer \"%1\" could not be started, so the report is shown here: print it from here on another "
                  "printer or to a PDF file, or export it."},
        {Arabic, "تعذر تشغيل الطابعة \"%1\"، فالتقرير معروض هنا: اطبعه منه على طابعة أخرى أو إلى ملف PDF، أو صدّره."},
    };
    const struct {
        const char *form;
        std::function<void()> print;
    } prints[] = {
        {"Rep409", [] { ShowOrderReceipt(WrittenOrder, false); }},
        {"Rep406", [] { PrintDeliveryOrder(WrittenOrder); }},
    };
    for (const auto &language : languages) {
        QGuiApplication::setLayoutDirection(language.language.direction);
        for (const auto &print : prints) {
            SCOPED_TRACE(std::string(language.language.name) + " " + print.form);
            // An unexpected box is reported, then closed with its OK button in the box's language
            // so the test can go on.
            ModalAnswer anyBox([](QWidget *box) {
                ADD_FAILURE() << "a box opened: " << BoxMessage(box).toStdString();
                ClickButton(box,
                            box->layoutDirection() == Qt::RightToLeft ? QStringLiteral("موافق") : QStringLiteral("Ok"));
            });
            print.print();
            ReportPreview *preview = openPreview(print.form);
            ASSERT_NE(preview, nullptr);
            // %1 is replaced by the output file name of the printer that failed.
            EXPECT_EQ(preview->note(), QString::fromUtf8(language.note).arg(missing));
            EXPECT_TRUE(preview->findChild<QLabel *>(QStringLiteral("note"))->isVisible());
            const QString pdf =
                printed(*preview, QStringLiteral("%1-%2.pdf")
                                      .arg(QLatin1String(print.form), QLatin1String(language.language.name)));
            EXPECT_TRUE(textOf(pdf).contains("1207"));
            // Each preview is deleted so the next print, in either language, opens a new one;
            // TearDown does not delete Rep406.
            delete preview;
        }
    }
}

// On a computer without a printer the receipt of a driver call comes up in the preview.
TEST_F(OrderPrints, WithoutAPrinterTheReceiptComesUpInThePreviewWithTheReason)
{
    // Only a computer with no printer at all reaches the no-printer note.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this computer has a printer";
    for (const Language &language : {English, Arabic}) {
        SCOPED_TRACE(language.name);
        QGuiApplication::setLayoutDirection(language.direction);
        ModalAnswer anyBox([](QWidget *box) {
            ADD_FAILURE() << "a box opened: " << BoxMessage(box).toStdString();
            ClickButton(box,
                        box->layoutDirection() == Qt::RightToLeft ? QStringLiteral("موافق") : QStringLiteral("Ok"));
        });
        ShowOrderReceipt(BareOrder, false);
        ReportPreview *preview = openPreview("Rep409");
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->note(), language.direction == Qt::LeftToRight
                                       ? QStringLiteral("No printer is set up on this computer, so the report is shown "
                                                        "here: print it from here to a PDF file, or export it.")
                                       : QStringLiteral("لا توجد طابعة معرّفة على هذا الجهاز، فالتقرير معروض هنا: "
                                                        "اطبعه منه إلى ملف PDF أو صدّره."));
        delete preview;
    }
}

// A template that cannot be loaded names its file, and nothing of that print stays open: the
// next print, once the template is back, is shown.
TEST_F(OrderPrints, AMissingTemplateIsNamedAndLeavesNothingOpen)
{
    // An empty folder with no Reports in it, so every template path under it is missing.
    TempFolder empty;
    const struct {
        const char *form;
        const char *file;
        std::function<void()> failing;
        std::function<void()> next;
    } cases[] = {
        {"Rep402", "402", [] { ShowJobOrderReport(WrittenOrder); }, [] { ShowJobOrderReport(WrittenOrder); }},
        {"Rep409", "409", [] { ShowOrderReceipt(WrittenOrder, false); }, [] { ShowOrderReceipt(WrittenOrder, true); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        // Points the program at the empty folder, so the template cannot be found.
        InitProgramPaths(empty.filePath("DravenorClient"));
        const BoxSeen seen = AnswerBoxDuring(c.failing, "Ok");
        EXPECT_TRUE(seen.opened);
        // The box names the full missing path, wrapped in a left-to-right run.
        EXPECT_EQ(seen.message, "Can't load report file.\n" + LeftToRightRun(empty.filePath("Reports/") + c.file));
        EXPECT_EQ(FindOpenForm(QLatin1String(c.form)), nullptr);

        // Puts the linked templates back so the next print works and opens its preview.
        InitProgramPaths(client.filePath("DravenorClient"));
        c.next();
        EXPECT_NE(openPreview(c.form), nullptr);
    }
}

} // namespace
