#include "platform/db/Connection.h"
#include "tests/day/AccountsDesk.h"
#include "tests/day/DayStaff.h"
#include "tests/day/Laboratory.h"
#include "tests/day/Workstation.h"
#include "tests/platform/report/ReportSamples.h"
#include "tests/support/QtPrinters.h"

#include <QDate>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace AccountsDesk;

const ShownName Ahmed{QStringLiteral("Ahmed Salem"), QStringLiteral("أحمد سالم")};
const ShownName Sara{QStringLiteral("Sara Hamad"), QStringLiteral("سارة حمد")};
const ShownName Salem{QStringLiteral("Salem Alotaibi"), QStringLiteral("سالم العتيبي")};
const ShownName Fahad{QStringLiteral("Fahad Alshehri"), QStringLiteral("فهد الشهري")};
const ShownName AlNoor{QStringLiteral("Al Noor Dental Centre"), QStringLiteral("مركز النور لطب الأسنان")};
const ShownName AlShifa{QStringLiteral("Al Shifa Clinics"), QStringLiteral("عيادات الشفاء")};

int Today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toInt();
}

// The two orders the laboratory hands over for delivery (status 22), as its screens left them:
// received by Reem this morning, due in ten days (no early delivery), through the stages with the
// two technicians' approvals. Ahmed Salem (centre 1): E.max full crowns on 11 and 21, the 21 on a
// titanium base, and a shade test: 500 + 500 + 150 + 50 = 1200. Sara Hamad (centre 2): P.F.M /Ni
// full crowns on 36 and 37: 200 + 200 = 400.
void HandOverFromLaboratory(const DayLaboratory &lab)
{
    db::Connection database(lab.databasePath());
    const int today = Today();
    const int due = QDate::currentDate().addDays(10).toString(QStringLiteral("yyyyMMdd")).toInt();
    database.execute(QStringLiteral(
                         "INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, PrevOrder_StatusId, "
                         "Received_id, Patient_name_a, Patient_name_e, Patient_Phone, Gender_id, Patient_Age, "
                         "Dental_StatusId, Delivery_date, Is_labTest, User_id) VALUES "
                         "(1, 1, 1, 22, 15, 'R-101', 'أحمد سالم', 'Ahmed Salem', '0561112233', 1, 41, 1, ?1, 1, 11), "
                         "(2, 2, 2, 22, 17, 'R-102', 'سارة حمد', 'Sara Hamad', '0564445566', 2, 35, 1, ?1, 0, 11)"),
                     {due});
    database.execute(QStringLiteral(
        "INSERT INTO Work_Order (Order_id, Tooth_id, Material_id, Work_Type, AbutmentType_id, Is_Implant, "
        "CeramicColor_id, PrepareColor_id, ContactPoint_id, CorresRelation_id, SaddleRelation_id, User_id) VALUES "
        "(1, 11, 7, 4, 0, 0, 6, 1, 1, 1, 1, 11), (1, 21, 7, 4, 1, 1, 6, 1, 1, 1, 1, 11), "
        "(2, 36, 3, 4, 0, 0, 3, 2, 2, 1, 2, 11), (2, 37, 3, 4, 0, 0, 3, 2, 2, 1, 2, 11)"));
    database.execute(QStringLiteral("INSERT INTO LabTest_Details (LabTestType_id, Order_id, Test_date, User_id) "
                                    "VALUES (3, 1, ?1, 21)"),
                     {today});
    database.execute(QStringLiteral("INSERT INTO Order_Details (TransType, TransID, Order_id, Trans_time, Trans_date, "
                                    "User_id) VALUES (4, 1, 1, 830, ?1, 11), (4, 2, 2, 845, ?1, 11)"),
                     {today});
    database.execute(QStringLiteral(
                         "INSERT INTO Order_History (TransID, Order_id, Status_id, Trans_time, Trans_date, User_id) "
                         "VALUES (1, 1, 4, 830, ?1, 11), (2, 1, 15, 1100, ?1, 21), (3, 1, 22, 1300, ?1, 22), "
                         "(1, 2, 4, 845, ?1, 11), (2, 2, 17, 1130, ?1, 22), (3, 2, 22, 1330, ?1, 21)"),
                     {today});
}

// Text of the PDF without the direction marks around runs, Arabic letters in their plain forms.
QString Printed(const QString &pdf, int page = 0)
{
    QString text = PdfText(pdf, page).normalized(QString::NormalizationForm_KC);
    text.remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}\\x{200E}\\x{200F}]")));
    return text;
}

// The amounts of each printed line that shows any, sorted, one entry per line: the same in
// either language, whichever way the line runs.
QStringList AmountLines(const QString &text)
{
    static const QRegularExpression amount(QStringLiteral("-?[0-9][0-9,]*\\.[0-9]{2}\\b"));
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QStringList amounts;
        for (const QRegularExpressionMatch &match : amount.globalMatch(line))
            amounts << match.captured();
        amounts.sort();
        if (!amounts.isEmpty())
            lines << amounts.join(QLatin1Char(' '));
    }
    return lines;
}

class AccountsDay : public ::testing::TestWithParam<RemoteTransport>
{
protected:
    static Workstation::Language language()
    {
        return GetParam() == RemoteTransport::Tcp ? Workstation::Language::English : Workstation::Language::Arabic;
    }
    QString output(const char *name) const { return m_output.filePath(QLatin1String(name)); }

    DayLaboratory lab;
    Workstation desk{lab, GetParam(), language()};

private:
    QTemporaryDir m_output;
};

// Huda opens the cash with a deposit, delivers both orders with their costs and takes the
// payments, pays Sara's excess back, closes the day's cash to zero and prints the centres'
// statements; every stored row is as the day's figures, computed by hand, say.
TEST_P(AccountsDay, TheClerkDeliversCollectsPaysBackAndClosesTheDay)
{
    HandOverFromLaboratory(lab);
    desk.logIn(QStringLiteral("Huda"), DayStaff::Password);

    EXPECT_EQ(DepositCash(desk, QStringLiteral("500"), QStringLiteral("Opening cash")), 1);
    const Delivered ahmed = DeliverOrder(desk, {Ahmed, Salem, {}, output("ahmed.pdf"), 45});
    const Delivered sara = DeliverOrder(desk, {Sara, Fahad, QStringLiteral("500"), output("sara.pdf"), 0});
    EXPECT_EQ(ahmed.total, "1200");
    EXPECT_EQ(sara.total, "400");
    EXPECT_EQ(ahmed.collectVoucher, 1);
    EXPECT_EQ(sara.collectVoucher, 2);

    const PaidBack back = PayBackExcess(desk, sara.orderId, 55);
    EXPECT_EQ(back.voucherId, 1);
    EXPECT_EQ(back.amount, "100") << "the voucher offers what was paid beyond the cost";

    const ClosedDay day = CloseCashBook(desk, 60);
    EXPECT_EQ(day.beforeDraw.credits, "2,200") << "500 deposited, 1200 and 500 collected";
    EXPECT_EQ(day.beforeDraw.debits, "100");
    EXPECT_EQ(day.beforeDraw.current, "2,100");
    EXPECT_EQ(day.drawVoucher, 1);
    EXPECT_EQ(day.afterDraw.credits, "2,200");
    EXPECT_EQ(day.afterDraw.debits, "2,200");
    EXPECT_EQ(day.afterDraw.previous, day.beforeDraw.previous);
    EXPECT_EQ(day.afterDraw.current, "") << "the cash book leaves a cash of 0 blank";

    PrintCentreStatement(desk, AlNoor, output("al-noor.pdf"), 65);
    PrintCentreStatement(desk, AlShifa, output("al-shifa.pdf"));

    const QVariantList today{Today()};
    EXPECT_EQ(lab.storedRows(QStringLiteral("SELECT Patient_name_e, Order_StatusId, Total_Cost, Credits FROM Orders "
                                            "ORDER BY Order_id")),
              QStringList({"Ahmed Salem | 25 | 1200 | 1200", "Sara Hamad | 25 | 400 | 400"}));
    EXPECT_EQ(lab.storedRows(QStringLiteral("SELECT Order_id, group_concat(Status_id || ':' || User_id, ',') FROM "
                                            "(SELECT * FROM Order_History WHERE TransID > 3 ORDER BY TransID) GROUP BY "
                                            "Order_id")),
              QStringList({"1 | 25:31", "2 | 25:31"}));
    EXPECT_EQ(lab.storedRows(QStringLiteral("SELECT Order_id, TransType, Driver2_id, User_id, Trans_date = ?1 FROM "
                                            "Order_Details WHERE TransType IN (22, 25) ORDER BY Order_id, TransType"),
                             today),
              QStringList(
                  {"1 | 22 | 1 | 31 | 1", "1 | 25 | 1 | 31 | 1", "2 | 22 | 2 | 31 | 1", "2 | 25 | 2 | 31 | 1"}));
    EXPECT_EQ(lab.storedRows(QStringLiteral("SELECT Voucher_type, Voucher_id, Order_id, Center_id, Credits, Debits, "
                                            "Pay_method, User_id, Deleted, Voucher_date = ?1 FROM Vouchers ORDER BY "
                                            "Voucher_type, Voucher_id"),
                             today),
              QStringList({"0 | 1 | 1 | 1 | 1200 | 0 | 0 | 31 | 0 | 1", "0 | 2 | 2 | 2 | 500 | 0 | 0 | 31 | 0 | 1",
                           "1 | 1 | 2 | 2 | 0 | 100 | 0 | 31 | 0 | 1", "3 | 1 | 0 | 0 | 500 | 0 | 0 | 31 | 0 | 1",
                           "4 | 1 | 0 | 0 | 0 | 2100 | 0 | 31 | 0 | 1"}));
    EXPECT_EQ(lab.storedRows(QStringLiteral("SELECT Order_id, Voucher_id FROM Orders ORDER BY Order_id")),
              QStringList({"1 | 1", "2 | 2"}));
    // Money in is the cash ledger's debit side; the day's cash went out again by the draw.
    EXPECT_EQ(lab.storedRows(QStringLiteral("SELECT Year_id * 100 + Month_id = ?1 / 100, Trans_debits, Trans_credits, "
                                            "End_debits - End_credits FROM Cash_ledger"),
                             today),
              QStringList{"1 | 2200 | 2200 | 0"});
    // The centres' ledgers: what each centre paid (credits) and was paid back (debits).
    EXPECT_EQ(lab.storedRows(QStringLiteral("SELECT Center_id, Trans_debits, Trans_credits FROM Cust_ledger ORDER BY "
                                            "Center_id")),
              QStringList({"1 | 0 | 1200", "2 | 100 | 500"}));

    const QString ahmedPrint = Printed(output("ahmed.pdf"));
    EXPECT_EQ(PdfPageCount(output("ahmed.pdf")), 2) << "the delivery order prints in two copies";
    for (const QString &shown : {Ahmed.in(desk), Salem.in(desk), QStringLiteral("1,150.00"), QStringLiteral("50.00"),
                                 QStringLiteral("1,200.00")})
        EXPECT_TRUE(ahmedPrint.contains(shown)) << shown.toStdString() << " in " << ahmedPrint.toStdString();

    // The statements' lines by their amounts: the opening balance, each delivery (cost, balance),
    // collect (paid, balance) and outlay (paid back, balance), the period's totals, the closing
    // balance, then the delivered orders (dues, paid, cost) and their totals.
    const QString noor = Printed(output("al-noor.pdf"));
    EXPECT_TRUE(noor.contains(AlNoor.in(desk)) && noor.contains(Ahmed.in(desk))) << noor.toStdString();
    EXPECT_EQ(AmountLines(noor), QStringList({"0.00", "1,200.00 1,200.00", "0.00 1,200.00", "1,200.00 1,200.00", "0.00",
                                              "0.00 1,200.00 1,200.00", "0.00 1,200.00 1,200.00"}))
        << noor.toStdString();
    const QString shifa = Printed(output("al-shifa.pdf"));
    EXPECT_TRUE(shifa.contains(AlShifa.in(desk)) && shifa.contains(Sara.in(desk))) << shifa.toStdString();
    EXPECT_EQ(AmountLines(shifa), QStringList({"0.00", "400.00 400.00", "-100.00 500.00", "0.00 100.00",
                                               "500.00 500.00", "0.00", "0.00 400.00 400.00", "0.00 400.00 400.00"}))
        << shifa.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Transports, AccountsDay, ::testing::Values(RemoteTransport::Tcp, RemoteTransport::Http));

} // namespace
