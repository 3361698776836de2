#include "tests/day/DaySchedule.h"

#include "tests/day/DayOrders.h"
#include "tests/day/DayStaff.h"
#include "tests/day/LaboratoryDesk.h"
#include "tests/day/ReceptionDesk.h"
#include "tests/day/Workstation.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <stdexcept>
#include <string>

namespace {

constexpr int Tariq = 21;
constexpr int Omar = 22;
// Only ends a day whose reception fails, however busy the machine: the whole day's deadline.
constexpr int HandOverPatienceMs = 240000;

AccountsDesk::ShownName Patient(const DayOrder &order)
{
    return {QString::fromUtf8(order.patientE), QString::fromUtf8(order.patientA)};
}

void logIn(Workstation &desk, const char *name)
{
    desk.logIn(QString::fromLatin1(name), DayStaff::Password);
}

} // namespace

QString JobOrderHandOver::markOf(const DayOrder &order) const
{
    return QDir(m_folder).filePath(QString::fromLatin1(order.receivedNumber));
}

void JobOrderHandOver::handOn(const DayOrder &order) const
{
    if (m_folder.isEmpty())
        return;
    QFile mark(markOf(order));
    if (!mark.open(QIODevice::WriteOnly))
        throw std::runtime_error("the job order of " + std::string(order.patientE)
                                 + " could not be handed on: " + mark.errorString().toStdString());
}

void JobOrderHandOver::waitFor(const DayOrder &order) const
{
    if (m_folder.isEmpty())
        return;
    const QDeadlineTimer deadline(HandOverPatienceMs);
    while (!QFileInfo::exists(markOf(order))) {
        if (deadline.hasExpired())
            throw std::runtime_error("reception never closed the job order of " + std::string(order.patientE));
        QTest::qWait(50);
    }
}

void ReceiveTheDaysOrders(Workstation &desk, const JobOrderHandOver &handOver)
{
    using namespace DayOrders;
    for (const DayOrder *order : {&Ahmed, &Khalid, &Sara, &Fatima}) {
        ReceiveOrder(desk, *order);
        handOver.handOn(*order);
    }
}

void WorkTheDaysStages(Workstation &desk, const JobOrderHandOver &handOver)
{
    using namespace DayOrders;
    for (const DayOrder *order : {&Ahmed, &Khalid, &Sara}) {
        handOver.waitFor(*order);
        ApproveOrder(desk, *order, Omar, QStringLiteral("Job order checked"));
    }
    handOver.waitFor(Fatima);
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
