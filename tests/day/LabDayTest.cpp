#include "client/orders/New_Order.h"
#include "tests/day/DayOrders.h"
#include "tests/day/DayStaff.h"
#include "tests/day/DeskControls.h"
#include "tests/day/LaboratoryDesk.h"
#include "tests/day/Laboratory.h"
#include "tests/day/ReceptionDesk.h"
#include "tests/day/Workstation.h"

#include <gtest/gtest.h>

namespace {

constexpr int Tariq = 21;
constexpr int Omar = 22;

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

    DayLaboratory lab;
    Workstation desk{lab, GetParam(), language()};
};

TEST_P(LabDay, TheOrdersOfTheDayGoFromReceptionToDelivery)
{
    using namespace DayOrders;
    const QStringList reference = referenceData();

    logIn("Reem");
    for (const DayOrder *order : {&Ahmed, &Khalid, &Sara, &Fatima})
        ReceiveOrder(desk, *order);

    logIn("Tariq");
    ApproveOrder(desk, Ahmed, Omar, QStringLiteral("Job order checked"));
    ApproveOrder(desk, Khalid, Omar, QStringLiteral("Job order checked"));
    ApproveOrder(desk, Sara, Omar, QStringLiteral("Job order checked"));
    HoldOrder(desk, Fatima);

    logIn("Omar");
    for (const DayOrder *order : {&Ahmed, &Khalid, &Sara})
        FinishStage(desk, LabStage::Model, *order, QStringLiteral("Model poured"));

    logIn("Tariq");
    ApproveOrder(desk, Ahmed, Tariq, QStringLiteral("Model fits"));
    DenyOrder(desk, Khalid, QStringLiteral("Impression torn at 36"));
    SendBack(desk, Sara, QStringLiteral("Bubbles in the model, pour again"));
    FinishStage(desk, LabStage::CadCam, Ahmed, QStringLiteral("Crowns milled"));

    logIn("Omar");
    FinishStage(desk, LabStage::Model, Sara, QStringLiteral("Model poured again"));
    ApproveOrder(desk, Ahmed, Omar, QStringLiteral("Crowns fit"));
    ApproveOrder(desk, Sara, Tariq, QStringLiteral("Model fits"));

    logIn("Tariq");
    FinishStage(desk, LabStage::Metal, Sara, QStringLiteral("Coping cast"));
    ApproveOrder(desk, Sara, Omar, QStringLiteral("Coping fits"));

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

    // Received at the laboratory by Reem, one job-order step per written tooth, then each stage
    // and each approval by whoever did it with the message written.
    EXPECT_EQ(history(Ahmed), QStringList({"3 | 11 | ", "5 | 11 | ", "5 | 11 | ", "6 | 21 | Job order checked",
                                           "7 | 22 | Model poured", "8 | 21 | Model fits", "9 | 21 | Crowns milled",
                                           "22 | 22 | Crowns fit"}));
    EXPECT_EQ(history(Fatima), QStringList({"3 | 11 | ", "5 | 11 | ", "5 | 11 | ", "5 | 11 | "}));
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
