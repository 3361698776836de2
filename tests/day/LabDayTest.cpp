#include "client/orders/lists/OrderListForm.h"
#include "client/orders/lists/OrderListRules.h"
#include "client/orders/reception/New_Order.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "tests/day/AccountsDesk.h"
#include "tests/day/DayBackup.h"
#include "tests/day/DayOrders.h"
#include "tests/day/DaySchedule.h"
#include "tests/day/DayStaff.h"
#include "tests/day/DeskControls.h"
#include "tests/day/Laboratory.h"
#include "tests/day/LaboratoryDesk.h"
#include "tests/day/ReceptionDesk.h"
#include "tests/day/Workstation.h"
#include "tests/platform/report/ReportSamples.h"

#include <QDate>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int Tariq = 21;
constexpr int Omar = 22;

using AccountsDesk::ShownName;
using namespace DayNames;
using AccountsDesk::ClosedDay;

ShownName Patient(const DayOrder &order)
{
    return {QString::fromUtf8(order.patientE), QString::fromUtf8(order.patientA)};
}

int Today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toInt();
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

class LabDay : public ::testing::TestWithParam<RemoteTransport>
{
protected:
    static Workstation::Language language()
    {
        // The day over TCP is shown in English, over HTTP in Arabic: the guide's pictures in
        // both languages come from the same day.
        return GetParam() == RemoteTransport::Tcp ? Workstation::Language::English : Workstation::Language::Arabic;
    }

    void logIn(const char *name) { desk.logIn(QString::fromLatin1(name), DayStaff::Password); }

    // The rows of the order's patient, each query's first value the order's id.
    QStringList ofOrder(const DayOrder &order, const QString &sql) const
    {
        return lab.storedRows(sql, {QString::fromUtf8(order.patientE)});
    }
    QStringList orderRow(const DayOrder &order) const
    {
        return ofOrder(order, QStringLiteral("SELECT Patient_name_a, Center_id, Doctor_id, Order_StatusId, Is_Holded, "
                                             "HoldedType_id, Is_Denied, ToUser_id FROM Orders WHERE Patient_name_e = ?1"));
    }
    QStringList history(const DayOrder &order) const
    {
        return ofOrder(order, QStringLiteral("SELECT H.Status_id, H.User_id, H.Remarks FROM Order_History H JOIN Orders O "
                                             "ON O.Order_id = H.Order_id WHERE O.Patient_name_e = ?1 ORDER BY H.TransID"));
    }
    QStringList teeth(const DayOrder &order) const
    {
        return ofOrder(order, QStringLiteral("SELECT W.Tooth_id, W.Material_id, W.Work_Type, W.Is_DisLocated, "
                                             "W.SaddleRelation_id, W.User_id FROM Work_Order W JOIN Orders O ON "
                                             "O.Order_id = W.Order_id WHERE O.Patient_name_e = ?1 ORDER BY W.Tooth_id"));
    }
    QStringList technicians(const DayOrder &order) const
    {
        return ofOrder(order, QStringLiteral("SELECT T.Lab_id, T.User_id FROM TechHistory T JOIN Orders O ON "
                                             "O.Order_id = T.Order_id WHERE O.Patient_name_e = ?1 ORDER BY T.Lab_id"));
    }
    // The reference data and the staff, which the day reads and never writes.
    QStringList referenceData() const
    {
        QStringList rows;
        for (const char *table : {"Centers", "Doctors", "Materials", "MaterialProcs", "WorkPrices", "LabProcs",
                                  "LabUsers", "GumColors", "secUsers"})
            rows << lab.storedRows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
        return rows;
    }

    // What the accounts' day stored and printed: the delivered orders with their paid totals and
    // delivery steps, the vouchers, the cash and centre ledgers, the delivery print and the
    // centres' statements line by line.
    void checkAccounts(const AccountsDesk::Delivered &ahmed, const AccountsDesk::Delivered &sara) const
    {
        const QVariantList orders{ahmed.orderId, sara.orderId};
        const QVariantList delivered{ahmed.orderId, sara.orderId, Today()};
        EXPECT_EQ(lab.storedRows(QStringLiteral(
                                     "SELECT Patient_name_e, Order_StatusId, Total_Cost, Credits, Voucher_id "
                                     "FROM Orders WHERE Order_id IN (?1, ?2) ORDER BY Order_id = ?2"),
                                 orders),
                  QStringList({"Ahmed Salem | 25 | 1800 | 1800 | 1", "Sara Hamad | 25 | 450 | 450 | 2"}));
        EXPECT_EQ(lab.storedRows(QStringLiteral(
                                     "SELECT Status_id, User_id FROM Order_History WHERE Order_id IN (?1, ?2) "
                                     "AND Status_id = %1 ORDER BY Order_id = ?2")
                                     .arg(OrderStatus::Closed),
                                 orders),
                  QStringList({"25 | 31", "25 | 31"}));
        EXPECT_EQ(lab.storedRows(QStringLiteral(
                                     "SELECT Order_id = ?1, TransType, Driver2_id, User_id, Trans_date = ?3 "
                                     "FROM Order_Details WHERE TransType IN (%1, %2) ORDER BY Order_id = ?2, "
                                     "TransType")
                                     .arg(TransType::DeliveryDriverCalled)
                                     .arg(TransType::Delivered),
                                 delivered),
                  QStringList(
                      {"1 | 22 | 1 | 31 | 1", "1 | 25 | 1 | 31 | 1", "0 | 22 | 2 | 31 | 1", "0 | 25 | 2 | 31 | 1"}));
        EXPECT_EQ(lab.storedRows(QStringLiteral("SELECT Voucher_type, Voucher_id, Order_id = ?1, Center_id, Credits, "
                                                "Debits, Pay_method, User_id, Deleted, Voucher_date = ?3 FROM Vouchers "
                                                "ORDER BY Voucher_type, Voucher_id"),
                                 delivered),
                  QStringList({"0 | 1 | 1 | 1 | 1800 | 0 | 0 | 31 | 0 | 1", "0 | 2 | 0 | 2 | 500 | 0 | 0 | 31 | 0 | 1",
                               "1 | 1 | 0 | 2 | 0 | 50 | 0 | 31 | 0 | 1", "3 | 1 | 0 | 0 | 500.25 | 0 | 0 | 31 | 0 | 1",
                               "4 | 1 | 0 | 0 | 0 | 2750.25 | 0 | 31 | 0 | 1"}));
        // Money in is the cash ledger's debit side; the day's cash went out again by the draw.
        EXPECT_EQ(lab.storedRows(QStringLiteral("SELECT Year_id * 100 + Month_id = ?1 / 100, Trans_debits, "
                                                "Trans_credits, End_debits - End_credits FROM Cash_ledger"),
                                 {Today()}),
                  QStringList{"1 | 2800.25 | 2800.25 | 0"});
        // The centres' ledgers: what each centre paid (credits) and was paid back (debits).
        EXPECT_EQ(lab.storedRows(QStringLiteral("SELECT Center_id, Trans_debits, Trans_credits FROM Cust_ledger ORDER "
                                                "BY Center_id")),
                  QStringList({"1 | 0 | 1800", "2 | 50 | 500"}));

        const QString ahmedPrint = Printed(output("ahmed.pdf"));
        EXPECT_EQ(PdfPageCount(output("ahmed.pdf")), 2) << "the delivery order prints in two copies";
        for (const QString &shown : {Patient(DayOrders::Ahmed).in(desk), Salem.in(desk), QStringLiteral("1,800.00")})
            EXPECT_TRUE(ahmedPrint.contains(shown)) << shown.toStdString() << " in " << ahmedPrint.toStdString();

        // The statements' lines by their amounts: the opening balance, each delivery (cost,
        // balance), collect (paid, balance) and outlay (paid back, balance), the period's totals,
        // the closing balance, then the delivered orders (dues, paid, cost) and their totals.
        const QString noor = Printed(output("al-noor.pdf"));
        EXPECT_TRUE(noor.contains(AlNoor.in(desk)) && noor.contains(Patient(DayOrders::Ahmed).in(desk)))
            << noor.toStdString();
        EXPECT_EQ(AmountLines(noor), QStringList({"0.00", "1,800.00 1,800.00", "0.00 1,800.00", "1,800.00 1,800.00",
                                                  "0.00", "0.00 1,800.00 1,800.00", "0.00 1,800.00 1,800.00"}))
            << noor.toStdString();
        const QString shifa = Printed(output("al-shifa.pdf"));
        EXPECT_TRUE(shifa.contains(AlShifa.in(desk)) && shifa.contains(Patient(DayOrders::Sara).in(desk)))
            << shifa.toStdString();
        EXPECT_EQ(AmountLines(shifa),
                  QStringList({"0.00", "450.00 450.00", "-50.00 500.00", "0.00 50.00", "500.00 500.00", "0.00",
                               "0.00 450.00 450.00", "0.00 450.00 450.00"}))
            << shifa.toStdString();
    }

    QString outputFolder() const { return m_output.path(); }
    QString output(const char *name) const { return m_output.filePath(QLatin1String(name)); }

    DayLaboratory lab;
    Workstation desk{lab, GetParam(), language()};

private:
    QTemporaryDir m_output;
};

// Reem receives four orders from the two centres and writes their work orders tooth by tooth;
// Tariq and Omar work the stages and approve them, holding Fatima's bridge, denying Khalid's
// order and sending Sara's model back once; Huda opens the cash, delivers Ahmed's and Sara's work
// with their costs, collects, pays Sara's excess back, closes the day's cash book and prints the
// centres' statements. Every stored row is as the day's story, computed by hand, says, and is
// so again after the night's backup has been restored over a damaged database.
TEST_P(LabDay, TheLaboratorysDay)
{
    using namespace DayOrders;
    const QStringList reference = referenceData();

    logIn("Reem");
    ReceiveTheDaysOrders(desk);
    logIn("Tariq");
    WorkTheDaysStages(desk);

    // Ahmed and Sara wait for delivery, each with the technician who delivers; Fatima is held at
    // the approval of her job order; Khalid is denied.
    EXPECT_EQ(orderRow(Ahmed), QStringList{"أحمد سالم | 1 | 1 | 22 | 0 | 0 | 0 | 22"});
    EXPECT_EQ(orderRow(Fatima), QStringList{"فاطمة ناصر | 1 | 1 | 5 | 1 | 1 | 0 | 0"});
    EXPECT_EQ(orderRow(Khalid), QStringList{"خالد عمر | 2 | 2 | 23 | 0 | 0 | 1 | 22"});
    EXPECT_EQ(orderRow(Sara), QStringList{"سارة حمد | 2 | 2 | 22 | 0 | 0 | 0 | 22"});
    EXPECT_EQ(lab.stored("SELECT DeniedReason FROM Orders WHERE Patient_name_e = 'Khalid Omar'").toString(),
              "Impression torn at 36");

    EXPECT_EQ(teeth(Ahmed), QStringList({"11 | 20 | 4 | 0 | 0 | 11", "21 | 20 | 4 | 0 | 0 | 11"}));
    EXPECT_EQ(teeth(Fatima),
              QStringList({"14 | 21 | 4 | 0 | 0 | 11", "15 | 21 | 4 | 1 | 2 | 11", "16 | 21 | 4 | 0 | 0 | 11"}));
    EXPECT_EQ(teeth(Khalid), QStringList{"36 | 21 | 4 | 0 | 0 | 11"});
    EXPECT_EQ(teeth(Sara), QStringList{"46 | 21 | 4 | 0 | 0 | 11"});

    // Received at the laboratory by Reem, the job order's step once however many teeth were
    // written, then each stage and each approval by whoever did it with the message written.
    EXPECT_EQ(history(Ahmed),
              QStringList({"3 | 11 | ", "5 | 11 | ", "6 | 21 | Job order checked", "7 | 22 | Model poured",
                           "8 | 21 | Model fits", "9 | 21 | Crowns milled", "22 | 22 | Crowns fit"}));
    EXPECT_EQ(history(Fatima), QStringList({"3 | 11 | ", "5 | 11 | "}));
    EXPECT_EQ(history(Khalid), QStringList({"3 | 11 | ", "5 | 11 | ", "6 | 21 | Job order checked",
                                            "7 | 22 | Model poured", "23 | 21 | Impression torn at 36"}));
    EXPECT_EQ(history(Sara),
              QStringList({"3 | 11 | ", "5 | 11 | ", "6 | 21 | Job order checked", "7 | 22 | Model poured",
                           "6 | 21 | Bubbles in the model, pour again", "7 | 22 | Model poured again",
                           "12 | 22 | Model fits", "13 | 21 | Coping cast", "22 | 21 | Coping fits"}));

    // The technician each approval handed the order to, by laboratory section.
    EXPECT_EQ(technicians(Ahmed), QStringList({"1 | 22", "2 | 21", "10 | 22"}));
    EXPECT_EQ(technicians(Fatima), QStringList());
    EXPECT_EQ(technicians(Khalid), QStringList{"1 | 22"});
    EXPECT_EQ(technicians(Sara), QStringList({"1 | 22", "4 | 21", "10 | 22"}));

    // Each order registered and received at the laboratory by Reem, without a driver; nothing
    // else written.
    EXPECT_EQ(lab.storedRows("SELECT TransType, Driver_id, User_id, count(*) FROM Order_Details GROUP BY TransType, "
                             "Driver_id, User_id"),
              QStringList({"1 | 0 | 11 | 4", "3 | 0 | 11 | 4"}));
    EXPECT_EQ(lab.stored("SELECT count(*) FROM Orders").toInt(), 4);
    EXPECT_EQ(lab.stored("SELECT count(*) FROM Work_Order").toInt(), 7);
    EXPECT_EQ(lab.stored("SELECT count(*) FROM LabTest_Details").toInt(), 0);
    EXPECT_EQ(referenceData(), reference);

    logIn("Huda");
    const DaysAccounts day = CloseTheDaysAccounts(desk, outputFolder());
    EXPECT_EQ(day.deposit, 1);
    EXPECT_EQ(day.ahmed.total, "1,800.00") << "two zirconia crowns at 900";
    EXPECT_EQ(day.sara.total, "450.00") << "one metal-ceramic crown";
    EXPECT_EQ(day.ahmed.collectVoucher, 1);
    EXPECT_EQ(day.sara.collectVoucher, 2);
    EXPECT_EQ(day.paidBack.voucherId, 1);
    EXPECT_EQ(day.paidBack.amount, "50.00") << "the voucher offers what was paid beyond the cost";
    const ClosedDay &cash = day.cashBook;
    EXPECT_EQ(cash.beforeDraw.credits, "2,800.25") << "500.25 deposited, 1800 and 500 collected";
    EXPECT_EQ(cash.beforeDraw.debits, "50.00");
    EXPECT_EQ(cash.beforeDraw.current, "2,750.25");
    EXPECT_EQ(cash.drawVoucher, 1);
    EXPECT_EQ(cash.afterDraw.credits, "2,800.25") << "the draw of the cash as shown took its fraction too";
    EXPECT_EQ(cash.afterDraw.debits, "2,800.25");
    EXPECT_EQ(cash.afterDraw.previous, cash.beforeDraw.previous);
    EXPECT_EQ(cash.afterDraw.current, "") << "the cash book leaves a cash of 0 blank";
    checkAccounts(day.ahmed, day.sara);

    // The night's backup, a damaged database the next morning, the restore: every row is back.
    desk.closeScreens();
    BackUpAndRestoreTheDay(lab, &desk);
    logIn("Huda");
    checkAccounts(day.ahmed, day.sara);
}

// Beside the day: Reem receives an acrylic crown and a metal-ceramic crown of the seeded
// materials, whose routes end in the ceramist 2 department, which no list shows. Tariq works each
// stage from its list and approves it on at Quality Control; the approval after each order's last
// stage names delivery as the next step, and Huda finds both orders in Delivery Orders.
TEST_P(LabDay, SeededRoutesEndInTheDeliveryList)
{
    using namespace DayOrders;
    desk.takePicturesOnly({QStringLiteral("29-approval-to-delivery")});
    logIn("Reem");
    ReceiveOrder(desk, Nora);
    ReceiveOrder(desk, Yousef);

    logIn("Tariq");
    const QString done = QStringLiteral("Stage checked");
    for (const DayOrder *order : {&Nora, &Yousef}) {
        ApproveOrder(desk, *order, Tariq, QStringLiteral("Job order checked"));
        FinishStage(desk, LabStage::Model, *order, QStringLiteral("Model poured"));
        ApproveOrder(desk, *order, Tariq, done);
        FinishStage(desk, LabStage::Wax, *order, QStringLiteral("Waxed up"));
    }
    ApproveOrder(desk, Nora, Tariq, done);
    ApproveOrder(desk, Yousef, Tariq, done);
    FinishStage(desk, LabStage::Metal, Yousef, QStringLiteral("Coping cast"));
    ApproveOrder(desk, Yousef, Tariq, done);
    FinishStage(desk, LabStage::Ceramic1, Yousef, QStringLiteral("Porcelain built up"));
    ApproveOrder(desk, Yousef, Tariq, done, QStringLiteral("29-approval-to-delivery"));

    // Each order's steps, by status: received, its job order, then each stage and its approval.
    const QString steps = QStringLiteral("SELECT group_concat(Status_id, ' ') FROM (SELECT H.Status_id FROM "
                                         "Order_History H JOIN Orders O ON O.Order_id = H.Order_id WHERE "
                                         "O.Patient_name_e = ?1 ORDER BY H.TransID)");
    EXPECT_EQ(ofOrder(Nora, steps), QStringList{"3 5 6 7 10 11 22"});
    EXPECT_EQ(ofOrder(Yousef, steps), QStringList{"3 5 6 7 10 11 12 13 16 17 22"});
    EXPECT_EQ(orderRow(Nora), QStringList{"نورة صالح | 1 | 1 | 22 | 0 | 0 | 0 | 21"});
    EXPECT_EQ(orderRow(Yousef), QStringList{"يوسف علي | 2 | 2 | 22 | 0 | 0 | 0 | 21"});
    EXPECT_EQ(technicians(Nora), QStringList({"1 | 21", "3 | 21", "10 | 21"}));
    EXPECT_EQ(technicians(Yousef), QStringList({"1 | 21", "3 | 21", "4 | 21", "8 | 21", "10 | 21"}));

    logIn("Huda");
    desk.click(QStringLiteral("btnDeliveryOrders"));
    auto *list = desk.screen<TOrderListForm>(DeliveryOrdersListDesign().formName);
    ASSERT_NE(list, nullptr);
    for (const DayOrder *order : {&Nora, &Yousef})
        EXPECT_TRUE(ListedRow(list, order->patient(language())).isValid()) << order->patientE;
}

// A box that a step did not expect (here the refusal of a save without a centre) fails the step
// with the box's text, and nothing is stored.
TEST_P(LabDay, AStepFailsWithTheTextOfABoxItDidNotExpect)
{
    logIn("Reem");
    desk.click(QStringLiteral("btnNewOrder"));
    QWidget *reception = desk.screen<TNewOrder>();
    ASSERT_NE(reception, nullptr);
    const QString refusal = language() == Workstation::Language::Arabic ? QStringLiteral("برجاء إدخال اسم المركز.")
                                                                         : QStringLiteral("Please, choose the center name.");
    try {
        Press(reception, QStringLiteral("btnSave"));
        ADD_FAILURE() << "the refusal passed unnoticed";
    } catch (const std::runtime_error &failure) {
        EXPECT_TRUE(QString::fromUtf8(failure.what()).endsWith(refusal)) << failure.what();
    }
    EXPECT_EQ(lab.stored("SELECT count(*) FROM Orders").toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Transports, LabDay, ::testing::Values(RemoteTransport::Tcp, RemoteTransport::Http));

} // namespace
