/*
 * Exercises the orders list report dialog in a main window over the admin fixture's database.
 * Orders seeded relative to today are listed, printed to PDF and read back, then filtered again
 * through the dialog's own fields. The Language records let one loop check captions and dates in
 * both layout directions. Other tests cover refused input and its message boxes, Enter and Esc,
 * the date picker, column fitting of the longest statuses, and screenshots. TearDown deletes
 * previews and subwindows and restores left-to-right, so each test starts with no dialog open.
 */
#include "client/finance/reports/Rep_403.h"

#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11EditButton.h"
#include "foundation/controls/Tx60LookupCombo.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "platform/dataset/DataSet.h"
#include "platform/report/ReportPreview.h"
#include "tests/client/core/DatePickerScript.h"
#include "tests/client/core/ScreenshotParts.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/platform/report/ReportFitting.h"
#include "tests/platform/report/ReportSamples.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/TempFolder.h"

#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <optional>

namespace {

int DaysFromToday(int days)
{
    // Turns an offset from today into the integer date the tables store, so the rows fall on
    // today, yesterday and five days ahead whatever day the test runs.
    return DateToIntDate(DateToDateTime(QDate::currentDate().addDays(days)));
}

// What the report shows in one language.
struct Language
{
    Qt::LayoutDirection direction;
    const char *name;
    QString patientOf701; // a part of the patient's name in the language's column
    QStringList printed;  // names and captions of the listing of orders 701 and 702

    // "d / m / yyyy" as it reads off the page: a right-to-left line sets its parts from the right.
    QString date(int date) const
    {
        // For example, if SlashText gives "5 / 3 / 2024", a right-to-left language expects "2024 /
        // 3 / 5" in the extracted text.
        QStringList parts = SlashText(date).split(QStringLiteral(" / "));
        if (direction == Qt::RightToLeft)
            std::reverse(parts.begin(), parts.end());
        return parts.join(QStringLiteral(" / "));
    }
};

// "R-7'1" checks that a receive number with a quote prints whole.
const Language English{Qt::LeftToRight, "en", "o'neil",
                       {"Orders List", "Al Noor Centre", "Hope Centre", "Dr Samir", "Huda O'Neil", "R-7'1", "Model order",
                        "Closed", "Number of orders : 2", "Page 1 of 1"}};
const Language Arabic{Qt::RightToLeft, "ar", "هد", {"أوامر العمل", "مركز النور", "مركز الأمل", "سمير", "هدى", "مغلق", "عدد الطلبات"}};

// Orders registered today (701 at the model stage, 702 closed), yesterday (703, registered)
// and never (704, for delivery), with their teeth: 701 of E.max (7) as a full crown (4), 702 of
// P.F.M /Ni (3) as a veneer (2). The report's dialog opens in a main window and reads the
// templates that the build puts beside the client.
class OrdersListReport : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        exec("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (41, 'مركز النور', 'Al Noor Centre'),"
             " (42, 'مركز الأمل', 'Hope Centre')");
        exec("INSERT INTO Doctors (Doctor_id, Name_a, Name_e, Center_id) VALUES (51, 'د. سمير', 'Dr Samir', 41),"
             " (52, 'د. ليلى', 'Dr Laila', 42)");
        // ?1 is the delivery day five days ahead. Order 704 gets no Order_Details row, so any date
        // range leaves it out, but the unfiltered listing shows it.
        exec("INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, Received_id, Patient_name_a,"
             " Patient_name_e, Delivery_date) VALUES (701, 41, 51, 6, 'R-7''1', 'هدى', 'Huda O''Neil', ?1),"
             " (702, 42, 52, 25, 'R-702', 'علي', 'Ali', ?1), (703, 41, 52, 1, '', 'سارة', 'Sara', NULL),"
             " (704, 42, 51, 22, '', 'منى', 'Mona', ?1)",
             {DaysFromToday(5)});
        // Order 701's extra TransType 4 row falls on today too. The default listing still shows
        // 701 once.
        exec("INSERT INTO Order_Details (TransType, TransID, Order_id, Trans_time, Trans_date) VALUES"
             " (1, 1, 701, 900, ?1), (1, 1, 702, 1000, ?1), (1, 1, 703, 1100, ?2), (4, 2, 701, 1200, ?1)",
             {DaysFromToday(0), DaysFromToday(-1)});
        exec("INSERT INTO Work_Order (Order_id, Tooth_id, Material_id, Work_Type) VALUES (701, 11, 7, 4), (702, 21, 3, 2)");

        // The report templates are linked beside a temporary client folder, and the program paths
        // point there so the dialog finds them.
        ASSERT_TRUE(QFile::link(QStringLiteral(DRAVENOR_CLIENT_DIR "/Reports"), client.filePath("Reports")));
        InitProgramPaths(client.filePath("DravenorClient"));
    }

    void TearDown() override
    {
        for (ReportPreview *preview : main.window.findChildren<ReportPreview *>())
            delete preview;
        for (QMdiSubWindow *frame : main.area->subWindowList())
            delete frame;
        // Tests change the application-wide layout direction, so it is put back before the next
        // test.
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AdminFixture::TearDown();
    }

    TRep403 *open()
    {
        OpenOrdersListReport();
        // Processing events lets the new subwindow appear before the list is read. The cast yields
        // null when the last subwindow holds another widget.
        QApplication::processEvents();
        const QList<QMdiSubWindow *> frames = main.area->subWindowList();
        return frames.isEmpty() ? nullptr : qobject_cast<TRep403 *>(frames.last()->widget());
    }

    // Presses Ok and answers the preview it opens, or none. A box fails the test unless one is
    // expected (and answered by the caller).
    ReportPreview *ok(TRep403 *dialog, bool boxExpected = false)
    {
        const QList<ReportPreview *> before = main.window.findChildren<ReportPreview *>();
        // The ModalAnswer lives until this method returns, so any box raised by the click fails
        // the test. When a box is expected, the caller answers it instead.
        std::optional<ModalAnswer> unexpected;
        if (!boxExpected)
            unexpected.emplace([](QWidget *box) { ADD_FAILURE() << "a box: " << BoxMessage(box).toStdString(); });
        QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
        // The new preview is the one missing from the list taken before the click. An Ok refused
        // by a box returns null.
        for (ReportPreview *preview : main.window.findChildren<ReportPreview *>())
            if (!before.contains(preview))
                return preview;
        return nullptr;
    }

    // Empties every filter but the dates.
    static void clear(TRep403 *dialog)
    {
        for (QLineEdit *edit : {dialog->OrderID, dialog->ReceiveID, dialog->CenterName, dialog->DoctorName, dialog->PatientName})
            edit->clear();
        // Setting an empty value clears each combo's choice. The date boxes are left as they are.
        for (Tx60LookupCombo *combo : {dialog->xOrderStatus, dialog->xMaterials, dialog->xWorkType})
            combo->setData(QString());
    }

    static QList<int> listed(TRep403 *dialog)
    {
        QList<int> ids;
        DataSet &db = dialog->db();
        // Reads from the first row until eof. A data set that was never opened gives an empty
        // list.
        for (db.first(); db.isActive() && !db.eof(); db.next())
            ids << db.fieldByName(QStringLiteral("Order_id")).asInteger();
        return ids;
    }

    // The preview's pages as a PDF file's text, Arabic letters in their plain forms and without
    // the direction marks around runs. The file is left among the report samples for people to
    // look at.
    static QString printedText(ReportPreview &preview, const QString &name)
    {
        const QString pdf = SampleOutputFolder() + QLatin1Char('/') + name;
        // Goes through printOn with a PDF printer rather than an export, so the text checked is
        // what printing sets on the page.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        EXPECT_TRUE(preview.printOn(printer));
        // NFKC folds Arabic presentation forms into plain letters. U+202A–U+202E are the embedding
        // and override marks that surround runs of text.
        QString text = PdfText(pdf).normalized(QString::NormalizationForm_KC);
        text.remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}]")));
        return text;
    }

    TempFolder client;
    ScreensWindow main;
};

TEST_F(OrdersListReport, OkListsExactlyTheFilteredOrdersInBothLanguages)
{
    const int today = DaysFromToday(0);
    for (const Language &language : {English, Arabic}) {
        SCOPED_TRACE(language.name);
        QGuiApplication::setLayoutDirection(language.direction);
        TRep403 *dialog = open();
        ASSERT_NE(dialog, nullptr);
        // Both dates open on today, which is why the first Ok lists only today's orders.
        EXPECT_EQ(dialog->FromDate->text(), SlashText(today)) << "both dates open on the server's day";
        EXPECT_EQ(dialog->ToDate->text(), SlashText(today));

        ReportPreview *preview = ok(dialog);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(listed(dialog), QList<int>({701, 702})) << "the orders registered today";
        const QString text = printedText(*preview, QStringLiteral("403-%1.pdf").arg(QLatin1String(language.name)));
        // The delivery date five days ahead must also print, in the order the language sets its
        // parts.
        for (const QString &part : language.printed + QStringList{"701", "702", language.date(today), language.date(DaysFromToday(5))})
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in " << text.toStdString();
        // Order 703 is yesterday's and 704 was never registered, so neither belongs in today's
        // listing.
        for (const char *absent : {"703", "704", "Sara", "سارة"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;

        // Each set() starts from what the previous one left. After the second entry both dates
        // stay empty, so "from yesterday on" has no end date, and the patient case has no dates at
        // all.
        const struct {
            const char *what;
            std::function<void()> set;
            QList<int> orders;
        } filters[] = {
            {"a status", [&] { dialog->xOrderStatus->setData("6"); }, {701}},
            {"no dates: every order of a material",
             [&] {
                 clear(dialog);
                 dialog->FromDate->clear();
                 dialog->ToDate->clear();
                 // With no dates, material 3 finds only 702, whose tooth 21 is of material 3.
                 dialog->xMaterials->setData("3");
             },
             {702}},
            {"a work type", [&] { dialog->xMaterials->setData(""); dialog->xWorkType->setData("4"); }, {701}},
            {"from yesterday on, registered orders only", [&] {
                 dialog->xWorkType->setData("");
                 dialog->FromDate->setText(SlashText(DaysFromToday(-1)));
                 // Status 1 with yesterday onward leaves only 703; 701 and 702 have other
                 // statuses.
                 dialog->xOrderStatus->setData("1");
             },
             {703}},
            {"a patient in the interface's language", [&] {
                 clear(dialog);
                 dialog->FromDate->clear();
                 dialog->PatientName->setText(language.patientOf701);
             },
             {701}},
            // Were the quote to end the literal, the condition would hold for every order.
            {"a name that tries to end its literal lists nothing",
             [&] { dialog->PatientName->setText(QStringLiteral("' OR O.Order_id>0 OR '")); }, {}},
            {"every order", [&] { clear(dialog); }, {701, 702, 703, 704}},
        };
        ReportPreview *last = nullptr;
        for (const auto &filter : filters) {
            SCOPED_TRACE(filter.what);
            filter.set();
            last = ok(dialog);
            ASSERT_NE(last, nullptr);
            EXPECT_EQ(listed(dialog), filter.orders);
        }
        // The last preview is the unfiltered one. It includes 703, which has no delivery date, and
        // 704, which has no registration.
        const QString every = printedText(*last, QStringLiteral("403-all-%1.pdf").arg(QLatin1String(language.name)));
        EXPECT_TRUE(every.contains("703") && every.contains("704"));
        EXPECT_FALSE(every.contains("0 / 0 / 0")) << "orders without an order or delivery date show none";
        EXPECT_EQ(main.area->subWindowList().size(), 1) << "the dialog stays open after its previews";
        // Asking to open the report again while the dialog is open adds no second subwindow.
        OpenOrdersListReport();
        EXPECT_EQ(main.area->subWindowList().size(), 1) << "an open dialog is brought forward";
        // Closing the dialog lets the next language's pass open it anew in its own direction.
        delete main.area->subWindowList().first();
    }
}

TEST_F(OrdersListReport, ADateThatIsNoDayOrAWrongOrderNumberIsRefusedAndKeysRunOkAndCancel)
{
    TRep403 *dialog = open();
    ASSERT_NE(dialog, nullptr);
    const struct {
        const char *from;
        const char *orderId;
        const char *message;
    } cases[] = {
        {"31 / 2 / 2024", "", "Invalid Date."},
        {"2024 / 3 / 5", "", "Invalid Date."},
        {"5 / 3 / 2024", "70a", "The order number is not a number."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        dialog->FromDate->setText(QLatin1String(c.from));
        dialog->OrderID->setText(QLatin1String(c.orderId));
        ReportPreview *preview = nullptr;
        // boxExpected is true so that ok() does not fail on the box, which AnswerBoxDuring answers
        // with Ok. A refused Ok opens no preview.
        const BoxSeen box = AnswerBoxDuring([&] { preview = ok(dialog, true); }, QStringLiteral("Ok"));
        EXPECT_TRUE(box.opened);
        EXPECT_EQ(box.message, QLatin1String(c.message));
        EXPECT_EQ(preview, nullptr);
    }
    // A day that the workstation's month-first format would swap is read day first.
    dialog->FromDate->setText(SlashText(DaysFromToday(0)));
    dialog->OrderID->setText(QStringLiteral("701"));
    // A date typed without spaces is accepted as well. The far end date keeps the range open, so
    // only the order number narrows the result.
    dialog->ToDate->setText(QStringLiteral("31/12/2099"));
    EXPECT_NE(ok(dialog), nullptr);
    EXPECT_EQ(listed(dialog), QList<int>({701}));

    // Enter in a filter runs Ok, Esc closes the dialog.
    dialog->OrderID->setText(QStringLiteral("702"));
    dialog->OrderID->setFocus();
    // Return in a filter field runs Ok with the fields as they are: today onward and order 702.
    QTest::keyClick(dialog->OrderID, Qt::Key_Return);
    EXPECT_EQ(listed(dialog), QList<int>({702}));
    QTest::keyClick(dialog->OrderID, Qt::Key_Escape);
    QApplication::processEvents();
    // The dialog's removal is deferred, so posted deletions are delivered before the subwindow
    // list is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.area->subWindowList().isEmpty());
}

TEST_F(OrdersListReport, TheDatePickerFillsTheDateBoxAndCancelLeavesIt)
{
    TRep403 *dialog = open();
    ASSERT_NE(dialog, nullptr);
    {
        // The script answers the calendar box the click opens. No steps left means the box opened
        // and took the typed date.
        BoxScript calendar({TypeDate(20240229)});
        QTest::mouseClick(dialog->FromDate->button(), Qt::LeftButton);
        EXPECT_EQ(calendar.stepsLeft(), 0);
    }
    EXPECT_EQ(dialog->FromDate->text(), QStringLiteral("29 / 2 / 2024"));
    {
        BoxScript calendar({TypeDate(20240301)});
        // Clicking the date box itself, not only its button, opens the picker.
        QTest::mouseClick(dialog->ToDate, Qt::LeftButton);
        EXPECT_EQ(calendar.stepsLeft(), 0);
    }
    EXPECT_EQ(dialog->ToDate->text(), QStringLiteral("1 / 3 / 2024"));
    {
        // Cancelling the picker leaves the earlier date in the box.
        BoxScript calendar({BoxScript::click("btnCancel")});
        QTest::mouseClick(dialog->ToDate->button(), Qt::LeftButton);
        EXPECT_EQ(calendar.stepsLeft(), 0);
    }
    EXPECT_EQ(dialog->ToDate->text(), QStringLiteral("1 / 3 / 2024"));
    dialog->FromDate->clear();
    // Typed letters and dashes are dropped as they arrive.
    QTest::keyClicks(dialog->FromDate, QStringLiteral("5a/3-/2024"));
    EXPECT_EQ(dialog->FromDate->text(), QStringLiteral("5/3/2024")) << "digits and slashes only";
}

// The longest status names of either language and a date of two-digit day and month print
// whole in their columns.
TEST_F(OrdersListReport, TheLongestStatusesAndDatesPrintWhole)
{
    // The status and delivery date are bound as parameters. The two-digit day and month give the
    // widest date the column must hold.
    exec("UPDATE Orders SET Order_StatusId = ?, Delivery_date = ? WHERE Order_id = 701",
         {OrderStatus::Ceramist2Approved, 20261228});
    exec("UPDATE Orders SET Order_StatusId = ?, Delivery_date = ? WHERE Order_id = 702",
         {OrderStatus::Empress2Approved, 20261128});
    for (const Language &language : {English, Arabic}) {
        SCOPED_TRACE(language.name);
        QGuiApplication::setLayoutDirection(language.direction);
        TRep403 *dialog = open();
        ASSERT_NE(dialog, nullptr);
        ReportPreview *preview = ok(dialog);
        ASSERT_NE(preview, nullptr);
        ASSERT_EQ(listed(dialog), QList<int>({701, 702}));
        // An empty list means no text of the report was cut to fit its column.
        EXPECT_EQ(CutTexts(preview->report()), QStringList());
        delete main.area->subWindowList().first();
    }
}

TEST_F(OrdersListReport, WritesScreenshotsInBothLanguages)
{
    // The open() lambda lets the helper reopen the dialog for each language it captures.
    SaveScreenshotsInBothLanguages(main, ScreenshotFolder(QStringLiteral(DRAVENOR_SCREENSHOT_DIR)), QStringLiteral("Rep_403"),
                                   [this] { return open(); });
}

} // namespace
