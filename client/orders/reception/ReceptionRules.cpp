/*
 * Turns the reception screen's choices and stamped steps into refusals, saved values and enabled
 * controls, without widgets. ReceptionRefusal checks a button press against the Reception rules.
 * ReceptionValuesOf gathers the order's columns and the steps to write; SaveReception hands them
 * to a ReceptionWriter and marks the order stored when the writer answers a nonzero id.
 * ReceptionStateOnOpen derives what a reopened order allows from its status and steps. The
 * remaining functions build the queries and lookups that fill the screen's lists.
 */
#include "client/orders/reception/ReceptionRules.h"

#include "client/core/ListSql.h"
#include "client/core/ScreenLookups.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "foundation/vocabulary/ScreenKeys.h"

namespace {

QString n(int value)
{
    return QString::number(value);
}

// The step that the button records; 0 for Save.
int StepOf(ReceptionButton button)
{
    switch (button) {
    case ReceptionButton::DriverCalled:
        return TransType::DriverCalled;
    case ReceptionButton::LabReceived:
        return TransType::ReceivedInLab;
    case ReceptionButton::OrderReceived:
        return TransType::ReceivedFromDriver;
    case ReceptionButton::Save:
        break;
    }
    return 0;
}

} // namespace

const ReceptionDesign &NewOrderDesign()
{
    // Members left unnamed keep ReceptionDesign's default values, so the return design sets only
    // its names, key and returnOrder.
    static const ReceptionDesign design{.formName = QStringLiteral("NewOrder"),
                                        .screenKey = ScreenKeys::New_Order,
                                        .captionA = QStringLiteral("طلب جديد"),
                                        .captionE = QStringLiteral("New Order"),
                                        .returnOrder = false,
                                        .labReceivedRow = true,
                                        .driverCallSaves = true,
                                        .linksCenterAndDoctor = true,
                                        .digitsOnlyReceivedNumber = true,
                                        .handsOnToPatientWork = true};
    return design;
}

const ReceptionDesign &ReturnOrderDesign()
{
    static const ReceptionDesign design{.formName = QStringLiteral("ReturnNewOrder"),
                                        .screenKey = ScreenKeys::ReturnNew_Order,
                                        .captionA = QStringLiteral("طلب استعادة"),
                                        .captionE = QStringLiteral("Return Order"),
                                        .returnOrder = true};
    return design;
}

int ReceptionRefusal(const ReceptionDesign &design, ReceptionButton button, const ReceptionChoice &choice)
{
    // The rules see only whether each party is present: an id of 0 counts as not chosen, and a
    // received number of only spaces counts as empty.
    const Reception::Choice chosen{.returnOrder = design.returnOrder,
                                   .centre = choice.centerId != 0,
                                   .driver = choice.driverId != 0,
                                   .receivedNumber = !choice.receivedId.trimmed().isEmpty()};
    // The first nonzero refusal wins, in this order: the step's own rule, then the save rule, then
    // the return type. The user therefore meets one message at a time.
    if (const int refusal = Reception::StepRefusal(StepOf(button), chosen))
        return refusal;
    if (const int refusal = Reception::SaveRefusal(chosen))
        return refusal;
    // The return type is required only on the return design.
    return design.returnOrder && choice.returnTypeId == 0 ? ReturnTypeMessage : 0;
}

int NewDoctorRefusal(int centerId)
{
    return centerId == 0 ? Reception::CenterNameMessage : 0;
}

ReceptionValues ReceptionValuesOf(const ReceptionDesign &design, const ReceptionOrder &order,
                                  const ReceptionChoice &choice)
{
    ReceptionValues values;
    // An order not yet stored is sent with id 0 and its Registered step first; a stored order
    // keeps its number and its registration is not written again.
    values.orderId = order.stored ? order.orderId : 0;
    values.returnOrder = design.returnOrder;
    values.choice = choice;
    // The received number is sent cut and, when empty, as one space.
    values.choice.receivedId = ReceivedNumberText(choice.receivedId);
    if (!order.stored)
        values.steps.append({TransType::Registered, order.registered});
    // Only steps marked on this order are appended, always in the order driver call, lab receipt,
    // receipt from the driver.
    if (order.marks.driverCalled)
        values.steps.append({TransType::DriverCalled, order.called});
    if (order.marks.labReceived)
        values.steps.append({TransType::ReceivedInLab, order.labReceived});
    if (order.marks.orderReceived)
        values.steps.append({TransType::ReceivedFromDriver, order.received});
    return values;
}

ReceptionWriter::~ReceptionWriter() = default;

bool SaveReception(const ReceptionDesign &design, ReceptionOrder &order, const ReceptionChoice &choice,
                   ReceptionWriter &writer)
{
    const int orderId = writer.Save(ReceptionValuesOf(design, order, choice));
    // On 0 the order stays unstored, so the next save again sends id 0 with a Registered step.
    if (orderId == 0)
        return false;
    order.orderId = orderId;
    order.stored = true;
    return true;
}

ReceptionOpenState ReceptionStateOnOpen(const ReceptionDesign &design, int status, bool lockingStep,
                                        bool driverCallStamped)
{
    ReceptionOpenState state;
    const bool atReception = OrderStatus::IsAtReception(status);
    // Example: a new-order design at a reception status not yet received, with the driver call
    // stamped, enables steps and Save but not Driver Called. A return order with a locking step
    // gets no steps and a locked centre.
    state.stepsEnabled = atReception && !OrderStatus::IsReceived(status) && !(design.returnOrder && lockingStep);
    state.saveEnabled = atReception;
    state.driverCalledEnabled = state.stepsEnabled && !driverCallStamped;
    state.patientWorkOrderShown = design.handsOnToPatientWork && OrderStatus::IsReceived(status);
    state.detailsLocked = lockingStep;
    state.centerLocked = lockingStep && design.returnOrder;
    return state;
}

QString ReceivedNumberText(const QString &typed)
{
    // Keeps at most ReceivedNumberLength characters; an empty number becomes a single space.
    const QString number = typed.left(Reception::ReceivedNumberLength);
    return number.isEmpty() ? QStringLiteral(" ") : number;
}

QString ExistingOrderSql(const ReceptionDesign &design, int orderId)
{
    // ReturnType_id is selected only for the return design, so User_id's position depends on the
    // design.
    return QStringLiteral("Select Order_id, Center_id, Doctor_id, Received_id, Order_StatusId")
           + (design.returnOrder ? QStringLiteral(", ReturnType_id") : QString())
           + QStringLiteral(", User_id From Orders Where (Order_id = ") + n(orderId) + QStringLiteral(")");
}

QString OrderRowCriteria(int orderId)
{
    return QStringLiteral("(Order_id = ") + n(orderId) + QStringLiteral(")");
}

QString LockingStepsCriteria(int orderId)
{
    // Example for order 7: "(Order_id = 7) And (TransType In (…))", with the codes of
    // TransType::ReceivedSteps.
    return OrderRowCriteria(orderId) + QStringLiteral(" And (TransType In (") + SqlCodeList(TransType::ReceivedSteps)
           + QStringLiteral("))");
}

QString OrderDriverCriteria(int orderId)
{
    // Skips rows without a driver, so steps stamped with no driver are not taken as the order's
    // driver.
    return OrderRowCriteria(orderId) + QStringLiteral(" And (Driver_id <> 0)");
}

int NextOrderNumber(ScreenLookups &lookups)
{
    // Empty criteria ask for the next id over the whole Orders table.
    return lookups.GetNextID(QStringLiteral("Orders"), QStringLiteral("Order_id"), {}).toInt();
}

int OrderDriverOf(ScreenLookups &lookups, int orderId)
{
    return lookups.DLookup(QStringLiteral("Order_details"), QStringLiteral("Driver_id"), OrderDriverCriteria(orderId))
        .toInt();
}

bool HasLockingStep(ScreenLookups &lookups, int orderId)
{
    // Any one row of a locking step is enough.
    return lookups.DCount(QStringLiteral("Order_details"), LockingStepsCriteria(orderId)) > 0;
}

QString CentersListSql()
{
    return QStringLiteral("Select Center_id, Name_a, Name_e From Centers Order By Center_id");
}

QString AllDoctorsSql()
{
    return QStringLiteral("Select Doctor_id, Name_a, Name_e From Doctors Order By Doctor_id");
}

QString CenterDoctorsSql(int centerId)
{
    // Narrows the doctor list to one centre once a centre is chosen.
    return QStringLiteral("Select Doctor_id, Name_a, Name_e From Doctors Where Center_id = ") + n(centerId)
           + QStringLiteral(" Order By Doctor_id");
}

QString DoctorCenterSql(int doctorId)
{
    // Answers the single centre of one doctor, through the doctor's Center_id.
    return QStringLiteral("Select C.Center_id as Center_id, C.Name_a as Name_a, C.Name_e as Name_e From Centers C"
                          " Join Doctors D On D.Center_id = C.Center_id Where D.Doctor_id = ")
           + n(doctorId);
}

QString DriversListSql()
{
    return QStringLiteral("Select Driver_id, Name_a, Name_e From Drivers Order By Driver_id");
}

QString ReturnTypesSql()
{
    return QStringLiteral("Select ReturnType_id, Name_a, Name_e From ReturnTypes Order By ReturnType_id");
}
