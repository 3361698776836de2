/*
 * Drives the customer statement screen end to end on a finance reports fixture. Each test opens
 * the screen, sets a centre and a period, and presses OK. It then checks the statement and orders
 * datasets, the PDF text, the workbook rows and the CSV export, and confirms the widest values
 * print uncut. It also checks that bad input is refused with a message and no preview, and writes
 * screenshots. SetUp seeds orders and order details, saves vouchers through the fixture's save
 * helper, and deletes one through the admin method. Language loops set the layout direction before
 * opening, and they delete the first subwindow at the end of each pass.
 */
#include "client/finance/reports/Rep_407.h"

#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11EditButton.h"
#include "foundation/controls/Tx11LookupCombo.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/client/core/ScreenshotParts.h"
#include "tests/client/finance/reports/FinanceReportsFixture.h"
#include "tests/platform/report/ReportFitting.h"

#include <QDate>

#include <algorithm>

namespace {

// Centre 1 (Al Noor) with its deliveries and vouchers from January to March 2024, centre 2 beside
// it. Deliveries: 301 delivered on 10 Jan by Saeed for 500; 302 ready, the driver called on 28
// Feb, for 250.25; 303 delivered on 1 Mar for 100; 304 delivered without a cost; 305 of centre 2.
// Vouchers, saved as the voucher screens save them: collect 1 (20 Jan, 300 for 301), outlay 1
// (5 Feb, 20.50 for 301), collect 2 (1 Mar, 250.25 for 302 by cheque), collect 3 (15 Mar, 150
// for 303), collect 4 (10 Mar, 999 for 303, deleted) and collect 5 of centre 2.
class CustomerStatementServed : public FinanceReports
{
protected:
    // The base SetUp runs first; the inserts below depend on the session and tables it provides.
    void SetUp() override
    {
        FinanceReports::SetUp();
        exec("INSERT INTO Doctors (Doctor_id, Name_a, Name_e, Center_id) VALUES (51, 'د. سمير', 'Dr Samir', 1)");
        exec("INSERT INTO Drivers (Driver_id, Name_a, Name_e) VALUES (7, 'سعيد', 'Saeed')");
        exec("INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, Patient_name_a, Patient_name_e,"
             " Total_Cost, Credits) VALUES (301, 1, 51, 25, 'هدى', 'Huda', 500, 0), (302, 1, 51, 22, 'علي',"
             " 'Ali', 250.25, 0),"
             " (303, 1, 51, 25, 'سارة', 'Sara', 100, 0), (304, 1, 51, 25, 'منى', 'Mona', 0, 0),"
             " (305, 2, 51, 25, 'عمر', 'Omar', 80, 0)");
        exec("INSERT INTO Order_Details (TransType, TransID, Order_id, Trans_time, Trans_date, Driver2_id) VALUES"
             " (1, 1, 301, 900, 20240105, 0), (22, 2, 301, 1000, 20240108, 7), (25, 3, 301, 1100, 20240110, 7),"
             " (1, 4, 302, 900, 20240220, 0), (22, 5, 302, 1000, 20240228, 7), (25, 6, 303, 1100, 20240301, 7),"
             " (25, 7, 304, 1100, 20240305, 7), (25, 8, 305, 1100, 20240301, 7)");
        save(0, 20240120, "300", 301, 1);
        save(1, 20240205, "20.50", 301, 1);
        // The extra argument marks this collect as paid by cheque. The statement counts it, but
        // the orders' cash paid does not.
        save(0, 20240301, "250.25", 302, 1, 1);
        save(0, 20240315, "150", 303, 1);
        // Keeps the saved voucher's number so it can be deleted. Its 999 must then appear nowhere
        // in the statement.
        const int deleted = save(0, 20240310, "999", 303, 1);
        ASSERT_TRUE(session->methodAdmin().DeleteVoucher(0, deleted, false));
        save(0, 20240301, "40", 305, 2);
    }

    // Returns the screen just opened. Callers assert it is not null before using it.
    TRep407 *open()
    {
        OpenCustomerStatement();
        return openedScreen<TRep407>();
    }

    // The first centre's statement of the period, as a user asks for it.
    ReportPreview *statementOfCentreOne(TRep407 &dialog, const QString &from, const QString &to)
    {
        // The centre is chosen through the lookup's data as text, the same way the refusal test
        // sets "9" or "".
        dialog.xCenter_id->setData(QStringLiteral("1"));
        dialog.FromDate->setText(from);
        dialog.ToDate->setText(to);
        // Presses OK and returns the preview it produced.
        return ok(dialog.btnOk);
    }

    // The statement's printed lines: description|number|order|debit|credit|balance.
    static QStringList lines(TRep407 &dialog)
    {
        // Reads from the dialog's statement dataset, the one FillStatementLines fills.
        return rows(dialog.statement(), {"DescriptionE", "Doc_no", "Order_id", "Debits", "Credits", "Balance"});
    }
    // The period's orders: order|cost|paid|dues.
    static QStringList orders(TRep407 &dialog)
    {
        // Reads the period's orders from the dialog's db dataset, including the Dues column
        // computed by the report.
        return rows(dialog.db(), {"order_id", "Total_Cost", "Credits", "Dues"});
    }
    static QStringList rows(DataSet &data, std::initializer_list<const char *> fields)
    {
        QStringList texts;
        // The isActive check makes a dataset that was never opened yield no rows.
        for (data.first(); data.isActive() && !data.eof(); data.next()) {
            QStringList row;
            for (const char *field : fields)
                row << data.fieldByName(QLatin1String(field)).asString();
            texts << row.join(QLatin1Char('|'));
        }
        return texts;
    }
};

TEST_F(CustomerStatementServed, ThePeriodsStatementMatchesTheHandComputedFigures)
{
    TRep407 *dialog = open();
    ASSERT_NE(dialog, nullptr);
    // The defaults run from the 1st of the current month to today. They are printed as "d / m /
    // yyyy" without leading zeros.
    const QDate today = QDate::currentDate();
    EXPECT_EQ(dialog->FromDate->text(), QStringLiteral("1 / %1 / %2").arg(today.month()).arg(today.year()))
        << "the period opens on the server's month";
    EXPECT_EQ(dialog->ToDate->text(),
              QStringLiteral("%1 / %2 / %3").arg(today.day()).arg(today.month()).arg(today.year()));
    dialog->xCenter_id->setData(QStringLiteral("1"));

    // One dialog serves every case, and each OK press rebuilds both datasets. Dues are cost less
    // cash paid, and an outlay counts against the cash paid. Order 301's paid is 300 - 20.5 =
    // 279.5, giving dues of 220.5. Order 302's cheque leaves its paid at 0. Order 303 paid 150
    // against a cost of 100, so its dues are -50. An order is listed only for the period holding
    // its delivery or its driver call.
    const struct {
        const char *what;
        const char *from;
        const char *to;
        QStringList lines;
        QStringList orders;
    } cases[] = {
        // 500 - 300 + 20.50 + 250.25 carried; a delivery comes before the collect of its day; the
        // cheque counts, the deleted voucher and the other centre do not.
        {"March",
         "1 / 3 / 2024",
         "31 / 3 / 2024",
         {"Opening balance|||||470.75", "Order delivered|303|303|100||570.75", "Collect voucher|2|302||250.25|320.5",
          "Collect voucher|3|303||150|170.5", "Period totals|||100|400.25|", "Closing balance|||||170.5"},
         {"303|100|150|-50"}},
        {"January and February: the ready order by the driver's call",
         "1 / 1 / 2024",
         "29 / 2 / 2024",
         {"Opening balance|||||0", "Order delivered|301|301|500||500", "Collect voucher|1|301||300|200",
          "Outlay voucher|1|301|20.5||220.5", "Order delivered|302|302|250.25||470.75", "Period totals|||770.75|300|",
          "Closing balance|||||470.75"},
         {"301|500|279.5|220.5", "302|250.25|0|250.25"}},
        {"no dates: the whole account",
         "",
         "",
         {"Opening balance|||||0", "Order delivered|301|301|500||500", "Collect voucher|1|301||300|200",
          "Outlay voucher|1|301|20.5||220.5", "Order delivered|302|302|250.25||470.75",
          "Order delivered|303|303|100||570.75", "Collect voucher|2|302||250.25|320.5",
          "Collect voucher|3|303||150|170.5", "Period totals|||870.75|700.25|", "Closing balance|||||170.5"},
         {"301|500|279.5|220.5", "302|250.25|0|250.25", "303|100|150|-50"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        dialog->FromDate->setText(QLatin1String(c.from));
        dialog->ToDate->setText(QLatin1String(c.to));
        // Every valid period must produce a preview.
        EXPECT_NE(ok(dialog->btnOk), nullptr);
        EXPECT_EQ(lines(*dialog), c.lines);
        EXPECT_EQ(orders(*dialog), c.orders);
    }
}

// What March's statement prints in one language.
struct Language {
    Qt::LayoutDirection direction;
    const char *name;
    QStringList printed;
    // The cells of one workbook row: the closing label and the closing amount.
    QStringList closingRow; // the parts of the workbook's row of the closing balance
};

// Texts the English PDF of March must contain. They include -50.00 for order 303's dues, printed
// to two decimals.
const Language English{Qt::LeftToRight,
                       "en",
                       {"Customer statement", "Center : Al Noor Center", "From : 1 / 3 / 2024", "Opening balance",
                        "Order delivered", "Collect voucher", "Closing balance", "470.75", "570.75", "320.50", "170.50",
                        "400.25", "Sara", "Dr Samir", "Saeed", "-50.00", "Page 1 of 1",
                        "Dues: each order's cost less the cash paid on it.",
                        "counts every delivery and every voucher up to the period's end"},
                       {"Closing balance", "170.5"}};
// The Arabic PDF's texts. The amounts are the same as in English, and only the labels and names
// differ.
const Language Arabic{Qt::RightToLeft,
                      "ar",
                      {"كشف حساب عميل", "مركز النور", "رصيد أول المدة", "تسليم طلب", "سند قبض", "رصيد آخر المدة",
                       "470.75", "570.75", "320.50", "170.50", "سارة", "سعيد", "-50.00", "ناقص المدفوع عليه",
                       "كل تسليم وكل سند"},
                      {"رصيد آخر المدة", "170.5"}};

TEST_F(CustomerStatementServed, TheStatementPrintsAndExportsInBothLanguages)
{
    for (const Language &language : {English, Arabic}) {
        SCOPED_TRACE(language.name);
        // The direction is set before open, so the screen and its report are built in that
        // language.
        QGuiApplication::setLayoutDirection(language.direction);
        TRep407 *dialog = open();
        ASSERT_NE(dialog, nullptr);
        ReportPreview *preview =
            statementOfCentreOne(*dialog, QStringLiteral("1 / 3 / 2024"), QStringLiteral("31 / 3 / 2024"));
        ASSERT_NE(preview, nullptr);
        const QString name = QStringLiteral("407-%1").arg(QLatin1String(language.name));

        const QString text = pdfText(*preview, name + QStringLiteral(".pdf"));
        for (const QString &part : language.printed)
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in " << text.toStdString();
        // Neither the other centre's patient, the costless delivery nor the deleted voucher's 999
        // may appear in either script.
        for (const char *absent : {"Omar", "عمر", "Mona", "منى", "999"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;

        const QStringList rows = workbookRows(*preview, name + QStringLiteral(".xlsx"));
        // Passes if some workbook row holds every closing part as a whole cell after splitting on
        // '|'.
        EXPECT_TRUE(std::any_of(rows.cbegin(), rows.cend(), [&](const QString &row) {
            return std::all_of(language.closingRow.cbegin(), language.closingRow.cend(),
                               [&](const QString &part) { return row.split(QLatin1Char('|')).contains(part); });
        })) << rows.join(QLatin1Char('\n')).toStdString();

        QFile csv(exported(*preview, ExportFormat::Csv, name + QStringLiteral(".csv")));
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        const QString table = QString::fromUtf8(csv.readAll());
        // The CSV keeps the closing amount with two decimals, 170.50, unlike the workbook row's
        // 170.5.
        EXPECT_TRUE(table.contains(language.closingRow.first()) && table.contains(QStringLiteral("170.50")))
            << table.toStdString();
        // Deletes the first MDI subwindow, so the next language pass opens its own screen.
        delete main.area->subWindowList().first();
    }
}

// Dates of two-digit days and months, the widest, print whole in the statement's date columns
// and in the delivered orders' columns.
TEST_F(CustomerStatementServed, TheWidestDatesPrintWhole)
{
    // Adds order 306, registered on 12 December, delivered on 15 December and paid in full on 18
    // December. It gives the widest day and month.
    exec("INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, Patient_name_a, Patient_name_e,"
         " Total_Cost, Credits) VALUES (306, 1, 51, 25, 'نورة', 'Noura', 120, 0)");
    exec("INSERT INTO Order_Details (TransType, TransID, Order_id, Trans_time, Trans_date, Driver2_id) VALUES"
         " (1, 9, 306, 900, 20241212, 0), (25, 10, 306, 1100, 20241215, 7)");
    save(0, 20241218, "120", 306, 1);
    for (const Language &language : {English, Arabic}) {
        SCOPED_TRACE(language.name);
        QGuiApplication::setLayoutDirection(language.direction);
        TRep407 *dialog = open();
        ASSERT_NE(dialog, nullptr);
        ReportPreview *preview =
            statementOfCentreOne(*dialog, QStringLiteral("12 / 12 / 2024"), QStringLiteral("28 / 12 / 2024"));
        ASSERT_NE(preview, nullptr);
        // Checks first that the period picked up exactly this order, fully paid with dues of 0.
        ASSERT_EQ(orders(*dialog), QStringList{"306|120|120|0"});
        // An empty list of cut texts means no field in the report was clipped.
        EXPECT_EQ(CutTexts(preview->report()), QStringList());
        delete main.area->subWindowList().first();
    }
}

// Amounts past a billion print whole, with their sign, in the delivered orders' columns and their
// totals: a cost of 1,000,000,000.00, a paid 1,000,000,000.01, dues of -999,999,920.01.
TEST_F(CustomerStatementServed, TheLargestAmountsPrintWholeWithTheirSign)
{
    // Orders 306 and 307 each receive collects of 1000000000 and 0.01. Each one's paid is
    // therefore 1000000000.01, and the dues are -0.01 and 80 - 1000000000.01 = -999999920.01.
    exec("INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, Patient_name_a, Patient_name_e,"
         " Total_Cost, Credits) VALUES (306, 1, 51, 25, 'نورة', 'Noura', 1000000000, 0),"
         " (307, 1, 51, 25, 'ليلى', 'Laila', 80, 0)");
    exec("INSERT INTO Order_Details (TransType, TransID, Order_id, Trans_time, Trans_date, Driver2_id) VALUES"
         " (25, 9, 306, 1100, 20241215, 7), (25, 10, 307, 1100, 20241216, 7)");
    for (const int order : {306, 307}) {
        save(0, 20241217, "1000000000", order, 1);
        save(0, 20241217, "0.01", order, 1);
    }
    for (const Language &language : {English, Arabic}) {
        SCOPED_TRACE(language.name);
        QGuiApplication::setLayoutDirection(language.direction);
        TRep407 *dialog = open();
        ASSERT_NE(dialog, nullptr);
        ReportPreview *preview =
            statementOfCentreOne(*dialog, QStringLiteral("1 / 12 / 2024"), QStringLiteral("31 / 12 / 2024"));
        ASSERT_NE(preview, nullptr);
        ASSERT_EQ(orders(*dialog),
                  (QStringList{"306|1000000000|1000000000.01|-0.01", "307|80|1000000000.01|-999999920.01"}));
        EXPECT_EQ(CutTexts(preview->report()), QStringList());
        const QString text = pdfText(*preview, QStringLiteral("407-largest-%1.pdf").arg(QLatin1String(language.name)));
        // The last three are the column totals: paid 2,000,000,000.02, cost 1,000,000,080.00 and
        // dues -999,999,920.02.
        for (const char *amount : {"1,000,000,000.00", "1,000,000,000.01", "-999,999,920.01", "2,000,000,000.02",
                                   "1,000,000,080.00", "-999,999,920.02"})
            EXPECT_TRUE(text.contains(QLatin1String(amount))) << amount;
        delete main.area->subWindowList().first();
    }
}

TEST_F(CustomerStatementServed, NoCentreOrAWrongPeriodIsRefusedWithoutAPreview)
{
    TRep407 *dialog = open();
    ASSERT_NE(dialog, nullptr);
    const struct {
        const char *centre;
        const char *from;
        const char *to;
        const char *message;
    } cases[] = {
        {"", "1 / 3 / 2024", "31 / 3 / 2024", "Invalid center name."},
        {"9", "1 / 3 / 2024", "31 / 3 / 2024", "Invalid center name."},
        {"1", "31 / 2 / 2024", "", "Invalid Date."},
        {"1", "1 / 4 / 2024", "31 / 3 / 2024", "The period starts after it ends."},
    };
    // Centre 9 is not in the seeded data and gets the same message as no centre. A nonexistent 31
    // February is caught even with no end date.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        dialog->xCenter_id->setData(QLatin1String(c.centre));
        dialog->FromDate->setText(QLatin1String(c.from));
        dialog->ToDate->setText(QLatin1String(c.to));
        ReportPreview *preview = nullptr;
        // Runs the OK press while answering the message box with Ok, and records whether the box
        // opened and what it said.
        const BoxSeen box = AnswerBoxDuring([&] { preview = ok(dialog->btnOk, true); }, QStringLiteral("Ok"));
        EXPECT_TRUE(box.opened);
        EXPECT_EQ(box.message, QLatin1String(c.message));
        EXPECT_EQ(preview, nullptr);
    }
}

TEST_F(CustomerStatementServed, WritesScreenshotsInBothLanguages)
{
    // Builds each screenshot from a fresh screen opened by open(), in both languages.
    SaveScreenshotsInBothLanguages(main, ScreenshotFolder(QStringLiteral(DRAVENOR_SCREENSHOT_DIR)),
                                   QStringLiteral("Rep_407"), [this] { return open(); });
}

} // namespace
