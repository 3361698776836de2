/*
 * Tests the label settings screen and the order label it sets up, using the shipped label
 * templates copied into a temporary client folder. LabelFolder copies both templates into a fresh
 * Reports folder and points the program paths there, so each test reads and rewrites its own
 * copies. The fixture compares three views of one layout: the screen's boxes (shown), the Settings
 * rows (stored) and the layout read back from each template file. Tests open the screen through
 * OpenBarcodeOptions and press its buttons while ModalAnswer answers any box it opens. They check
 * that a save writes both templates and the settings together, that a refused save writes nothing,
 * and that the preview's barcode decodes through zbarimg.
 */
#include "client/masterdata/labels/Bar_code_options.h"
#include "client/masterdata/labels/OrderLabel.h"
#include "foundation/common/SetupData.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/uiutils/FormActivation.h"
#include "foundation/utils/ProgramPaths.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/TemplatePageEditor.h"
#include "platform/report/TemplateXml.h"
#include "tests/client/core/ScreensWindow.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/platform/report/ReportSamples.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <iostream>

namespace {

// The Settings ids of the 26 boxes, in the order of LabelBoxTexts.
constexpr int LabelSettingIds[LabelBoxCount] = {112, 113, 114, 115, 130, 135, 116, 117, 131, 136, 118, 119, 132,
                                                137, 120, 121, 133, 138, 122, 123, 134, 139, 140, 141, 142, 143};

// A client folder whose Reports holds the shipped label templates.
class LabelFolder
{
public:
    LabelFolder()
    {
        // The Reports folder is made first because QFile::copy does not create a missing
        // destination folder. InitProgramPaths is given a program file inside this folder, so the
        // screen under test finds these copies rather than the build's.
        QDir().mkpath(folder.filePath("Reports"));
        for (const char *name : {"460.xml", "460_e.xml"})
            QFile::copy(QStringLiteral(DRAVENOR_REPORTS_DIR "/") + QLatin1String(name), reportFile(name));
        InitProgramPaths(folder.filePath("DravenorClient"));
    }

    // Used for reading, and also by tests that delete a template to make loading fail.
    QString reportFile(const char *name) const { return folder.filePath(QStringLiteral("Reports/") + QLatin1String(name)); }
    // A file that will not open is recorded as a test failure, and parsing then goes ahead on the
    // empty bytes of the unopened file.
    ReportTemplate design(const char *name) const
    {
        QFile file(reportFile(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return ReadReportTemplate(file.readAll());
    }
    // The empty layout is LayoutOfTemplate's fallback, so only what the template itself holds
    // decides the result.
    LabelLayout layout(const char *name) const { return LayoutOfTemplate(design(name), {}); }
    // Raw file contents, so a refused save can be shown to leave a template byte for byte
    // unchanged.
    QByteArray bytes(const char *name) const { return folder.read(QStringLiteral("Reports/") + QLatin1String(name)); }

    // Tests also write edited templates straight into this folder to act as an outside editor.
    TempFolder folder;
};

// Only the first page is read, and only TextItem entries are kept; the barcode and other item
// kinds are skipped by std::get_if.
QStringList PageTexts(const PreparedReport &report)
{
    QStringList texts;
    for (const PageItem &item : report.pages.at(0).items)
        if (const auto *text = std::get_if<TextItem>(&item))
            texts << text->text;
    return texts;
}

// What zbarimg reads from the label's page.
QString DecodedBarcode(const PreparedReport &report, const TempFolder &folder, const QString &name)
{
    // Each caller passes its own name, so the images for the two languages or directions do not
    // overwrite each other.
    const QString png = folder.filePath(name + QStringLiteral(".png"));
    ExportPageImages(report, png, "PNG");
    // With --quiet and --raw, zbarimg prints only the decoded data; trimming drops the trailing
    // newline before the comparison.
    return RunTool(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), png}).trimmed();
}

// The names hold an apostrophe and brackets, and they must still appear exactly as typed on the
// page, next to the template's own [variable] fields.
TEST(OrderLabel, TheFilledLabelCarriesTheNamesAsTypedAndItsBarcodeReadsAsTheOrderNumber)
{
    LabelFolder client;
    const OrderLabelValues order{40217, QStringLiteral("Al Noor Dental Center"), QStringLiteral("Dr. Sami O'Hara [2]"),
                                 QStringLiteral("Layla Hassan")};
    for (const int language : {1, 2}) {
        Report report;
        ASSERT_TRUE(PrepareOrderLabel(report, order, language));
        ASSERT_EQ(report.prepared().pages.size(), 1u);
        EXPECT_EQ(report.prepared().pages[0].size, QSizeF(100, 45));
        const QStringList texts = PageTexts(report.prepared());
        for (const QString &name : {order.centerName, order.doctorName, order.patientName})
            EXPECT_TRUE(texts.contains(name)) << language << ": " << texts.join(" | ").toStdString();
        EXPECT_TRUE(texts.contains(language == 1 ? QStringLiteral("رقم الطلب :") : QStringLiteral("Order No :")));
        EXPECT_EQ(DecodedBarcode(report.prepared(), client.folder, QStringLiteral("label%1").arg(language)), "40217");
    }
}

// The label settings against the real server, with the shipped templates in the client's Reports.
class BarcodeOptions : public AdminFixture
{
protected:
    // The screen is deleted if it is still open, so the next test's FindOpenForm cannot find a
    // leftover window. The direction is reset because some tests switch to right-to-left.
    void TearDown() override
    {
        if (QWidget *open = FindOpenForm(QStringLiteral("Barcodeoptions")))
            delete open;
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AdminFixture::TearDown();
    }

    // processEvents lets the screen finish opening before it is looked up by its object name. If
    // it is not found, the result is null with a recorded failure, so callers ASSERT_NE on it.
    TBarcodeoptions *open()
    {
        OpenBarcodeOptions();
        QApplication::processEvents();
        auto *screen = qobject_cast<TBarcodeoptions *>(FindOpenForm(QStringLiteral("Barcodeoptions")));
        EXPECT_NE(screen, nullptr);
        return screen;
    }

    // This only fills the edits, in LabelBoxesOf order; nothing is saved until a button is
    // clicked.
    static void show(TBarcodeoptions &screen, const LabelLayout &layout)
    {
        const LabelBoxTexts texts = LabelBoxesOf(layout);
        for (int box = 0; box < LabelBoxCount; ++box)
            screen.boxes[size_t(box)]->setText(texts[size_t(box)]);
    }

    static LabelBoxTexts shown(const TBarcodeoptions &screen)
    {
        LabelBoxTexts texts;
        for (int box = 0; box < LabelBoxCount; ++box)
            texts[size_t(box)] = screen.boxes[size_t(box)]->text();
        return texts;
    }

    // Each box's row is the one for user 0 and department 0, picked through LabelSettingIds at the
    // same index as the box.
    LabelBoxTexts stored()
    {
        LabelBoxTexts texts;
        for (int box = 0; box < LabelBoxCount; ++box)
            texts[size_t(box)] =
                scalar("SELECT Setting_value FROM Settings WHERE Setting_id = ? AND User_ID = 0 AND Dept_ID = 0",
                       {LabelSettingIds[box]})
                    .toString();
        return texts;
    }

    // This layout differs from the default in page size and in three items, so saving it can be
    // told apart from both the default and the shipped layout. Its PatientName box {25, 15, 62, 6}
    // is what the designer test expects the editor to open with.
    static LabelLayout Custom()
    {
        LabelLayout layout = DefaultLabelLayout();
        layout.width = 90;
        layout.height = 40;
        layout[LabelItem::DoctorName] = {3, 9, 60, 5};
        layout[LabelItem::PatientName] = {25, 15, 62, 6};
        layout[LabelItem::Barcode] = {25, 22, 62, 16};
        return layout;
    }

    LabelFolder client;
};

TEST_F(BarcodeOptions, OnANewDatabaseTheScreenTakesTheShippedLayoutInsteadOfTheRowsFirstValues)
{
    // Read before opening, so this is the template exactly as it was copied. The ASSERT_NE keeps
    // the later comparisons from passing only because shipped equals the default.
    const LabelLayout shipped = client.layout("460_e.xml");
    ASSERT_NE(shipped, DefaultLabelLayout());
    TBarcodeoptions *screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(shown(*screen), LabelBoxesOf(shipped));
    EXPECT_EQ(stored(), LabelBoxesOf(shipped));
    // Opening rewrites neither template, and the two templates already share one layout.
    EXPECT_EQ(client.layout("460_e.xml"), shipped);
    EXPECT_EQ(client.layout("460.xml"), shipped);
}

TEST_F(BarcodeOptions, DefaultThenOkWritesTheDefaultLayoutIntoTheTemplatesAndSettings112To143)
{
    TBarcodeoptions *screen = open();
    ASSERT_NE(screen, nullptr);
    show(*screen, Custom());
    screen->btnDefault->click();
    EXPECT_EQ(shown(*screen), LabelBoxesOf(DefaultLabelLayout()));
    // OK may defer the deletion; sending the DeferredDelete events runs it now, so the QPointer
    // can tell whether the screen is really gone.
    const QPointer<TBarcodeoptions> alive(screen);
    screen->BtnOk->click();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "Ok closes the screen";

    EXPECT_EQ(stored(), LabelBoxesOf(DefaultLabelLayout()));
    EXPECT_EQ(client.layout("460_e.xml"), DefaultLabelLayout());
    EXPECT_EQ(client.layout("460.xml"), DefaultLabelLayout()) << "both languages print the one stored layout";
    // The default PatientName box is {23, 3, 3, 6}, so a cached setup value that was refreshed on
    // save now reads "3".
    EXPECT_EQ(SetupData()->BarcodeLabel.WidthPatientName, "3");
}

TEST_F(BarcodeOptions, ReopeningShowsTheValuesSavedLast)
{
    TBarcodeoptions *screen = open();
    ASSERT_NE(screen, nullptr);
    show(*screen, Custom());
    screen->BtnOk->click();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The OK in this test saved the Custom layout, which the reopened screen must show.
    EXPECT_EQ(stored(), LabelBoxesOf(Custom()));

    TBarcodeoptions *again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(shown(*again), LabelBoxesOf(Custom()));
    EXPECT_EQ(client.layout("460_e.xml"), Custom());
    // A second open request must bring back the existing screen, not create another one.
    OpenBarcodeOptions();
    EXPECT_EQ(FindOpenForm(QStringLiteral("Barcodeoptions")), again) << "one window at a time";
}

TEST_F(BarcodeOptions, ABoxThatHoldsNoSizeRefusesWithItsMessageAndNothingIsSaved)
{
    TBarcodeoptions *screen = open();
    ASSERT_NE(screen, nullptr);
    const LabelBoxTexts before = stored();
    const QByteArray english = client.bytes("460_e.xml");
    const QByteArray arabic = client.bytes("460.xml");
    // Each case spoils one box and clicks one of Preview, OK or Design label. The cases are a
    // non-number, a fraction, an empty box and a zero height; only the zero page size gets the
    // greater-than-zero message.
    const struct {
        Tx11Edit *box;
        QString text;
        QAbstractButton *button;
        QString message;
    } cases[] = {
        {screen->box(LabelItem::PatientName, LabelSide::Width), "7a", screen->btnPreview,
         "Enter a whole number of millimetres from 0 to 9999."},
        {screen->box(LabelItem::Barcode, LabelSide::Top), "1.5", screen->BtnOk,
         "Enter a whole number of millimetres from 0 to 9999."},
        {screen->box(LabelItem::OrderNo, LabelSide::Left), "", screen->btnDesignLabel,
         "Enter a whole number of millimetres from 0 to 9999."},
        {screen->txtLabelHeight(), "0", screen->BtnOk, "The label's width and height must be greater than 0."},
    };
    for (const auto &c : cases) {
        // Resetting every box on each pass leaves only this case's box invalid.
        show(*screen, Custom());
        c.box->setText(c.text);
        QString message;
        // The answer handler is set up before the click, because the refusal box is modal and
        // click() does not return until the box is answered.
        ModalAnswer answer([&](QWidget *box) {
            message = BoxMessage(box);
            ClickButton(box, QStringLiteral("Ok"));
        });
        c.button->click();
        EXPECT_EQ(message, c.message) << c.text.toStdString();
        EXPECT_EQ(FindOpenForm(QStringLiteral("Barcodeoptions")), screen) << "the screen stays open";
        // A refusal must leave the settings rows and both template files untouched.
        EXPECT_EQ(stored(), before) << c.text.toStdString();
        EXPECT_EQ(client.bytes("460_e.xml"), english) << c.text.toStdString();
        EXPECT_EQ(client.bytes("460.xml"), arabic) << c.text.toStdString();
    }
}

TEST_F(BarcodeOptions, AMissingTemplateFailsBeforeAnythingIsSaved)
{
    TBarcodeoptions *screen = open();
    ASSERT_NE(screen, nullptr);
    const LabelBoxTexts before = stored();
    // With both templates gone, Preview cannot load its template. The Arabic file must not be
    // recreated afterwards, which shows the failure came before anything was written.
    ASSERT_TRUE(QFile::remove(client.reportFile("460_e.xml")));
    ASSERT_TRUE(QFile::remove(client.reportFile("460.xml")));
    show(*screen, Custom());
    QString message;
    ModalAnswer answer([&](QWidget *box) {
        message = BoxMessage(box);
        ClickButton(box, QStringLiteral("Ok"));
    });
    screen->btnPreview->click();
    EXPECT_TRUE(message.startsWith("Can't load report file.")) << message.toStdString();
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(QFile::exists(client.reportFile("460.xml")));
}

TEST_F(BarcodeOptions, AfterTheEditorMovedAnObjectTheBoxesShowItsNewMillimetres)
{
    TBarcodeoptions *screen = open();
    ASSERT_NE(screen, nullptr);
    // The English template is edited on disk as an outside editor would, then ReadLabelLayout is
    // called.
    ReportTemplate edited = client.design("460_e.xml");
    edited.findObject("MPatientName")->bounds = QRectF(30.6, 15.2, 50.4, 6.5);
    edited.page.width = 95;
    client.folder.write("Reports/460_e.xml", WriteReportTemplate(edited));

    screen->ReadLabelLayout();
    // Values round to whole millimetres: 30.6 becomes 31, 15.2 becomes 15, 50.4 becomes 50, and
    // 6.5 rounds up to 7.
    EXPECT_EQ(screen->box(LabelItem::PatientName, LabelSide::Left)->text(), "31");
    EXPECT_EQ(screen->box(LabelItem::PatientName, LabelSide::Top)->text(), "15");
    EXPECT_EQ(screen->box(LabelItem::PatientName, LabelSide::Width)->text(), "50");
    EXPECT_EQ(screen->box(LabelItem::PatientName, LabelSide::Height)->text(), "7");
    EXPECT_EQ(screen->txtLabelWidth()->text(), "95");
    // Reading also stores the boxes in Settings and copies the layout into the Arabic template.
    EXPECT_EQ(stored(), shown(*screen));
    EXPECT_EQ(client.layout("460.xml")[LabelItem::PatientName], (LabelBox{31, 15, 50, 7}));
}

TEST_F(BarcodeOptions, DesignLabelOpensTheEditorAndTheBoxesShowWhereTheMouseMovedAnObject)
{
    TBarcodeoptions *screen = open();
    ASSERT_NE(screen, nullptr);
    show(*screen, Custom());
    bool edited = false;
    ModalAnswer answer([&](QWidget *window) {
        auto *editor = qobject_cast<TemplatePageEditor *>(window);
        ASSERT_NE(editor, nullptr) << BoxMessage(window).toStdString();
        int patientName = -1;
        for (int i = 0; i < editor->model().objectCount(); ++i)
            if (editor->model().object(i).name == "MPatientName")
                patientName = i;
        ASSERT_GE(patientName, 0);
        // The Custom layout must already be in the template before the editor shows it.
        EXPECT_EQ(editor->model().object(patientName).bounds, QRectF(25, 15, 62, 6)) << "the layout was applied first";
        QWidget *view = editor->pageView();
        const QPoint from = editor->viewPoint(editor->model().pageRect(patientName).center());
        // The difference between the view points of (-5, 3) and (0, 0) turns a millimetre offset
        // into view pixels no matter where the page's origin sits. Moving the box by (-5, +3)
        // takes its position from (25, 15) to (20, 18), and the width stays 62.
        const QPoint to = from + editor->viewPoint(QPointF(-5, 3)) - editor->viewPoint(QPointF(0, 0));
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        // The drag goes through the midpoint before its final move and the release.
        QTest::mouseMove(view, (from + to) / 2);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
        QTest::mouseClick(editor->findChild<QPushButton *>("save"), Qt::LeftButton);
        edited = true;
    });
    screen->btnDesignLabel->click();
    ASSERT_TRUE(edited);
    EXPECT_EQ(screen->box(LabelItem::PatientName, LabelSide::Left)->text(), "20");
    EXPECT_EQ(screen->box(LabelItem::PatientName, LabelSide::Top)->text(), "18");
    EXPECT_EQ(screen->box(LabelItem::PatientName, LabelSide::Width)->text(), "62");
    LabelLayout moved = Custom();
    moved[LabelItem::PatientName] = {20, 18, 62, 6};
    EXPECT_EQ(stored(), LabelBoxesOf(moved));
    EXPECT_EQ(client.layout("460.xml"), moved) << "the other language's template follows";
    // After the edit, the preview shows the sample text again.
    EXPECT_TRUE(PageTexts(screen->preview()->report()).contains("Patient Name"));
}

TEST_F(BarcodeOptions, ThePreviewShowsTheSampleLabelWhoseBarcodeReadsAs100)
{
    // Each direction is checked on a freshly opened screen with its own order caption.
    for (const auto &[direction, caption] :
         {std::pair{Qt::LeftToRight, QStringLiteral("Order No :")}, std::pair{Qt::RightToLeft, QStringLiteral("رقم الطلب :")}}) {
        QGuiApplication::setLayoutDirection(direction);
        TBarcodeoptions *screen = open();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->preview(), nullptr);
        const PreparedReport &label = screen->preview()->report();
        const QStringList texts = PageTexts(label);
        for (const QString &text : {QStringLiteral("Center Name"), QStringLiteral("Doctor Name"),
                                    QStringLiteral("Patient Name"), caption})
            EXPECT_TRUE(texts.contains(text)) << texts.join(" | ").toStdString();
        // The caption's first character differs between the two directions, so it names a separate
        // image for each one. The sample label's barcode must read 100.
        EXPECT_EQ(DecodedBarcode(label, client.folder, caption.left(1)), "100");
        // Deleting the screen makes the next open create a new one under the new layout direction.
        delete screen;
    }
}

TEST_F(BarcodeOptions, ScreenshotsInBothLanguages)
{
    const QString folder = QStringLiteral(DRAVENOR_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    std::cout << "Screenshots: " << folder.toStdString() << std::endl;
    // ScreensWindow hosts the MDI area, and exactly one subwindow must open, fully inside the
    // viewport.
    for (const auto &[direction, language] : {std::pair{Qt::LeftToRight, "en"}, std::pair{Qt::RightToLeft, "ar"}}) {
        QGuiApplication::setLayoutDirection(direction);
        ScreensWindow main;
        QMdiArea *area = main.area;
        OpenBarcodeOptions();
        QApplication::processEvents();
        ASSERT_EQ(area->subWindowList().size(), 1);
        QMdiSubWindow *frame = area->subWindowList().first();
        auto *screen = qobject_cast<TBarcodeoptions *>(frame->widget());
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->preview(), nullptr);
        EXPECT_TRUE(area->viewport()->rect().contains(frame->geometry()));
        QApplication::processEvents();
        const QString path = QStringLiteral("%1/Bar_code_options-%2.png").arg(folder, QLatin1String(language));
        EXPECT_TRUE(main.window.grab().toImage().save(path)) << path.toStdString();
        // In Arabic, no visible label or button caption may contain a Latin letter.
        if (QLatin1String(language) == QLatin1String("ar")) {
            static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
            QStringList captions;
            for (const QLabel *label : screen->findChildren<QLabel *>())
                if (label->isVisible())
                    captions << label->text();
            for (const QAbstractButton *button : screen->findChildren<QAbstractButton *>())
                if (button->isVisible())
                    captions << button->text();
            for (const QString &caption : captions)
                EXPECT_FALSE(caption.contains(latin)) << caption.toStdString();
        }
        // The frame is closed and events are processed before the next direction opens its own
        // window.
        frame->close();
        QApplication::processEvents();
    }
}

} // namespace
