#include "client/orders/reception/ReceptionRules.h"

#include "client/core/OrderStatus.h"
#include "client/core/ScreenLookups.h"
#include "foundation/utils/SqlText.h"

namespace {

QString n(int value)
{
    return QString::number(value);
}

bool IsReceived(int status)
{
    return status == OrderStatus::InLab || status == OrderStatus::Received;
}

int NewOrderRefusal(ReceptionButton button, const ReceptionChoice &choice)
{
    const bool noNumber = choice.receivedId.trimmed().isEmpty();
    switch (button) {
    case ReceptionButton::DriverCalled:
        if (choice.driverId == 0)
            return DriverNameMessage;
        break;
    case ReceptionButton::OrderReceived:
        if (choice.driverId == 0)
            return DriverNameMessage;
        if (noNumber)
            return ReceivedNumberMessage;
        break;
    case ReceptionButton::LabReceived:
        if (choice.driverId != 0)
            return DriverWithLabMessage;
        if (noNumber)
            return ReceivedNumberMessage;
        break;
    case ReceptionButton::Save:
        break;
    }
    return choice.centerId == 0 ? CenterNameMessage : 0;
}

} // namespace

const ReceptionDesign &NewOrderDesign()
{
    static const ReceptionDesign design{.formName = QStringLiteral("NewOrder"),
                                        .screenKey = QStringLiteral("New_Order"),
                                        .captionA = QStringLiteral("طلب جديد"),
                                        .captionE = QStringLiteral("New Order"),
                                        .returnOrder = false,
                                        .checksCenterAndDriver = true,
                                        .writesHistory = true,
                                        .labReceivedRow = true,
                                        .driverCallSaves = true,
                                        .linksCenterAndDoctor = true,
                                        .digitsOnlyReceivedNumber = true,
                                        .handsOnToPatientWork = true,
                                        .receivedNumberA = QStringLiteral("برجاء إدخال رقم الإستلام."),
                                        .receivedNumberE = QStringLiteral("Please, enter received order number.")};
    return design;
}

const ReceptionDesign &ReturnOrderDesign()
{
    static const ReceptionDesign design{.formName = QStringLiteral("ReturnNewOrder"),
                                        .screenKey = QStringLiteral("ReturnNew_Order"),
                                        .captionA = QStringLiteral("طلب استعادة"),
                                        .captionE = QStringLiteral("Return Order"),
                                        .returnOrder = true,
                                        .receivedNumberA = QStringLiteral("برجاء إدخال رقم الطلب."),
                                        .receivedNumberE = QStringLiteral("Enter received order number.")};
    return design;
}

int ReceptionRefusal(const ReceptionDesign &design, ReceptionButton button, const ReceptionChoice &choice)
{
    if (design.checksCenterAndDriver)
        return NewOrderRefusal(button, choice);
    if (button == ReceptionButton::OrderReceived && choice.receivedId.trimmed().isEmpty())
        return ReceivedNumberMessage;
    return 0;
}

int NewDoctorRefusal(int centerId)
{
    return centerId == 0 ? CenterNameMessage : 0;
}

QList<ReceptionStepWrite> ReceptionStepWrites(const ReceptionDesign &design, const ReceptionMarks &marks,
                                              bool inserted)
{
    const bool history = design.writesHistory;
    const ReceptionStepWrite driverCall{TransType::DriverCalled, OrderStatus::Export, history};
    const ReceptionStepWrite labReception{design.labReceivedRow ? TransType::ReceivedInLab : 0, OrderStatus::InLab,
                                          history};
    QList<ReceptionStepWrite> writes;
    if (inserted) {
        writes.append({TransType::Registered, 0, false});
        if (marks.driverCalled)
            writes.append(driverCall);
        if (marks.labReceived)
            writes.append(labReception);
    } else if (marks.labReceived) {
        writes.append(labReception);
    } else if (marks.driverCalled) {
        writes.append(driverCall);
    }
    if (marks.orderReceived)
        writes.append({TransType::ReceivedFromDriver, OrderStatus::Received, history});
    return writes;
}

const ServerStamp *ReceptionOrder::stampOf(int transType) const
{
    switch (transType) {
    case TransType::Registered:
        return &registered;
    case TransType::DriverCalled:
        return &called;
    case TransType::ReceivedInLab:
        return &labReceived;
    case TransType::ReceivedFromDriver:
        return &received;
    default:
        return nullptr;
    }
}

ReceptionWriter::~ReceptionWriter() = default;

bool SaveReception(const ReceptionDesign &design, ReceptionOrder &order, const ReceptionChoice &choice, int userId,
                   ScreenLookups &lookups, ReceptionWriter &writer)
{
    const bool inserting = !order.stored;
    if (inserting) {
        const int orderId = writer.InsertOrder(OrderInsertSql(design, choice, userId));
        if (orderId == 0)
            return false;
        order.orderId = orderId;
        order.stored = true;
    } else {
        if (lookups.DCount(QStringLiteral("Order_details"), ReceivedFromDriverCriteria(order.orderId)) > 0)
            return true;
        if (!writer.Exec(OrderUpdateSql(order.orderId, choice)))
            return false;
    }
    for (const ReceptionStepWrite &write : ReceptionStepWrites(design, order.marks, inserting)) {
        const ServerStamp *stamp = order.stampOf(write.transType);
        if (stamp && !writer.SaveStep(write.transType, order.orderId, *stamp, choice.driverId))
            return false;
        if (write.status != 0 && !writer.Exec(OrderStatusSql(order.orderId, write.status)))
            return false;
        if (write.history)
            writer.AddHistory(order.orderId, write.status, userId);
    }
    return true;
}

ReceptionOpenState ReceptionStateOnOpen(const ReceptionDesign &design, int status, bool lockingStep,
                                        bool driverCallStamped)
{
    ReceptionOpenState state;
    state.stepsEnabled = !IsReceived(status) && !(design.returnOrder && lockingStep);
    state.driverCalledEnabled = state.stepsEnabled && !(driverCallStamped && !design.returnOrder);
    state.patientWorkOrderShown = design.handsOnToPatientWork && IsReceived(status);
    state.detailsLocked = lockingStep;
    state.centerLocked = lockingStep && design.returnOrder;
    return state;
}

QString ReceivedNumberText(const QString &typed)
{
    const QString number = typed.left(ReceivedNumberLength);
    return number.isEmpty() ? QStringLiteral(" ") : number;
}

QString OrderInsertSql(const ReceptionDesign &design, const ReceptionChoice &choice, int userId)
{
    const QString returnColumn = design.returnOrder ? QStringLiteral(", ReturnType_id") : QString();
    const QString returnValue = design.returnOrder ? QStringLiteral(", ") + n(choice.returnTypeId) : QString();
    return QStringLiteral("Insert into Orders (Order_id, Center_id, Doctor_id, Received_id, Order_StatusId")
           + returnColumn + QStringLiteral(", User_id) Values (?1, ") + n(choice.centerId) + QStringLiteral(", ")
           + n(choice.doctorId) + QStringLiteral(", ") + QuotedSqlText(ReceivedNumberText(choice.receivedId))
           + QStringLiteral(", ") + n(OrderStatus::Import) + returnValue + QStringLiteral(", ") + n(userId)
           + QStringLiteral(")");
}

QString OrderUpdateSql(int orderId, const ReceptionChoice &choice)
{
    return QStringLiteral("Update Orders set Center_id = ") + n(choice.centerId) + QStringLiteral(", Doctor_id = ")
           + n(choice.doctorId) + QStringLiteral(", Received_id = ")
           + QuotedSqlText(ReceivedNumberText(choice.receivedId)) + QStringLiteral(" Where Order_id = ") + n(orderId);
}

QString OrderStatusSql(int orderId, int status)
{
    return QStringLiteral("Update Orders Set Order_StatusId = ") + n(status) + QStringLiteral(" Where Order_id = ")
           + n(orderId);
}

QString ExistingOrderSql(const ReceptionDesign &design, int orderId)
{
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
    return OrderRowCriteria(orderId) + QStringLiteral(" And ((TransType = ") + n(TransType::ReceivedInLab)
           + QStringLiteral(") Or (TransType = ") + n(TransType::ReceivedFromDriver) + QStringLiteral("))");
}

QString ReceivedFromDriverCriteria(int orderId)
{
    return OrderRowCriteria(orderId) + QStringLiteral(" And (TransType = ") + n(TransType::ReceivedFromDriver)
           + QStringLiteral(")");
}

QString OrderDriverCriteria(int orderId)
{
    return OrderRowCriteria(orderId) + QStringLiteral(" And (Driver_id <> 0)");
}

int NextOrderNumber(ScreenLookups &lookups)
{
    return lookups.GetNextID(QStringLiteral("Orders"), QStringLiteral("Order_id"), {}).toInt();
}

int OrderDriverOf(ScreenLookups &lookups, int orderId)
{
    return lookups.DLookup(QStringLiteral("Order_details"), QStringLiteral("Driver_id"), OrderDriverCriteria(orderId))
        .toInt();
}

bool HasLockingStep(ScreenLookups &lookups, int orderId)
{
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
    return QStringLiteral("Select Doctor_id, Name_a, Name_e From Doctors Where Center_id = ") + n(centerId)
           + QStringLiteral(" Order By Doctor_id");
}

QString DoctorCenterSql(int doctorId)
{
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
