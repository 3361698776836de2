/*
 * Carries an order through the reception desk. ReceiveOrder first registers the order on New Order
 * with its centre, doctor and received number and presses Lab Received. It then fills the patient
 * work order, which must already be open, and saves it. Last, it writes every tooth on the job
 * order, closes it, and photographs and closes the order label that appears. Each step finds the
 * screen the previous one opened through Opened, so the three must run in this order.
 */
#include "tests/day/ReceptionDesk.h"

#include "client/orders/reception/New_Order.h"
#include "client/orders/workorders/PatientWork_Order.h"
#include "client/orders/workorders/PrepareWork_Order.h"
#include "tests/client/core/DatePickerScript.h"
#include "tests/day/DeskControls.h"

#include <QApplication>
#include <QDate>

namespace {

// The reference rows of laboratory.sql and of the seeded lists that every tooth takes.
constexpr int ShadeA2 = 6;
constexpr int DieShade = 1;
constexpr int TouchingOpposite = 1;
constexpr int ContactPoint = 1;
constexpr int GumColour = 1;
constexpr int Shoulder360 = 2;
constexpr int PointContactSaddle = 2;
// The delivery date is set this many days after today.
constexpr int DaysToDelivery = 7;

// Fails the desk with the given name when the expected screen is not the one open, so a later step
// never acts on a null screen.
template <class Screen>
Screen *Opened(Workstation &desk, const char *what)
{
    Screen *screen = desk.screen<Screen>();
    if (!screen)
        DeskFailure(QStringLiteral("%1 did not open").arg(QLatin1String(what)));
    return screen;
}

void RegisterAtReception(Workstation &desk, const DayOrder &order)
{
    desk.click(QStringLiteral("btnNewOrder"));
    auto *reception = Opened<TNewOrder>(desk, "New Order");
    Choose(reception, QStringLiteral("xCenter_id"), order.centre);
    Choose(reception, QStringLiteral("xDoctor_id"), order.doctor);
    Type(reception, QStringLiteral("xReceivedID"), QString::fromLatin1(order.receivedNumber));
    desk.shoot(QStringLiteral("10-new-order"));
    // Brought by the centre to the laboratory: received without a driver.
    Press(reception, QStringLiteral("btnLabReceived"));
}

void WritePatient(Workstation &desk, const DayOrder &order)
{
    auto *patient = Opened<TPatientWorkOrder>(desk, "The patient work order");
    Type(patient, QStringLiteral("xPatientNameA"), QString::fromUtf8(order.patientA));
    Type(patient, QStringLiteral("xPatientNameE"), QString::fromUtf8(order.patientE));
    Type(patient, QStringLiteral("xPatientPhone"), QString::fromLatin1(order.phone));
    Type(patient, QStringLiteral("xPatientAge"), QString::number(order.age));
    Choose(patient, QStringLiteral("xGender_id"), order.gender);
    // A delivery in month 3 on day 9 is passed as year × 10000 + 309, the yyyymmdd number that
    // TypeDate receives, inside the date button's dialog.
    const QDate delivery = QDate::currentDate().addDays(DaysToDelivery);
    Press(patient, QStringLiteral("btnDeliveryDate"),
          {BoxAnswer::dialog(TypeDate(delivery.year() * 10000 + delivery.month() * 100 + delivery.day()))});
    desk.shoot(QStringLiteral("11-patient-work-order"));
    Press(patient, QStringLiteral("btnSave"));
}

void WriteTooth(QWidget *screen, const DayTooth &tooth)
{
    // Clicking the tooth first selects it, so the choices below are saved against that tooth.
    ClickTooth(screen, tooth.tooth);
    // A pontic is ticked as dislocated and takes a saddle relation instead of the die shade,
    // contact point and shoulder that a prepared tooth takes.
    if (tooth.pontic) {
        Tick(screen, QStringLiteral("cbDislocated"));
        Choose(screen, QStringLiteral("xSaddleRelation_id"), PointContactSaddle);
    } else {
        Choose(screen, QStringLiteral("xPrepareColorID"), DieShade);
        Choose(screen, QStringLiteral("xContactPointID"), ContactPoint);
        Choose(screen, QStringLiteral("xCeramicSh"), Shoulder360);
    }
    Choose(screen, QStringLiteral("xCeramicColorID"), ShadeA2);
    Choose(screen, QStringLiteral("xCorresrelationID"), TouchingOpposite);
    Choose(screen, QStringLiteral("xGumColor"), GumColour);
    // The material narrows the work types to those priced for it.
    Choose(screen, QStringLiteral("xMaterial_id"), tooth.material);
    Choose(screen, QStringLiteral("xWork_Type"), DayData::FullCrown);
    // Saving asks for confirmation, which is answered yes.
    Press(screen, QStringLiteral("btnSave"), {BoxAnswer::yes()});
}

QWidget *OpenLabel(Workstation &desk)
{
    // The label is looked for first among top-level windows and then among the desk window's
    // children, because it may open as either.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("OrderLabelPreview") && window->isVisible())
            return window;
    }
    for (auto *window : desk.window().findChildren<QWidget *>(QStringLiteral("OrderLabelPreview"))) {
        if (window->isVisible())
            return window;
    }
    // Neither search found a visible label, so the desk fails here.
    DeskFailure(QStringLiteral("closing the job order showed no order label"));
}

void WriteJobOrder(Workstation &desk, const DayOrder &order)
{
    auto *job = Opened<TPrepareWorkOrder>(desk, "The job order");
    // Every tooth of the order is written and saved one by one before the picture of the whole job
    // order is taken.
    for (const DayTooth &tooth : order.teeth)
        WriteTooth(job, tooth);
    desk.shoot(QStringLiteral("12-job-order"));
    // Closing shows the order's barcode label, which goes with the impression into the lab.
    Press(job, QStringLiteral("btnClose"));
    QWidget *label = OpenLabel(desk);
    desk.shootDialog(QStringLiteral("13-order-label"), label);
    label->close();
    // Pending events are handled so that the closed label is gone before the next step looks for
    // screens.
    QApplication::processEvents();
}

} // namespace

void ReceiveOrder(Workstation &desk, const DayOrder &order)
{
    RegisterAtReception(desk, order);
    WritePatient(desk, order);
    WriteJobOrder(desk, order);
}
