#include "tests/day/DaySchedule.h"

#include "tests/day/DayOrders.h"
#include "tests/day/DayStaff.h"
#include "tests/day/LaboratoryDesk.h"
#include "tests/day/ReceptionDesk.h"
#include "tests/day/Workstation.h"

#include <QDir>

namespace {

constexpr int Tariq = 21;
constexpr int Omar = 22;

AccountsDesk::ShownName Patient(const DayOrder &order)
{
    return {QString::fromUtf8(order.patientE), QString::fromUtf8(order.patientA)};
}

void logIn(Workstation &desk, const char *name)
{
    desk.logIn(QString::fromLatin1(name), DayStaff::Password);
}

} // namespace

void ReceiveTheDaysOrders(Workstation &desk)
{
    using namespace DayOrders;
    for (const DayOrder *order : {&Ahmed, &Khalid, &Sara, &Fatima})
        ReceiveOrder(desk, *order);
}

void WorkTheDaysStages(Workstation &desk)
{
    using namespace DayOrders;
    ApproveOrder(desk, Ahmed, Omar, QStringLiteral("Job order checked"));
    ApproveOrder(desk, Khalid, Omar, QStringLiteral("Job order checked"));
    ApproveOrder(desk, Sara, Omar, QStringLiteral("Job order checked"));
    HoldOrder(desk, Fatima);

    logIn(desk, "Omar");
    for (const DayOrder *order : {&Ahmed, &Khalid, &Sara})
        FinishStage(desk, LabStage::Model, *order, QStringLiteral("Model poured"));

    logIn(desk, "Tariq");
    ApproveOrder(desk, Ahmed, Tariq, QStringLiteral("Model fits"));
    DenyOrder(desk, Khalid, QStringLiteral("Impression torn at 36"));
    SendBack(desk, Sara, QStringLiteral("Bubbles in the model, pour again"));
    FinishStage(desk, LabStage::CadCam, Ahmed, QStringLiteral("Crowns milled"));

    logIn(desk, "Omar");
    FinishStage(desk, LabStage::Model, Sara, QStringLiteral("Model poured again"));
    ApproveOrder(desk, Ahmed, Omar, QStringLiteral("Crowns fit"));
    ApproveOrder(desk, Sara, Tariq, QStringLiteral("Model fits"));

    logIn(desk, "Tariq");
    FinishStage(desk, LabStage::Metal, Sara, QStringLiteral("Coping cast"));
    ApproveOrder(desk, Sara, Omar, QStringLiteral("Coping fits"));
}

DaysAccounts CloseTheDaysAccounts(Workstation &desk, const QString &folder)
{
    using namespace AccountsDesk;
    const QDir output(folder);
    DaysAccounts day;
    day.deposit = DepositCash(desk, QStringLiteral("500.25"), QStringLiteral("Opening cash"));
    day.ahmed = DeliverOrder(desk, {Patient(DayOrders::Ahmed), DayNames::Salem, {}, output.filePath("ahmed.pdf"), 45});
    day.sara = DeliverOrder(desk, {Patient(DayOrders::Sara), DayNames::Fahad, QStringLiteral("500"),
                                   output.filePath("sara.pdf"), 0});
    day.paidBack = PayBackExcess(desk, day.sara.orderId, 55);
    day.cashBook = CloseCashBook(desk, 60);
    PrintCentreStatement(desk, DayNames::AlNoor, output.filePath("al-noor.pdf"), 65);
    PrintCentreStatement(desk, DayNames::AlShifa, output.filePath("al-shifa.pdf"));
    return day;
}
