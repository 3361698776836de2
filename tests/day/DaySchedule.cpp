/*
 * Plays the day's three parts, reception, the laboratory's stages and accounts, each as a fixed
 * run of desk steps on one Workstation, and links them through DayHandOver marks. With a folder, a
 * part that has done a step for an order creates an empty file named after the order's received
 * number and the step. The next part polls for that file before it takes the order. Without a
 * folder, both calls return at once, so one desk can play every part in turn.
 */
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

// The user ids that DayStaff::Members gives Tariq and Omar; ApproveOrder takes one of them as the
// approving user.
constexpr int Tariq = 21;
constexpr int Omar = 22;
// Only ends a day whose desk fails, however busy the machine: the whole day's deadline.
constexpr int HandOverPatienceMs = 240000;

// English first, Arabic second, in the same order as the ShownName values in DayNames.
AccountsDesk::ShownName Patient(const DayOrder &order)
{
    return {QString::fromUtf8(order.patientE), QString::fromUtf8(order.patientA)};
}

void logIn(Workstation &desk, const char *name)
{
    desk.logIn(QString::fromLatin1(name), DayStaff::Password);
}

} // namespace

QString DayHandOver::markOf(const DayOrder &order, Step step) const
{
    // For example, received number "5101" and JobOrderClosed give
    // "<folder>/5101.job-order-closed"; the day's received numbers are distinct, so no two marks
    // share a file.
    return QDir(m_folder).filePath(QString::fromLatin1(order.receivedNumber)
                                   + (step == Step::JobOrderClosed ? QStringLiteral(".job-order-closed")
                                                                   : QStringLiteral(".ready-for-delivery")));
}

void DayHandOver::handOn(const DayOrder &order, Step step) const
{
    if (m_folder.isEmpty())
        return;
    // Opening for writing creates the empty file, and its existence alone is the mark; the file
    // closes when mark leaves scope.
    QFile mark(markOf(order, step));
    if (!mark.open(QIODevice::WriteOnly))
        throw std::runtime_error("the order of " + std::string(order.patientE)
                                 + " could not be handed on: " + mark.errorString().toStdString());
}

void DayHandOver::waitFor(const DayOrder &order, Step step) const
{
    if (m_folder.isEmpty())
        return;
    // 240 s for the whole wait, so a slow machine does not end the day; only a desk that never
    // hands on does.
    const QDeadlineTimer deadline(HandOverPatienceMs);
    while (!QFileInfo::exists(markOf(order, step))) {
        if (deadline.hasExpired())
            throw std::runtime_error("the order of " + std::string(order.patientE)
                                     + (step == Step::JobOrderClosed ? " never had its job order closed"
                                                                     : " never became ready for delivery"));
        // qWait keeps processing events, so this desk's own windows stay live while it polls.
        QTest::qWait(50);
    }
}

void ReceiveTheDaysOrders(Workstation &desk, const DayHandOver &handOver)
{
    using namespace DayOrders;
    // Fatima's bridge comes last, which is also the order in which WorkTheDaysStages waits for
    // these marks.
    for (const DayOrder *order : {&Ahmed, &Khalid, &Sara, &Fatima}) {
        ReceiveOrder(desk, *order);
        handOver.handOn(*order, DayHandOver::Step::JobOrderClosed);
    }
}

void WorkTheDaysStages(Workstation &desk, const DayHandOver &handOver)
{
    using namespace DayOrders;
    for (const DayOrder *order : {&Ahmed, &Khalid, &Sara}) {
        handOver.waitFor(*order, DayHandOver::Step::JobOrderClosed);
        ApproveOrder(desk, *order, Omar, QStringLiteral("Job order checked"));
    }
    handOver.waitFor(Fatima, DayHandOver::Step::JobOrderClosed);
    // Fatima is held rather than approved, so she takes no stage and is never handed on to
    // accounts.
    HoldOrder(desk, Fatima);

    logIn(desk, "Omar");
    for (const DayOrder *order : {&Ahmed, &Khalid, &Sara})
        FinishStage(desk, LabStage::Model, *order, QStringLiteral("Model poured"));

    logIn(desk, "Tariq");
    ApproveOrder(desk, Ahmed, Tariq, QStringLiteral("Model fits"));
    // Khalid is denied and never handed on, so accounts only ever waits for Ahmed and Sara.
    DenyOrder(desk, Khalid, QStringLiteral("Impression torn at 36"));
    // Sara is sent back, so her model stage is finished a second time before her approval.
    SendBack(desk, Sara, QStringLiteral("Bubbles in the model, pour again"));
    FinishStage(desk, LabStage::CadCam, Ahmed, QStringLiteral("Crowns milled"));

    logIn(desk, "Omar");
    FinishStage(desk, LabStage::Model, Sara, QStringLiteral("Model poured again"));
    ApproveOrder(desk, Ahmed, Omar, QStringLiteral("Crowns fit"));
    // Omar's approval of the milled crowns is the last one on the zirconia route, so accounts may
    // now deliver Ahmed's order.
    handOver.handOn(Ahmed, DayHandOver::Step::ReadyForDelivery);
    ApproveOrder(desk, Sara, Tariq, QStringLiteral("Model fits"));

    logIn(desk, "Tariq");
    FinishStage(desk, LabStage::Metal, Sara, QStringLiteral("Coping cast"));
    ApproveOrder(desk, Sara, Omar, QStringLiteral("Coping fits"));
    // The coping's approval ends Sara's metal-ceramic route before delivery.
    handOver.handOn(Sara, DayHandOver::Step::ReadyForDelivery);
}

DaysAccounts CloseTheDaysAccounts(Workstation &desk, const QString &folder, const DayHandOver &handOver)
{
    using namespace AccountsDesk;
    const QDir output(folder);
    DaysAccounts day;
    // The deposit needs no order, so it is made before any wait on the laboratory.
    day.deposit = DepositCash(desk, QStringLiteral("500.25"), QStringLiteral("Opening cash"));
    handOver.waitFor(DayOrders::Ahmed, DayHandOver::Step::ReadyForDelivery);
    day.ahmed = DeliverOrder(desk, {Patient(DayOrders::Ahmed), DayNames::Salem, {}, output.filePath("ahmed.pdf"), 45});
    handOver.waitFor(DayOrders::Sara, DayHandOver::Step::ReadyForDelivery);
    day.sara = DeliverOrder(desk, {Patient(DayOrders::Sara), DayNames::Fahad, QStringLiteral("500"),
                                   output.filePath("sara.pdf"), 0});
    // Sara's excess is paid back against the order id that her delivery returned, so this step
    // must follow her delivery.
    day.paidBack = PayBackExcess(desk, day.sara.orderId, 55);
    day.cashBook = CloseCashBook(desk, 60);
    PrintCentreStatement(desk, DayNames::AlNoor, output.filePath("al-noor.pdf"), 65);
    PrintCentreStatement(desk, DayNames::AlShifa, output.filePath("al-shifa.pdf"));
    return day;
}
