#include "foundation/utils/ListArguments.h"
#include "foundation/utils/Log.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "foundation/vocabulary/ScreenKeys.h"
#include "foundation/vocabulary/StockTypes.h"
#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/CallerText.h"
#include "platform/core/Errors.h"
#include "platform/remote/RemoteDispatcher.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/remote/OrderInputChecks.h"
#include "server/remote/ServerMethods.h"
#include "server/remote/SessionWriteRules.h"
#include "server/remote/TMethodAdmin.h"
#include "server/security/UserRights.h"

#include <QJsonDocument>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// The needs that most methods declare. A method that no screen calls is only for an account
// that may edit permissions.
const MethodNeed Anyone = MethodNeed::noLogin();
const MethodNeed LoggedIn = MethodNeed::login();
const MethodNeed OwnRule = MethodNeed::ownRule();
const MethodNeed Administrators = MethodNeed::administration(&TzSecUsersPreviliges::CanEditPerm);

// A screen's right whose refusal the method answers as false, the text kept for ErrorMessage.
MethodNeed RightAnsweredFalse(const char *screen, const char *action)
{
    return MethodNeed::screenRight({QString::fromLatin1(screen)}, QString::fromLatin1(action))
        .answeringRefusalWith(RemoteValue::boolean(false));
}

TMethodAdmin &Admin(RemoteCallContext &call)
{
    return call.object<TMethodAdmin>();
}

// An argument that names the acting user must be the user logged in on the session.
int ActingUser(RemoteCallContext &call, int index)
{
    const int userId = call.intArg(index);
    if (call.session().loggedInUser() != userId)
        throw AppError(InBothLanguages(QStringLiteral("The user %1 is not the user of this session."),
                                       QStringLiteral("المستخدم %1 ليس مستخدم هذه الجلسة."))
                           .arg(userId));
    return userId;
}

// The rights of the call's user; ServerMethodTable installs the rules for every method.
SessionWriteRules &CallRules()
{
    SessionWriteRules *rules = SessionWriteRules::current();
    if (!rules)
        throw AppError(InBothLanguages(QStringLiteral("The call is served without its session's rules."),
                                       QStringLiteral("يُخدم الاستدعاء دون قواعد جلسته.")));
    return *rules;
}

// A right that a method's own rule asks for: the action's right of one of the screens that
// make the call.
struct ScreenNeed {
    QStringList screens;
    QString action;
    QString taskE;
    QString taskA;
};

// Throws the refusal (logged with the user) unless the user holds the right: for methods
// whose failures travel to the client as the call's error.
void Require(Tx11AdoConnection &connection, const ScreenNeed &need)
{
    const auto database = connection.connection();
    CallRules().requireScreenRight(*database, need.screens, need.action, need.taskE, need.taskA);
}

// The same for methods that answer a failure value: a refusal becomes the session's error
// text and code, and the method is not run.
bool Permitted(RemoteCallContext &call, Tx11AdoConnection &connection, const ScreenNeed &need)
{
    try {
        Require(connection, need);
        return true;
    } catch (const AppError &refusal) {
        Admin(call).RefuseCall(refusal.message());
        return false;
    }
}

// An own rule's need of the right to edit permissions.
void RequireAdministrator(Tx11AdoConnection &connection, const QString &taskE, const QString &taskA)
{
    const auto database = connection.connection();
    CallRules().requireAdministrator(*database, taskE, taskA);
}

QStringList ScreenList(const QString &screen)
{
    return screen.isEmpty() ? QStringList() : QStringList{screen};
}

QString AddOrEdit(int id)
{
    return id > 0 ? QStringLiteral("Edit") : QStringLiteral("Add");
}

// The history row that a screen writes itself: reception records the order's first steps
// (status 1 on registration, 2 to 4 as it is fetched and received), the preparation work
// order its approval (5); the later steps are recorded by the steps of their screens, so a row of theirs is
// only for an account that may edit permissions (none: that need). The row must record the
// status that the order has.
std::optional<ScreenNeed> HistoryNeed(Tx11AdoConnection &connection, int orderId, int status)
{
    const auto database = connection.connection();
    const QVariant current =
        database->scalar(QStringLiteral("SELECT Order_StatusId FROM Orders WHERE Order_id = ?1"), {orderId});
    const QString taskE = QStringLiteral("record status %1 in the history of order %2").arg(status).arg(orderId);
    const QString taskA = QStringLiteral("لتسجيل الحالة %1 في تاريخ الطلب %2").arg(status).arg(orderId);
    if (!current.isValid() || current.toInt() != status)
        return ScreenNeed{{},
                          QStringLiteral("Add"),
                          taskE + QStringLiteral(", which is not at that status"),
                          taskA + QStringLiteral("، وليس الطلب بهذه الحالة")};
    const QStringList reception{ScreenKeys::New_Order, ScreenKeys::ReturnNew_Order};
    if (OrderStatus::IsAtReception(status))
        return ScreenNeed{reception, status == OrderStatus::Import ? QStringLiteral("Add") : QStringLiteral("Edit"),
                          taskE, taskA};
    if (status == OrderStatus::JobOrderApproved)
        return ScreenNeed{{ScreenKeys::PrepareWork_Order}, QStringLiteral("Edit"), taskE, taskA};
    return std::nullopt;
}

void AddOrderWorkflowMethods(ServerMethodTable &table)
{
    Tx11AdoConnection &connection = table.connection();
    table.addMethod(MethodAdminCalls::GetNextOrderStatus, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::integer(Admin(call).GetNextOrderStatus(call.intArg(0))));
    });
    table.addMethod(MethodAdminCalls::GetPrevOrderStatus, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::integer(Admin(call).GetPrevOrderStatus(call.intArg(0))));
    });
    table.addBatched(MethodAdminCalls::InsertOrderHistory, OwnRule, [&connection](RemoteCallContext &call) {
        if (const std::optional<ScreenNeed> need = HistoryNeed(connection, call.intArg(0), call.intArg(1)))
            Require(connection, *need);
        else
            RequireAdministrator(connection, QStringLiteral("record a laboratory step in an order's history"),
                                 QStringLiteral("لتسجيل خطوة معمل في تاريخ طلب"));
        Admin(call).InsertOrderHistory(call.intArg(0), call.intArg(1), call.textArg(2), ActingUser(call, 3));
    });
    const MethodNeed deletesOrders = RightAnsweredFalse(ScreenKeys::SearchOrders_List, "Delete");
    table.addBatched(MethodAdminCalls::DeleteOrder, deletesOrders, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).DeleteOrder(call.intArg(0), ActingUser(call, 1))));
    });
    // The screens' saves and steps write an order's dated steps and lab tests; no screen calls these.
    table.addBatched(MethodAdminCalls::InsertOrderDetail, Administrators, [](RemoteCallContext &call) {
        Admin(call).InsertOrderDetail(call.intArg(0), call.intArg(1), call.intArg(2), call.intArg(3), call.intArg(4),
                                      ActingUser(call, 5));
    });
    table.addBatched(MethodAdminCalls::InsertOrderDetail2, Administrators, [](RemoteCallContext &call) {
        Admin(call).InsertOrderDetail2(call.intArg(0), call.intArg(1), call.intArg(2), call.intArg(3), call.intArg(4),
                                       ActingUser(call, 5));
    });
    table.addBatched(MethodAdminCalls::InsertLabTestDetail, Administrators, [](RemoteCallContext &call) {
        Admin(call).InsertLabTestDetail(call.intArg(0), call.intArg(1), call.intArg(2), call.intArg(3),
                                        ActingUser(call, 4));
    });
    table.addMethod(MethodAdminCalls::GetTransDateTime, LoggedIn, [](RemoteCallContext &call) {
        int time = 0;
        int date = 0;
        Admin(call).GetTransDateTime(call.intArg(0), call.intArg(1), time, date);
        call.addOut(RemoteValue::integer(time));
        call.addOut(RemoteValue::integer(date));
    });
}

// A list travels as a list argument (ListArguments.h). A save takes no more items than its screen
// offers: a longer list is refused before it is split.
struct ListName {
    const char *english;
    const char *arabic;
};

QList<QStringList> ListItems(const QString &text, int fields, const ListName &what, qsizetype maxItems)
{
    const qsizetype count = ListArgumentCount(text);
    if (count > maxItems)
        throw AppError(InBothLanguages(QStringLiteral("A save takes at most %1 of its %2; this one sends %3.")
                                           .arg(maxItems)
                                           .arg(QString::fromUtf8(what.english))
                                           .arg(count),
                                       QStringLiteral("يأخذ الحفظ %1 على الأكثر من %2؛ وهذا يرسل %3.")
                                           .arg(maxItems)
                                           .arg(QString::fromUtf8(what.arabic))
                                           .arg(count)));
    const QList<QStringList> items = SplitListArgument(text);
    for (const QStringList &item : items) {
        if (item.size() != fields) {
            const QString shown = CallerText(item.join(u':'));
            throw AppError(
                InBothLanguages(QStringLiteral("\"%1\" is not one of %2.").arg(shown, QString::fromUtf8(what.english)),
                                QStringLiteral("\"%1\" ليس من %2.").arg(shown, QString::fromUtf8(what.arabic))));
        }
    }
    return items;
}

// A dataset's changes as the client sent them; what cannot be read is refused in both languages,
// with the reason in the words of the data packets.
Delta ChangesSent(const QString &json)
{
    try {
        return Delta::fromJson(json.toUtf8());
    } catch (const AppError &error) {
        const QString reason = SentText(error);
        throw AppError(
            InBothLanguages(QStringLiteral("The changes sent could not be read: %1").arg(EnglishLineOf(reason)),
                            QStringLiteral("تعذرت قراءة التغييرات المرسلة: %1").arg(ArabicLineOf(reason))));
    }
}

int WholeNumber(const QString &text)
{
    bool isNumber = false;
    const int value = text.toInt(&isNumber);
    if (!isNumber)
        throw AppError(
            InBothLanguages(QStringLiteral("\"%1\" is not a whole number."), QStringLiteral("\"%1\" ليس عدداً صحيحاً."))
                .arg(CallerText(text)));
    return value;
}

// Steps as "type:time:date": the reception's steps at most.
QList<OrderStepStamp> StepsFromText(const QString &text)
{
    QList<OrderStepStamp> steps;
    for (const QStringList &item : ListItems(text, 3, {"steps with their time and date", "الخطوات بوقتها وتاريخها"},
                                             std::ssize(TransType::ReceptionSteps)))
        steps.append({WholeNumber(item.at(0)), WholeNumber(item.at(1)), WholeNumber(item.at(2))});
    return steps;
}

QList<int> LabTestTypesFromText(const QString &text)
{
    QList<int> numbers;
    for (const QStringList &item : ListItems(text, 1, {"lab tests", "التجارب"}, LabTestsPerOrder))
        numbers.append(WholeNumber(item.at(0)));
    return numbers;
}

// A tooth's values as "column:value", each column of a tooth's row once at most.
QList<std::pair<QString, int>> ToothValuesFromText(const QString &text)
{
    QList<std::pair<QString, int>> values;
    for (const QStringList &item :
         ListItems(text, 2, {"a tooth's columns and values", "أعمدة السن وقيمها"}, ToothValueColumns().size()))
        values.append({item.at(0), WholeNumber(item.at(1))});
    return values;
}

// A count of the order's entries travels as money (the wire holds only amounts of the money
// type; the save checks its bound); a value of another kind ("nan" as text) is refused as the
// count's bound.
Money OrderCountArg(RemoteCallContext &call, int index, const QString &column)
{
    const RemoteValue &value = call.arg(index);
    if (value.kind() != RemoteValue::Kind::Money)
        RefuseOrderCount(column, value.kind() == RemoteValue::Kind::Text     ? value.toText()
                                 : value.kind() == RemoteValue::Kind::Double ? QString::number(value.toDouble())
                                                                             : QStringLiteral("?"));
    return Money::fromString(value.toMoneyText());
}

// The order's entries as both work orders send them: (P gum count, P shoulder count, P gold
// weight, P Emax type, P remarks) from the first.
OrderEntries OrderEntriesArgs(RemoteCallContext &call, int first)
{
    return {OrderCountArg(call, first, QStringLiteral("GumCount")),
            OrderCountArg(call, first + 1, QStringLiteral("ShoulderCount")),
            OrderCountArg(call, first + 2, QStringLiteral("GoldWeight")), call.textArg(first + 3),
            call.textArg(first + 4)};
}

// A tooth as both work orders send it: (P tooth, P tooth values, P tooth remarks) from the first.
ToothEntry ToothEntryArgs(RemoteCallContext &call, int first)
{
    return {call.intArg(first), ToothValuesFromText(call.textArg(first + 1)), call.textArg(first + 2)};
}

bool PermittedAll(RemoteCallContext &call, Tx11AdoConnection &connection, const QList<ScreenNeed> &needs)
{
    for (const ScreenNeed &need : needs)
        if (!Permitted(call, connection, need))
            return false;
    return true;
}

// A tooth's remarks travel as "tooth:remarks".
TeethRemarks TeethRemarksFromText(const QString &text)
{
    TeethRemarks remarks;
    for (const QStringList &item :
         ListItems(text, 2, {"teeth with their remarks", "الأسنان بملاحظاتها"}, ChartTeethCount))
        remarks.append({WholeNumber(item.at(0)), item.at(1)});
    return remarks;
}

// A step of an order's screen, which needs the screen's "Edit" right: a refusal is kept with its
// code and the step answers false, as it does when the step is not taken.
void AddOrderStep(ServerMethodTable &table, const RemoteMethodSignature &method, const char *screen,
                  std::function<bool(RemoteCallContext &)> step)
{
    table.addBatched(method, RightAnsweredFalse(screen, "Edit"), [step = std::move(step)](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(step(call)));
    });
}

// The state of the order that a window loaded, as a step or save sends it after the order: status,
// previous status, held, hold type, denied.
constexpr int LoadedStateArguments = 5;
OrderSteps::OrderState LoadedState(RemoteCallContext &call, int first)
{
    return {call.intArg(first), call.intArg(first + 1), call.boolArg(first + 2), call.intArg(first + 3),
            call.boolArg(first + 4)};
}

// The steps of the approval, laboratory-stage and delivery work orders. Every one takes the
// order first and the state that its window loaded next (LoadedState), then the step's values;
// money travels as money.
void AddOrderStepMethods(ServerMethodTable &table)
{
    const char *approval = ScreenKeys::ApprovalWork_Order;
    const char *lab = ScreenKeys::LabWork_Order;
    const char *delivery = ScreenKeys::Delivery_Order;
    constexpr int V = 1 + LoadedStateArguments; // the step's first value
    const auto loaded = [](RemoteCallContext &call) { return LoadedState(call, 1); };
    const auto entries = [](RemoteCallContext &call, int first) {
        return ApprovalEntry{call.intArg(0), OrderEntriesArgs(call, first)};
    };
    // (P order, P loaded state, P gum count, P shoulder count, P gold weight, P Emax type, P remarks,
    // P tooth, P tooth values, P tooth remarks, acting user)
    AddOrderStep(table, MethodAdminCalls::SaveApprovalEntries, approval, [=](RemoteCallContext &call) {
        return Admin(call).SaveApprovalEntries(entries(call, V), loaded(call), ToothEntryArgs(call, V + 5),
                                               ActingUser(call, V + 8));
    });
    // (P order, P loaded state, P next status, P technician, P gum count, P shoulder count,
    // P gold weight, P Emax type, P remarks, P message, acting user)
    AddOrderStep(table, MethodAdminCalls::ApproveOrder, approval, [=](RemoteCallContext &call) {
        const ApprovalStep step{entries(call, V + 2), loaded(call), call.intArg(V), call.intArg(V + 1),
                                call.textArg(V + 7)};
        return Admin(call).ApproveOrder(step, ActingUser(call, V + 8));
    });
    // (P order, P loaded state)
    AddOrderStep(table, MethodAdminCalls::HoldOrderForDelivery, approval, [=](RemoteCallContext &call) {
        return Admin(call).HoldOrderForDelivery(call.intArg(0), loaded(call));
    });
    // (P order, P loaded state, P reason, acting user)
    AddOrderStep(table, MethodAdminCalls::DenyOrder, approval, [=](RemoteCallContext &call) {
        return Admin(call).DenyOrder(call.intArg(0), loaded(call), call.textArg(V), ActingUser(call, V + 1));
    });
    // (P order, P loaded state, P message, acting user)
    AddOrderStep(table, MethodAdminCalls::SendOrderBack, approval, [=](RemoteCallContext &call) {
        return Admin(call).SendOrderBack(call.intArg(0), loaded(call), call.textArg(V), ActingUser(call, V + 1));
    });
    // (P order, P loaded state, P teeth's remarks)
    AddOrderStep(table, MethodAdminCalls::SaveTeethRemarks, lab, [=](RemoteCallContext &call) {
        return Admin(call).SaveTeethRemarks(call.intArg(0), loaded(call), TeethRemarksFromText(call.textArg(V)));
    });
    // (P order, P loaded state, P teeth's remarks, P message, acting user)
    AddOrderStep(table, MethodAdminCalls::RequestStageApproval, lab, [=](RemoteCallContext &call) {
        return Admin(call).RequestStageApproval(call.intArg(0), loaded(call), TeethRemarksFromText(call.textArg(V)),
                                                call.textArg(V + 1), ActingUser(call, V + 2));
    });
    // (P order, P loaded state)
    AddOrderStep(table, MethodAdminCalls::HandHeldOrderToApproval, lab, [=](RemoteCallContext &call) {
        return Admin(call).HandHeldOrderToApproval(call.intArg(0), loaded(call));
    });
    // (P order, P loaded state)
    AddOrderStep(table, MethodAdminCalls::SaveDelivery, delivery,
                 [=](RemoteCallContext &call) { return Admin(call).SaveDelivery(call.intArg(0), loaded(call)); });
    // (P order, P loaded state, P driver, acting user)
    AddOrderStep(table, MethodAdminCalls::CallDeliveryDriver, delivery, [=](RemoteCallContext &call) {
        return Admin(call).CallDeliveryDriver(call.intArg(0), loaded(call), call.intArg(V), ActingUser(call, V + 1));
    });
    // (P order, P loaded state, P driver or 0, acting user)
    AddOrderStep(table, MethodAdminCalls::DeliverOrder, delivery, [=](RemoteCallContext &call) {
        return Admin(call).DeliverOrder(call.intArg(0), loaded(call), call.intArg(V), ActingUser(call, V + 1));
    });
    // (P order, P loaded state)
    AddOrderStep(table, MethodAdminCalls::MarkHeldOrderDelivered, delivery, [=](RemoteCallContext &call) {
        return Admin(call).MarkHeldOrderDelivered(call.intArg(0), loaded(call));
    });
    // (P order, P loaded state, acting user)
    AddOrderStep(table, MethodAdminCalls::SendDeliveryBack, delivery, [=](RemoteCallContext &call) {
        return Admin(call).SendDeliveryBack(call.intArg(0), loaded(call), ActingUser(call, V));
    });
    // (P order, P loaded state, P collect voucher)
    AddOrderStep(table, MethodAdminCalls::AttachOrderVoucher, delivery, [=](RemoteCallContext &call) {
        return Admin(call).AttachOrderVoucher(call.intArg(0), loaded(call), call.intArg(V));
    });
}

// The screens' saves of an order: each is one call and one transaction on the server, with the
// right of the screen that saves.
void AddOrderSaveMethods(ServerMethodTable &table)
{
    Tx11AdoConnection &connection = table.connection();
    // (P order, P return order, P centre, P doctor, P received number, P return type, P driver,
    // P steps, acting user): a new order (0) needs "Add", an existing one and every step past the
    // registration "Edit" of New_Order, or of ReturnNew_Order for a return order.
    table.addBatched(MethodAdminCalls::SaveReception, OwnRule, [&connection](RemoteCallContext &call) {
        ReceptionEntry entry;
        entry.Order_id = call.intArg(0);
        entry.ReturnOrder = call.boolArg(1);
        entry.Center_id = call.intArg(2);
        entry.Doctor_id = call.intArg(3);
        entry.Received_id = call.textArg(4);
        entry.ReturnType_id = call.intArg(5);
        entry.Driver_id = call.intArg(6);
        entry.Steps = StepsFromText(call.textArg(7));
        const int user = ActingUser(call, 8);
        const QString screen = entry.ReturnOrder ? ScreenKeys::ReturnNew_Order : ScreenKeys::New_Order;
        const bool stepped = std::any_of(entry.Steps.cbegin(), entry.Steps.cend(), [](const OrderStepStamp &step) {
            return step.TransType != TransType::Registered;
        });
        QList<ScreenNeed> needs;
        if (entry.Order_id == 0)
            needs.append({{screen}, QStringLiteral("Add"), QStringLiteral("register a new order"),
                          QStringLiteral("لتسجيل طلب جديد")});
        if (entry.Order_id != 0 || stepped)
            needs.append({{screen}, QStringLiteral("Edit"),
                          QStringLiteral("record the reception of order %1").arg(entry.Order_id),
                          QStringLiteral("لتسجيل استلام الطلب %1").arg(entry.Order_id)});
        call.setResult(
            RemoteValue::integer(PermittedAll(call, connection, needs) ? Admin(call).SaveReception(entry, user) : 0));
    });
    // (P order, P Arabic name, P English name, P phone, P gender, P age, P delivery date,
    // P applicable test, P its date, P colour test, P its date, P lab test, P test types,
    // P test time, P test date, acting user)
    const MethodNeed editsPatients = RightAnsweredFalse(ScreenKeys::PatientWork_Order, "Edit");
    table.addBatched(MethodAdminCalls::SavePatientWorkOrder, editsPatients, [](RemoteCallContext &call) {
        PatientEntry entry;
        entry.Order_id = call.intArg(0);
        entry.Patient_name_a = call.textArg(1);
        entry.Patient_name_e = call.textArg(2);
        entry.Patient_Phone = call.textArg(3);
        entry.Gender_id = call.intArg(4);
        entry.Patient_Age = call.intArg(5);
        entry.Delivery_date = call.intArg(6);
        entry.Is_ApplicableTest = call.boolArg(7);
        entry.Applicable_date = call.intArg(8);
        entry.Is_ColorTest = call.boolArg(9);
        entry.ColorTest_date = call.intArg(10);
        entry.Is_labTest = call.boolArg(11);
        entry.LabTestTypes = LabTestTypesFromText(call.textArg(12));
        entry.Test_time = call.intArg(13);
        entry.Test_date = call.intArg(14);
        const int user = ActingUser(call, 15);
        call.setResult(RemoteValue::boolean(Admin(call).SavePatientWorkOrder(entry, user)));
    });
    // (P order, P loaded state, P tooth, P tooth values, P tooth remarks, P dental status,
    // P gum count, P shoulder count, P gold weight, P Emax type, P remarks, acting user): "Edit"
    // of PrepareWork_Order, and its own rule: "Add" for a tooth not written yet.
    const MethodNeed editsJobOrders = RightAnsweredFalse(ScreenKeys::PrepareWork_Order, "Edit");
    constexpr int P = 1 + LoadedStateArguments; // the save's first value
    table.addBatched(MethodAdminCalls::SavePreparation, editsJobOrders, [&connection](RemoteCallContext &call) {
        const PreparationEntry entry{call.intArg(0), ToothEntryArgs(call, P), call.intArg(P + 3),
                                     OrderEntriesArgs(call, P + 4)};
        const int user = ActingUser(call, P + 9);
        const bool newTooth =
            entry.Tooth.Tooth_id != 0
            && connection.connectionOutsideTransaction()
                       ->scalar(QStringLiteral("SELECT count(*) FROM Work_Order WHERE Order_id = ?1 AND Tooth_id = ?2"),
                                {entry.Order_id, entry.Tooth.Tooth_id})
                       .toInt()
                   == 0;
        const bool permitted =
            !newTooth
            || Permitted(call, connection,
                         {{ScreenKeys::PrepareWork_Order},
                          QStringLiteral("Add"),
                          QStringLiteral("add tooth %1 to order %2").arg(entry.Tooth.Tooth_id).arg(entry.Order_id),
                          QStringLiteral("لإضافة السن %1 إلى الطلب %2").arg(entry.Tooth.Tooth_id).arg(entry.Order_id)});
        call.setResult(RemoteValue::boolean(permitted && Admin(call).SavePreparation(entry, LoadedState(call, 1), user)));
    });
    // (P order, P photo 1 to 3, P name, acting user): "Edit" of ApprovalWork_Order, whose page holds
    // the patient photos; an empty name removes the photo.
    const MethodNeed storesPhotos = RightAnsweredFalse(ScreenKeys::ApprovalWork_Order, "Edit");
    table.addBatched(MethodAdminCalls::SavePatientPhoto, storesPhotos, [](RemoteCallContext &call) {
        ActingUser(call, 3);
        call.setResult(
            RemoteValue::boolean(Admin(call).SavePatientPhoto(call.intArg(0), call.intArg(1), call.textArg(2))));
    });
}

void AddOrderCostMethods(ServerMethodTable &table)
{
    table.addMethod(MethodAdminCalls::CalcMaterialsCosts, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::money(Admin(call).CalcMaterialsCosts(call.intArg(0)).toString()));
    });
    table.addMethod(MethodAdminCalls::CalcEarlyDeliveryCost, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::money(Admin(call).CalcEarlyDeliveryCost(call.intArg(0)).toString()));
    });
    table.addMethod(MethodAdminCalls::CalcLabTestCosts, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::money(Admin(call).CalcLabTestCosts(call.intArg(0)).toString()));
    });
    table.addMethod(MethodAdminCalls::ExistToothDisLocated, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).ExistToothDisLocated(call.intArg(0))));
    });
    table.addMethod(MethodAdminCalls::GetToothPositions, LoggedIn, [](RemoteCallContext &call) {
        int tr = 0, tl = 0, tt = 0, tb = 0;
        Admin(call).GetToothPositions(call.intArg(0), tr, tl, tt, tb);
        for (const int value : {tr, tl, tt, tb})
            call.addOut(RemoteValue::integer(value));
    });
    table.addMethod(MethodAdminCalls::GetToothColors, LoggedIn, [](RemoteCallContext &call) {
        std::array<int, 9> colors{};
        Admin(call).GetToothColors(call.intArg(0), call.intArg(1), colors);
        for (const int value : colors)
            call.addOut(RemoteValue::integer(value));
    });
}

// The ledgers are posted by the vouchers' methods; no screen posts to them directly.
void AddLedgerMethods(ServerMethodTable &table)
{
    table.addBatched(MethodAdminCalls::UpdateCustLedger, Administrators, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).UpdateCustLedger(
            call.intArg(0), call.intArg(1), Money::fromString(call.moneyArg(2)), Money::fromString(call.moneyArg(3)))));
    });
    table.addBatched(MethodAdminCalls::UpdateCashLedger, Administrators, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).UpdateCashLedger(
            call.intArg(0), Money::fromString(call.moneyArg(1)), Money::fromString(call.moneyArg(2)))));
    });
    table.addMethod(MethodAdminCalls::CustBalance, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::money(
            Admin(call).CustBalance(call.intArg(0), call.intArg(1), call.intArg(2)).toString()));
    });
    table.addMethod(MethodAdminCalls::CustBalanceStr, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::text(Admin(call).CustBalanceStr(call.intArg(0), call.intArg(1), call.intArg(2))));
    });
    table.addMethod(MethodAdminCalls::CashAmount, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::money(Admin(call).CashAmount().toString()));
    });
    table.addMethod(MethodAdminCalls::RecalcustLedger, Administrators,
                    [](RemoteCallContext &call) { Admin(call).RecalcustLedger(); });
}

// The user ids of these methods choose whose cash is read: they are not the acting user.
void AddCashMethods(ServerMethodTable &table)
{
    Tx11AdoConnection &connection = table.connection();
    table.addMethod(MethodAdminCalls::UserCashAmount, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::money(Admin(call).UserCashAmount(call.intArg(0), call.intArg(1)).toString()));
    });
    table.addMethod(MethodAdminCalls::PreviousCashAmount, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::money(Admin(call).PreviousCashAmount(call.intArg(0), call.intArg(1)).toString()));
    });
    table.addMethod(MethodAdminCalls::DayCashAmountForOthers, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(
            RemoteValue::money(Admin(call).DayCashAmountForOthers(call.intArg(0), call.intArg(1)).toString()));
    });
    // The vouchers' methods run the cash check themselves; no screen asks for it.
    table.addMethod(MethodAdminCalls::ValidateCashLedger, Administrators, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).ValidateCashLedger(
            call.intArg(0), call.intArg(1), Money::fromString(call.moneyArg(2)), call.intArg(3),
            Money::fromString(call.moneyArg(4)), call.intArg(5), call.boolArg(6))));
    });
    // The cash book deletes a voucher with its type's "Delete" right. The acting user is the
    // session's, and is logged.
    table.addBatched(MethodAdminCalls::DeleteVoucher, OwnRule, [&connection](RemoteCallContext &call) {
        const int type = call.intArg(0);
        const int id = call.intArg(1);
        Require(connection, {ScreenList(VoucherScreenKey(type)), QStringLiteral("Delete"),
                             QStringLiteral("delete voucher %1 of type %2").arg(id).arg(type),
                             QStringLiteral("لإلغاء السند %1 من النوع %2").arg(id).arg(type)});
        const bool deleted = Admin(call).DeleteVoucher(type, id, call.boolArg(2));
        if (deleted)
            WriteLogLine(QStringLiteral("Voucher %1 of type %2 deleted by user %3.")
                             .arg(id)
                             .arg(type)
                             .arg(call.session().loggedInUser().value_or(0)));
        call.setResult(RemoteValue::boolean(deleted));
    });
    // (P x 14, acting user): the voucher's columns in the order of VoucherEntry.
    table.addBatched(MethodAdminCalls::SaveVoucher, OwnRule, [&connection](RemoteCallContext &call) {
        VoucherEntry voucher;
        voucher.Voucher_type = call.intArg(0);
        voucher.Voucher_id = call.intArg(1);
        voucher.Voucher_date = call.intArg(2);
        voucher.Voucher_time = call.intArg(3);
        voucher.Center_id = call.intArg(4);
        voucher.Order_id = call.intArg(5);
        voucher.Debits = Money::fromString(call.moneyArg(6));
        voucher.Credits = Money::fromString(call.moneyArg(7));
        voucher.Pay_method = call.intArg(8);
        voucher.Check_id = call.textArg(9);
        voucher.Check_date = call.intArg(10);
        voucher.Check_bank = call.textArg(11);
        voucher.Card_type = call.intArg(12);
        voucher.Remarks = call.textArg(13);
        const int user = ActingUser(call, 14);
        const bool permitted =
            Permitted(call, connection,
                      {ScreenList(VoucherScreenKey(voucher.Voucher_type)), AddOrEdit(voucher.Voucher_id),
                       QStringLiteral("save voucher %1 of type %2").arg(voucher.Voucher_id).arg(voucher.Voucher_type),
                       QStringLiteral("لحفظ السند %1 من النوع %2").arg(voucher.Voucher_id).arg(voucher.Voucher_type)});
        call.setResult(RemoteValue::integer(permitted ? Admin(call).SaveVoucher(voucher, user) : 0));
    });
}

// Stock lines travel as "material:quantity" items.
QList<StockLine> StockLinesFromText(const QString &text)
{
    QList<StockLine> lines;
    for (const QStringList &item : SplitListArgument(text)) {
        bool isNumber = false;
        const int material = item.size() == 2 ? item.at(0).toInt(&isNumber) : 0;
        if (!isNumber)
            throw AppError(InBothLanguages(QStringLiteral("The stock line \"%1\" is not a material and a quantity."),
                                           QStringLiteral("سطر المخزن \"%1\" ليس مادة وكمية."))
                               .arg(CallerText(item.join(u':'))));
        lines.append({material, Money::fromString(item.at(1))});
    }
    return lines;
}

void AddStockMethods(ServerMethodTable &table)
{
    Tx11AdoConnection &connection = table.connection();
    // (P type, P id, P date, P remarks, P lines, acting user)
    table.addBatched(MethodAdminCalls::SaveStockDocument, OwnRule, [&connection](RemoteCallContext &call) {
        StockDocument document;
        document.Trans_type = call.intArg(0);
        document.Trans_ID = call.intArg(1);
        document.Trans_date = call.intArg(2);
        document.Remarks = call.textArg(3);
        document.Lines = StockLinesFromText(call.textArg(4));
        const int user = ActingUser(call, 5);
        const bool permitted = Permitted(
            call, connection,
            {ScreenList(StockScreenKey(document.Trans_type)), AddOrEdit(document.Trans_ID),
             QStringLiteral("save stock document %1 of type %2").arg(document.Trans_ID).arg(document.Trans_type),
             QStringLiteral("لحفظ سند المخزن %1 من النوع %2").arg(document.Trans_ID).arg(document.Trans_type)});
        call.setResult(RemoteValue::integer(permitted ? Admin(call).SaveStockDocument(document, user) : 0));
    });
    table.addBatched(MethodAdminCalls::DeleteStockDocument, OwnRule, [&connection](RemoteCallContext &call) {
        const int type = call.intArg(0);
        const int id = call.intArg(1);
        const bool permitted = Permitted(call, connection,
                                         {ScreenList(StockScreenKey(type)), QStringLiteral("Delete"),
                                          QStringLiteral("delete stock document %1 of type %2").arg(id).arg(type),
                                          QStringLiteral("لحذف سند المخزن %1 من النوع %2").arg(id).arg(type)});
        call.setResult(RemoteValue::boolean(permitted && Admin(call).DeleteStockDocument(type, id)));
    });
}

// The upload's block counts reach the client as progress reports.
TMethodAdmin::DocumentProgress ProgressOf(RemoteCallContext &call)
{
    return [&call](int count) { call.sendProgress(RemoteValue::integer(count)); };
}

void AddDocumentStoreMethods(ServerMethodTable &table)
{
    // (pUser_ID, pTableName, pFieldName, FCRI, pFileData, ProvName); only the bytes are read.
    table.addMethod(MethodAdminCalls::DocCheckIn, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::text(Admin(call).DocCheckIn(call.bytesArg(4), ProgressOf(call))));
    });
    // (pUser_ID, pTableName, pFileData)
    table.addMethod(MethodAdminCalls::DocCheckIn_2, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::text(Admin(call).DocCheckIn_2(call.textArg(1), call.bytesArg(2), ProgressOf(call))));
    });
    // A name alone, with no row that holds it: only for an account that may edit permissions.
    table.addMethod(MethodAdminCalls::DocCopyOutForPreview_2, Administrators, [](RemoteCallContext &call) {
        int index = -1;
        const std::optional<QByteArray> content =
            Admin(call).DocCopyOutForPreview_2(ActingUser(call, 0), call.textArg(1), index);
        call.setResult(content ? RemoteValue::bytes(*content) : RemoteValue());
        call.addOut(RemoteValue::integer(index));
    });
    // (pUser_ID, pTableName, pFieldName, FCRI, CheckPath)
    table.addMethod(MethodAdminCalls::DocCopyOutForPreview, LoggedIn, [](RemoteCallContext &call) {
        int index = -1;
        const std::optional<QByteArray> content = Admin(call).DocCopyOutForPreview(
            ActingUser(call, 0), call.textArg(1), call.textArg(2), call.textArg(3), call.textArg(4), index);
        call.setResult(content ? RemoteValue::bytes(*content) : RemoteValue());
        call.addOut(RemoteValue::integer(index));
    });
    // (pUser_ID, pTableName, pFieldName, FCRI, pFileData, ProvName)
    table.addMethod(MethodAdminCalls::DocDelete, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(
            Admin(call).DocDelete(call.textArg(1), call.textArg(2), call.textArg(3), call.textArg(5))));
    });
    table.addMethod(MethodAdminCalls::FreeFileList, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).FreeFileList(call.intArg(0))));
    });
}

} // namespace

void AddMethodAdminMethods(ServerMethodTable &table)
{
    Tx11AdoConnection &connection = table.connection();
    table.addClass(MethodAdminCalls::Class, [&connection](RemoteSession &session) {
        auto admin = std::make_unique<TMethodAdmin>(connection);
        admin->setSession(session);
        return admin;
    });

    table.addMethod(MethodAdminCalls::Get_Next_ID, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::integer(Admin(call).Get_Next_ID(call.textArg(0), call.textArg(1), call.textArg(2))));
    });
    table.addMethod(MethodAdminCalls::DLookup, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::text(Admin(call).DLookup(call.textArg(0), call.textArg(1), call.textArg(2))));
    });
    table.addMethod(MethodAdminCalls::DMax, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::text(Admin(call).DMax(call.textArg(0), call.textArg(1), call.textArg(2))));
    });
    table.addMethod(MethodAdminCalls::DCount, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::integer(Admin(call).DCount(call.textArg(0), call.textArg(1))));
    });
    table.addMethod(MethodAdminCalls::DSum, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(
            RemoteValue::money(Admin(call).DSum(call.textArg(0), call.textArg(1), call.textArg(2)).toString()));
    });
    table.addBatchedWhenWriting(
        MethodAdminCalls::Exec, LoggedIn,
        [](RemoteCallContext &call) { call.setResult(RemoteValue::boolean(Admin(call).Exec(call.textArg(0)))); },
        [](RemoteCallContext &call) { return TMethodAdmin::StatementsOf(call.textArg(0)); });
    table.addBatched(
        MethodAdminCalls::InsertWithNextID, LoggedIn,
        [](RemoteCallContext &call) {
            call.setResult(RemoteValue::integer(
                Admin(call).InsertWithNextID(call.textArg(0), call.textArg(1), call.textArg(2), call.textArg(3))));
        },
        [](RemoteCallContext &call) {
            return TMethodAdmin::InsertWithNextIDTexts(call.textArg(0), call.textArg(1), call.textArg(2),
                                                       call.textArg(3));
        });
    table.addBatched(
        MethodAdminCalls::DeleteRecord, LoggedIn,
        [](RemoteCallContext &call) {
            call.setResult(RemoteValue::boolean(Admin(call).DeleteRecord(call.textArg(0), call.textArg(1))));
        },
        [](RemoteCallContext &call) {
            return QList<db::StatementText>{{TMethodAdmin::DeleteRecordText(call.textArg(0), call.textArg(1))}};
        });
    table.addMethod(MethodAdminCalls::SetProviderSQLEncr, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).SetProviderSQLEncr(call.textArg(0), call.textArg(1), call.textArg(2))));
    });
    table.addMethod(MethodAdminCalls::SetProviderSQL, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).SetProviderSQL(call.textArg(0), call.textArg(1), call.textArg(2))));
    });
    table.addMethod(MethodAdminCalls::SetProviderParams, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).SetProviderParams(call.textArg(0), call.textArg(1))));
    });
    table.addMethod(MethodAdminCalls::RefreshProvider, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).RefreshProvider(call.textArg(0))));
    });
    table.addMethod(MethodAdminCalls::CloseProvider, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).CloseProvider(call.textArg(0))));
    });
    table.addMethod(MethodAdminCalls::GetProviderData, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::text(DataPacketAnswer(Admin(call).GetProviderData(call.textArg(0)))));
    });
    table.addMethod(MethodAdminCalls::GetProviderPages, LoggedIn, [](RemoteCallContext &call) {
        const PacketPageSink send = [&call](QByteArrayView page) { call.sendData(page); };
        const int user = call.session().loggedInUser().value_or(0);
        call.setResult(RemoteValue::integer(Admin(call).GetProviderPages(call.textArg(0), send, user)));
    });
    table.addBatched(MethodAdminCalls::ApplyProviderUpdates, LoggedIn, [](RemoteCallContext &call) {
        const Delta delta = ChangesSent(call.textArg(1));
        const ApplyResult result = Admin(call).ApplyProviderUpdates(call.textArg(0), delta, call.intArg(2));
        call.setResult(RemoteValue::text(QString::fromUtf8(QJsonDocument(result.toJsonObject()).toJson(QJsonDocument::Compact))));
    });
    table.addMethod(MethodAdminCalls::ErrorMessage, Anyone,
                    [](RemoteCallContext &call) { call.setResult(RemoteValue::text(Admin(call).ErrorMessage())); });
    table.addMethod(MethodAdminCalls::ErrorMessageCode, Anyone, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::integer(Admin(call).ErrorMessageCode()));
    });
    table.addMethod(MethodAdminCalls::GetVersion, Anyone,
                    [](RemoteCallContext &call) { call.setResult(RemoteValue::text(Admin(call).GetVersion())); });
    table.addMethod(MethodAdminCalls::GetServerDateAndTime, LoggedIn, [](RemoteCallContext &call) {
        int date = 0;
        int time = 0;
        Admin(call).GetServerDateAndTime(date, time);
        call.addOut(RemoteValue::integer(date));
        call.addOut(RemoteValue::integer(time));
    });
    table.addMethod(MethodAdminCalls::GetServerDateAndTimeS, LoggedIn, [](RemoteCallContext &call) {
        int date = 0;
        int time = 0;
        Admin(call).GetServerDateAndTimeS(date, time);
        call.addOut(RemoteValue::integer(date));
        call.addOut(RemoteValue::integer(time));
    });
    table.addMethod(MethodAdminCalls::GetCurrentSQLServerDateTime, LoggedIn, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::real(Admin(call).GetCurrentSQLServerDateTime()));
    });
    AddOrderWorkflowMethods(table);
    AddOrderSaveMethods(table);
    AddOrderStepMethods(table);
    AddOrderCostMethods(table);
    AddLedgerMethods(table);
    AddCashMethods(table);
    AddDocumentStoreMethods(table);
    AddStockMethods(table);
}
