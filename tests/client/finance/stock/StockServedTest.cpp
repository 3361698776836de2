/*
 * Runs the stock in and out documents, the stock launcher and the stock reports against the served
 * finance fixture. StockServed registers the report openers, adds the units and materials, links
 * the built report templates into a temporary client folder, and points the program paths at that
 * folder. TearDown deletes any report previews left in the main window before the base tear-down
 * runs. Documents are entered through the screens themselves: addLine picks a material through the
 * pick dialog, which a ModalAnswer answers, and save clicks Save and returns the text of any error
 * box. Results are checked through remote sums and counts, and the reports are printed to PDF and
 * spreadsheet files whose text is searched.
 */
#include "client/core/ClientDates.h"
#include "client/core/PickDialog.h"
#include "client/core/ScreenParts.h"
#include "client/finance/reports/StockPeriodReport.h"
#include "client/finance/reports/StockReports.h"
#include "client/finance/stock/StockDocument.h"
#include "client/finance/stock/Stock_List.h"
#include "foundation/common/StockRefusals.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11EditButton.h"
#include "foundation/controls/Tx60LookupCombo.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/vocabulary/StockTypes.h"
#include "platform/dataset/DataSet.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPreview.h"
#include "tests/client/core/ScreenshotParts.h"
#include "tests/client/finance/FinanceServedFixture.h"
#include "tests/platform/report/ReportSamples.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/TempFolder.h"

#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

// The stock documents, the stock launcher and the stock reports against the real server.
namespace {

// Units 1 (grams) and 2 (pieces); materials 5 Zircon and 6 Wax in grams, 8 Burs in pieces.
class StockServed : public FinanceServed
{
protected:
    void SetUp() override
    {
        FinanceServed::SetUp();
        // The stock launcher's buttons and OpenStockOutReport open their screens through these
        // keys.
        Openers().screens[QStringLiteral("Rep_400")] = OpenStockInReport;
        Openers().screens[QStringLiteral("Rep_401")] = OpenStockOutReport;
        Openers().screens[QStringLiteral("Rep_405")] = ShowCurrentStock;
        exec("INSERT INTO Units (Unit_id, Name_a, Name_e) VALUES (1, 'غرام', 'Gram'), (2, 'قطعة', 'Piece')");
        exec("INSERT INTO PrimaryMaterials (PMaterial_id, Name_a, Name_e, Unit_id) VALUES (5, 'زركون', 'Zircon', 1),"
             " (6, 'شمع', 'Wax', 1), (8, 'سنابل', 'Burs', 2)");
        // The link gives the temporary client folder a Reports entry that points at the built
        // templates, and the program paths are then set from a program file inside that folder.
        ASSERT_TRUE(QFile::link(QStringLiteral(DRAVENOR_CLIENT_DIR "/Reports"), client.filePath("Reports")));
        InitProgramPaths(client.filePath("DravenorClient"));
    }
    void TearDown() override
    {
        // Previews left open by the report tests are deleted here, before the base tear-down.
        for (ReportPreview *preview : main.window.findChildren<ReportPreview *>())
            delete preview;
        FinanceServed::TearDown();
    }

    TempFolder client; // the client program's folder, with the built templates as its Reports

    // The material's ins minus its outs as stored, exactly.
    Money stock(int material)
    {
        // Both sums are Money values, so a difference such as 10.0001 − 4.0001 compares as exactly
        // 6.
        return RemoteDSum(session->data(), QStringLiteral("Stock_b"), QStringLiteral("Qty_in"),
                          QStringLiteral("PMaterial_id=%1").arg(material))
               - RemoteDSum(session->data(), QStringLiteral("Stock_b"), QStringLiteral("Qty_out"),
                            QStringLiteral("PMaterial_id=%1").arg(material));
    }

    TStockDocument *openDocument(StockKind kind)
    {
        // The conditional is used only for its effect of opening one of the two screens. The
        // document screen is then found without a name.
        kind == StockKind::In ? OpenStockIn() : OpenStockOut();
        return openedScreen<TStockDocument>();
    }

    // Adds a line through the material column's pick dialog, answered with the material.
    // Adds a line and enters its material column, whose pick dialog is answered with the material.
    static void addLine(TStockDocument &screen, StockKind kind, int material, const char *quantity)
    {
        // The answer finds the material's row among the pick dialog's rows and clicks Ok. Its
        // assertions return only from this lambda, so the check after processEvents is the one
        // that fails the test.
        ModalAnswer pick([material](QWidget *box) {
            auto *dialog = qobject_cast<TPickDialog *>(box);
            ASSERT_NE(dialog, nullptr) << "the material pick";
            ASSERT_TRUE(dialog->rows()->locate(QStringLiteral("PMaterial_id"), material));
            ASSERT_TRUE(ClickButton(box, QStringLiteral("Ok")));
        });
        // The screens' main window stays off the screen, so a dialog over it is activated by hand.
        QTimer activate;
        // Every 5 ms the timer activates any modal dialog that is not yet active. It stops when it
        // is destroyed at the end of addLine.
        activate.setInterval(5);
        QObject::connect(&activate, &QTimer::timeout, [] {
            if (QWidget *dialog = QApplication::activeModalWidget(); dialog && !dialog->isActiveWindow())
                QApplication::setActiveWindow(dialog);
        });
        activate.start();
        QTest::mouseClick(screen.btnAddLine, Qt::LeftButton);
        // Moving the grid's selection from column 0 to column 1 enters the material column, and
        // that starts the pick.
        screen.G2->setSelectedIndex(0);
        screen.G2->setSelectedIndex(1);
        EXPECT_FALSE(pick.answered()) << "the pick waits until the column change is done";
        QApplication::processEvents();
        ASSERT_TRUE(pick.answered());
        // The quantity is set on Qty_in or Qty_out according to the document's kind, on the line
        // the pick just filled.
        EXPECT_EQ(screen.lines().fieldByName(QStringLiteral("PMaterial_id")).asInteger(), material);
        screen.lines()
            .fieldByName(kind == StockKind::In ? QStringLiteral("Qty_in") : QStringLiteral("Qty_out"))
            .setAsMoney(Money::fromString(QString::fromLatin1(quantity)));
    }

    // Saves through the screen's Save; answers the error box's text, empty when none showed.
    static QString save(TStockDocument &screen)
    {
        QString shown;
        // The answer keeps the error box's text and closes the box. When no box shows, shown stays
        // empty.
        ModalAnswer box([&shown](QWidget *error) {
            shown = BoxMessage(error);
            ClickButton(error, QStringLiteral("OK"));
        });
        QTest::mouseClick(screen.btnSave, Qt::LeftButton);
        return shown;
    }

    // A new document of the lines "material:quantity" saved through the screen.
    QString enter(StockKind kind, const QList<std::pair<int, const char *>> &lines)
    {
        TStockDocument *screen = openDocument(kind);
        EXPECT_NE(screen, nullptr);
        if (!screen)
            return QStringLiteral("no screen");
        QTest::mouseClick(screen->btnAdd, Qt::LeftButton);
        for (const auto &[material, quantity] : lines)
            addLine(*screen, kind, material, quantity);
        const QString shown = save(*screen);
        // Deleting the MDI subwindow closes the screen, so the next openDocument opens a fresh
        // one.
        delete screen->parentWidget();
        return shown;
    }
};

TEST_F(StockServed, DocumentsChangeTheCurrentStockExactly)
{
    // 10.0001 in minus 4.0001 out leaves exactly 6 of material 5.
    EXPECT_EQ(enter(StockKind::In, {{5, "10.0001"}, {6, "3"}}), QString());
    EXPECT_EQ(enter(StockKind::Out, {{5, "4.0001"}}), QString());
    EXPECT_EQ(stock(5), Money::fromString("6"));
    EXPECT_EQ(stock(6), Money::fromString("3"));

    // An out of 6.0001 against the 6 on hand is refused with the short refusal's English text. The
    // stock is unchanged, and only the first out header remains stored.
    EXPECT_EQ(enter(StockKind::Out, {{5, "6.0001"}}), StockShortRefusal().english);
    EXPECT_EQ(stock(5), Money::fromString("6"));
    const QString stockOut = QStringLiteral("Trans_Type=%1").arg(StockType::Out);
    EXPECT_EQ(RemoteDCount(session->data(), QStringLiteral("Stock_a"), stockOut), 1)
        << "the refused document is not stored";
}

// A new document shows today's date from the server until another is picked, and is stored
// with it, so that the period report of today counts it; a document sent without a date is
// dated by the server.
TEST_F(StockServed, ANewDocumentIsDatedTodayAndCountsInThePeriodReports)
{
    // The test takes today's date from the server and uses it for every date check below.
    const int today = ServerDate();
    for (const StockKind kind : {StockKind::In, StockKind::Out}) {
        TStockDocument *screen = openDocument(kind);
        ASSERT_NE(screen, nullptr);
        QTest::mouseClick(screen->btnAdd, Qt::LeftButton);
        EXPECT_EQ(screen->xTrans_date->text(), DateBoxText(today));
        addLine(*screen, kind, 5, "2");
        EXPECT_EQ(save(*screen), QString());
        EXPECT_EQ(screen->xTrans_date->text(), DateBoxText(today)) << "as stored";
        delete screen->parentWidget();
    }
    // This document is sent with date 0, and the dates check below expects the server to store it
    // as today.
    EXPECT_GT(RemoteSaveStockDocument(session->data(), int(StockKind::In), 0, 0, QString(),
                                      {{6, Money::fromInteger(1)}}),
              0);
    // The three headers are the in and out entered on screen and the one sent with date 0.
    EXPECT_EQ(scalar("SELECT group_concat(Trans_date) FROM Stock_a").toString(), QStringLiteral("%1,%1,%1").arg(today));

    const QString todayText = IntDateToSlashText(today);
    // A today-to-today report counts two in lines (screen and sent) and one out line. Code 2 is
    // the code the report test uses for left-to-right.
    for (const auto &[kind, lines] : {std::pair{StockReportKind::In, 2}, std::pair{StockReportKind::Out, 1}}) {
        StockReport report(kind);
        ASSERT_TRUE(report.fill({todayText, todayText}, 2));
        EXPECT_EQ(report.rows().recordCount(), lines);
    }
}

TEST_F(StockServed, AnEditMovesTheStockAndADeletedDocumentNoLongerCounts)
{
    ASSERT_EQ(enter(StockKind::In, {{5, "10"}}), QString());
    ASSERT_EQ(enter(StockKind::Out, {{5, "6"}}), QString());

    TStockDocument *out = openDocument(StockKind::Out);
    ASSERT_NE(out, nullptr);
    // The out screen opens on the stored document 1.
    EXPECT_EQ(out->xTrans_ID->text(), QStringLiteral("1"));
    DataSet &lines = out->lines();
    ASSERT_EQ(lines.recordCount(), 1);
    lines.edit();
    lines.fieldByName(QStringLiteral("Qty_out")).setAsMoney(Money::fromString("10"));
    lines.post();
    // The check counts the line's own stored 6 as available to it, so 4 on hand plus 6 allows an
    // out of 10, which leaves 0.
    EXPECT_EQ(save(*out), QString()) << "its own stored 6 is available to it";
    EXPECT_EQ(stock(5), Money());

    // Delete removes the document and its lines: material 5 goes back to 10, no out lines remain,
    // and the screen has no documents left.
    QTest::mouseClick(out->btnDel, Qt::LeftButton);
    EXPECT_EQ(stock(5), Money::fromString("10"));
    EXPECT_EQ(RemoteDCount(session->data(), QStringLiteral("Stock_b"),
                           QStringLiteral("Trans_Type=%1").arg(StockType::Out)),
              0);
    EXPECT_TRUE(out->documents().isEmpty());
}

TEST_F(StockServed, ALineWithoutAMaterialOrWithANegativeQuantityIsRefusedOnTheScreen)
{
    TStockDocument *in = openDocument(StockKind::In);
    ASSERT_NE(in, nullptr);
    QTest::mouseClick(in->btnAdd, Qt::LeftButton);
    addLine(*in, StockKind::In, 5, "-1");
    EXPECT_EQ(save(*in), QStringLiteral("Invalid Qty In."));
    // With the quantity set back to zero, the only fault left is the missing material, so the
    // material refusal is the one expected.
    in->lines().fieldByName(QStringLiteral("PMaterial_id")).setAsInteger(-1);
    in->lines().fieldByName(QStringLiteral("Qty_in")).setAsMoney(Money());
    EXPECT_EQ(save(*in), IncorrectMaterialRefusal().english);
    EXPECT_EQ(RemoteDCount(session->data(), QStringLiteral("Stock_a"), QString()), 0);
}

// What a stock report prints in one language.
struct Printed {
    // The direction becomes the application's layout direction, and the name goes into the output
    // file names.
    Qt::LayoutDirection direction;
    const char *name;
    QStringList current; // report 405
    QStringList in;      // report 400 of material 5 in March
    QStringList out;     // report 401 of March
};

TEST_F(StockServed, EachReportPrintsItsRowsInBothLanguagesAndExportsASpreadsheet)
{
    ClientRemoteData &data = session->data();
    // Documents are sent straight to the server with a chosen date, without going through a
    // screen.
    const auto saveDocument = [&data](StockKind kind, int date, const QList<StockLineRow> &lines) {
        EXPECT_GT(RemoteSaveStockDocument(data, int(kind), 0, date, QString(), lines), 0) << date;
    };
    // Material 5 gets 10.5 + 2 + 1 = 13.5 in and 3.25 out, leaving 10.25; material 8 gets 4
    // pieces. Material 6 has no lines, so the current stock has two rows. The April in falls
    // outside March, so March has two ins of material 5 and one out.
    saveDocument(StockKind::In, 20240305, {{5, Money::fromString("10.5")}, {8, Money::fromInteger(4)}});
    saveDocument(StockKind::Out, 20240306, {{5, Money::fromString("3.25")}});
    saveDocument(StockKind::In, 20240312, {{5, Money::fromInteger(2)}});
    saveDocument(StockKind::In, 20240401, {{5, Money::fromInteger(1)}});
    // The end of March typed in the Hijri calendar.
    int year = 0, month = 0, day = 0;
    // The period's to-bound is typed in the Hijri calendar while its from-bound stays Gregorian.
    SplitIntDate(ConvertIntDateCalendar(20240331), year, month, day);
    const QString hijriEnd = QStringLiteral("%1 / %2 / %3").arg(day).arg(month).arg(year);
    const StockReportFilters march{QStringLiteral("1 / 3 / 2024"), hijriEnd};

    const Printed languages[] = {
        {Qt::LeftToRight,
         "en",
         {"Current Materials Stock", "Zircon", "Gram", "13.50", "3.25", "10.25", "Burs", "Piece"},
         {"Stock IN Report", "Zircon", "5 / 3 / 2024", "10.50", "12 / 3 / 2024", "2.00", "Number of lines : 2"},
         {"Stock OUT Report", "Zircon", "6 / 3 / 2024", "3.25", "Number of lines : 1"}},
        {Qt::RightToLeft,
         "ar",
         {"أرصدة الأصناف الحالية", "زركون", "غرام", "10.25", "سنابل", "4.00"},
         {"كمية المواد الواردة", "زركون", "10.50", "2.00", "عدد الأسطر"},
         {"كمية المواد المنصرفة", "زركون", "3.25"}},
    };
    for (const Printed &language : languages) {
        QGuiApplication::setLayoutDirection(language.direction);
        // Code 1 is used for right-to-left and 2 otherwise, and it is passed to each report's
        // fill.
        const int code = language.direction == Qt::RightToLeft ? 1 : 2;
        const auto check = [&](StockReport &report, const char *number, const QStringList &expected) {
            const QString file = SampleOutputFolder()
                                 + QStringLiteral("/%1-%2").arg(QLatin1String(number), QLatin1String(language.name));
            report.report().prepare();
            ExportPdf(report.report().prepared(), file + QStringLiteral(".pdf"));
            // NFKC turns Arabic presentation forms back into plain letters. Removing U+202A to
            // U+202E strips the bidi embedding and override marks, so the extracted text can be
            // matched against plain strings.
            QString text = PdfText(file + QStringLiteral(".pdf")).normalized(QString::NormalizationForm_KC);
            text.remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}]")));
            for (const QString &shown : expected)
                EXPECT_TRUE(text.contains(shown)) << number << ": " << shown.toStdString() << "\n"
                                                  << text.toStdString();
            ExportXlsx(report.report().prepared(), file + QStringLiteral(".xlsx"));
            // unzip -p prints the workbook's shared strings part. Only the first two expected
            // strings, the title and the material name, are looked for in it.
            const QString strings =
                RunTool(QStringLiteral("unzip"),
                        {QStringLiteral("-p"), file + QStringLiteral(".xlsx"), QStringLiteral("xl/sharedStrings.xml")});
            EXPECT_TRUE(strings.contains(expected.at(0)) && strings.contains(expected.at(1))) << number;
        };

        StockReport current(StockReportKind::CurrentStock);
        ASSERT_TRUE(current.fill({}, code));
        EXPECT_EQ(current.rows().recordCount(), 2);
        check(current, "405", language.current);

        StockReport in(StockReportKind::In);
        ASSERT_TRUE(in.fill({march.fromDate, march.toDate, 5}, code));
        EXPECT_EQ(in.rows().recordCount(), 2);
        check(in, "400", language.in);

        StockReport out(StockReportKind::Out);
        ASSERT_TRUE(out.fill(march, code));
        EXPECT_EQ(out.rows().recordCount(), 1);
        check(out, "401", language.out);
    }
}

TEST_F(StockServed, ThePeriodReportRefusesAnOutReportWithoutDatesAndOpensOnce)
{
    OpenLauncher(StockListDesign());
    auto *launcher = openedScreen<TLauncherForm>(QStringLiteral("StockList"));
    ASSERT_NE(launcher, nullptr);
    // The test expects Enter to run the launcher's last button, Materials Out.
    press(*launcher, Qt::Key_Return);
    auto *dialog = openedScreen<TStockPeriodReport>();
    ASSERT_NE(dialog, nullptr) << "Enter runs the launcher's last button, Materials Out";
    EXPECT_EQ(dialog->objectName(), QStringLiteral("Rep401"));
    delete launcher->parentWidget();
    // The launcher is gone, so the only window left in the area is the open dialog, which this
    // call brings forward.
    OpenStockOutReport();
    EXPECT_EQ(main.area->subWindowList().size(), 1) << "the open dialog comes to the front";
    dialog->FromDate->clear();
    dialog->ToDate->clear();
    QString shown;
    {
        ModalAnswer box([&shown](QWidget *error) {
            shown = BoxMessage(error);
            ClickButton(error, QStringLiteral("OK"));
        });
        QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
    }
    // With both dates empty, the out report is refused and no preview opens. With only a from-date
    // set, one preview opens.
    EXPECT_EQ(shown, QStringLiteral("Invalid Date."));
    EXPECT_TRUE(main.window.findChildren<ReportPreview *>().isEmpty());

    dialog->FromDate->setText(QStringLiteral("1 / 1 / 2020"));
    QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
    EXPECT_EQ(main.window.findChildren<ReportPreview *>().size(), 1);
}

TEST_F(StockServed, WritesScreenshotsInBothLanguages)
{
    // The stored in document gives the screenshots some data to show.
    ASSERT_EQ(enter(StockKind::In, {{5, "10.5"}, {8, "4"}}), QString());
    const QString folder = ScreenshotFolder(QStringLiteral(DRAVENOR_SCREENSHOT_DIR));
    SaveScreenshotsInBothLanguages(main, folder, QStringLiteral("Stock_List"), [this]() -> QWidget * {
        OpenLauncher(StockListDesign());
        return openedScreen<TLauncherForm>(QStringLiteral("StockList"));
    });
    for (const auto &[key, kind] : {std::pair{"Stock_IN", StockKind::In}, std::pair{"Stock_Out", StockKind::Out}})
        SaveScreenshotsInBothLanguages(main, folder, QString::fromLatin1(key),
                                       [this, kind]() -> QWidget * { return openDocument(kind); },
                                       {QStringLiteral("xRemarks")});
}

} // namespace
