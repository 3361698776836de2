/*
 * Writes the reception, patient, preparation and photo saves of an order, each entirely inside one
 * transaction that saveWhole opens. Every save first checks its inputs and the stored order
 * through OrderInputChecks and OrderMoveRules, which throw at the first failure, so a refused call
 * never reaches the commit. Only after these checks does a save execute its INSERT and UPDATE
 * statements. The reception and preparation saves can move the order's status. Each move sets
 * Orders.Order_StatusId and appends a history row through appendOrderHistory. writeTooth and
 * writeOrderEntries are the shared writers of a tooth row and of the order's counts.
 */
#include "server/remote/OrderService.h"

#include "foundation/common/ReceptionRefusals.h"
#include "foundation/common/SharedRefusals.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "foundation/vocabulary/OrderSteps.h"
#include "foundation/vocabulary/PatientPhotos.h"
#include "foundation/vocabulary/ReceptionSteps.h"
#include "platform/core/Errors.h"
#include "platform/db/Transaction.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/remote/DocumentService.h"
#include "server/remote/OrderInputChecks.h"
#include "server/remote/OrderMoveRules.h"
#include "server/remote/OrderRefusals.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace {

const ReferenceTable &ToothReference()
{
    static const ReferenceTable reference{"Teeth", "Tooth_id", {QStringLiteral("the tooth"), QStringLiteral("السن")}};
    return reference;
}

const ReferenceTable &DentalStatusReference()
{
    static const ReferenceTable reference{"Dental_Status",
                                          "Dental_StatusId",
                                          {QStringLiteral("the teeth alignment"), QStringLiteral("صفة الأسنان")}};
    return reference;
}

// Returns the first stamp of that type, pointing into entry.Steps, or nullptr when the screen sent
// none.
const OrderStepStamp *StepOf(const ReceptionEntry &entry, int transType)
{
    for (const OrderStepStamp &step : entry.Steps)
        if (step.TransType == transType)
            return &step;
    return nullptr;
}

void SetStatus(db::Connection &connection, int orderId, int status)
{
    // This sets the status only; callers append the history row themselves.
    connection.execute(QStringLiteral("UPDATE Orders SET Order_StatusId = ?1 WHERE Order_id = ?2"), {status, orderId});
}

bool HasStepRow(db::Connection &connection, int orderId, int transType)
{
    // A step counts as recorded as soon as any Order_Details row of its type exists for the order.
    return connection
               .scalar(QStringLiteral("SELECT count(*) FROM Order_Details WHERE Order_id = ?1 AND TransType = ?2"),
                       {orderId, transType})
               .toInt()
           > 0;
}

// What the calling screen chose, as its checks read it.
Reception::Choice ChoiceOf(const ReceptionEntry &entry)
{
    // Only whether the centre, driver and received number were given matters here, not their
    // values. A received number made of spaces counts as none.
    return {.returnOrder = entry.ReturnOrder,
            .centre = entry.Center_id != 0,
            .driver = entry.Driver_id != 0,
            .receivedNumber = !entry.Received_id.trimmed().isEmpty()};
}

// A refusal of the calling screen, in its own words.
[[noreturn]] void RefuseAsTheScreen(int message, const ReceptionEntry &entry)
{
    // The message code is worded for the return reception or the ordinary one according to
    // entry.ReturnOrder.
    const ReceptionRefusalText text = ReceptionRefusalTextOf(message, entry.ReturnOrder);
    RefuseOrderInput(text.english, text.arabic);
}

// What the calling screen refuses before a step.
void RequireScreenChecks(const ReceptionEntry &entry, const QList<int> &newSteps)
{
    for (const int step : newSteps) {
        // The first step that the screen's rules refuse stops the save; a non-zero StepRefusal is
        // the message to show.
        if (const int refusal = Reception::StepRefusal(step, ChoiceOf(entry)))
            RefuseAsTheScreen(refusal, entry);
    }
}

// The inputs of a reception that do not depend on the stored order.
void RequireReceptionInputs(db::Connection &connection, const ReceptionEntry &entry)
{
    if (const int refusal = Reception::SaveRefusal(ChoiceOf(entry)))
        RefuseAsTheScreen(refusal, entry);
    // A return order may leave its centre at 0, while an ordinary reception must name an existing
    // centre. The doctor and driver may always be 0.
    RequireCentre(connection, entry.Center_id, entry.ReturnOrder ? RowNeed::Optional : RowNeed::Required);
    RequireDoctor(connection, entry.Doctor_id, RowNeed::Optional);
    RequireDriver(connection, entry.Driver_id, RowNeed::Optional);
    if (entry.Received_id.size() > Reception::ReceivedNumberLength)
        RefuseOrderInput(QStringLiteral("The received number holds at most %1 characters.")
                             .arg(Reception::ReceivedNumberLength),
                         QStringLiteral("رقم الإستلام %1 حرفاً على الأكثر.").arg(Reception::ReceivedNumberLength));
    QSet<int> types;
    for (const OrderStepStamp &step : entry.Steps) {
        // Each step type must be a reception step and must appear once, so a second stamp of the
        // same type is refused even when the first one was valid.
        if (!TransType::IsReceptionStep(step.TransType) || types.contains(step.TransType))
            RefuseOrderInput(QStringLiteral(
                                 "A reception records its steps 1 to 4, each once; step %1 is not one of them.")
                                 .arg(step.TransType),
                             QStringLiteral("الاستلام يسجل الخطوات من 1 إلى 4 كلاً منها مرة؛ الخطوة %1 ليست منها.")
                                 .arg(step.TransType));
        types.insert(step.TransType);
    }
}

// The stamp that a step's row takes: a time of day and a date.
void RequireStamp(const OrderStepStamp &stamp)
{
    RequireStepStamp(stamp.TransType, stamp.Trans_time, stamp.Trans_date);
}

} // namespace

void OrderService::saveWhole(const std::function<void(db::Connection &)> &save)
{
    const auto connection = m_connection.connection();
    // Every statement that save executes shares this transaction. A throw from save never reaches
    // commit, while a save that returns early still commits what it has written.
    db::Transaction transaction(*connection);
    save(*connection);
    transaction.commit();
}

int OrderService::SaveReception(const ReceptionEntry &Entry, int PUserID)
{
    int orderId = Entry.Order_id;
    saveWhole([&](db::Connection &connection) {
        RequireReceptionInputs(connection, Entry);
        // An Order_id of 0 means a new order. Any other id must name an existing order, which
        // StoredStatus checks.
        const bool inserting = orderId == 0;
        int status = OrderStatus::Import;
        if (inserting) {
            if (Entry.ReturnOrder)
                RequireReferenceRow(connection, ReturnTypeReference(), Entry.ReturnType_id, RowNeed::Required);
            const OrderStepStamp *registered = StepOf(Entry, TransType::Registered);
            if (!registered)
                RefuseOrderInput(QStringLiteral("A new order needs the stamp of its registration."),
                                 QStringLiteral("الطلب الجديد يلزمه وقت تسجيله وتاريخه."));
            RequireStamp(*registered);
            // Past every number ever given, a deleted order's too: its receipt and label stand.
            orderId =
                m_connection.GetNextID(QStringLiteral("Orders"), QStringLiteral("Order_id"), {}, db::Origin::Server)
                    .toInt();
            // The new order starts at OrderStatus::Import. Its ReturnType_id is 0 unless this is a
            // return order, whose type was checked above.
            connection.execute(QStringLiteral("INSERT INTO Orders (Order_id, Center_id, Doctor_id, Received_id, "
                                              "Order_StatusId, ReturnType_id, User_id) "
                                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"),
                               {orderId, Entry.Center_id, Entry.Doctor_id, Entry.Received_id, OrderStatus::Import,
                                Entry.ReturnOrder ? Entry.ReturnType_id : 0, PUserID});
            // The registration stamp is always written as its own Order_Details row, before any
            // later step.
            saveOrderDetail(connection, QStringLiteral("Driver_id"), TransType::Registered, orderId,
                            registered->Trans_time, registered->Trans_date, Entry.Driver_id, PUserID);
        } else {
            // The stored status, not anything the client sends, decides which steps may follow.
            status = StoredStatus(connection, orderId);
            // The return flag is the stored order's: the return reception saves return orders only.
            const bool storedReturn =
                connection.scalar(QStringLiteral("SELECT ReturnType_id FROM Orders WHERE Order_id = ?1"), {orderId})
                    .toInt()
                > 0;
            // Only this mismatch is refused, so an ordinary reception may still save a stored
            // return order.
            if (Entry.ReturnOrder && !storedReturn)
                RefuseOrderInput(QStringLiteral("Order %1 is no return order: the return reception does not save it.")
                                     .arg(orderId),
                                 QStringLiteral("الطلب %1 ليس طلب استعادة: لا يحفظه استلام الاستعادة.").arg(orderId));
            if (!OrderStatus::IsAtReception(status))
                RefuseOrderInput(QStringLiteral(
                                     "Order %1 is at status %2, past its reception: the reception saves orders of "
                                     "statuses 1 to 4 only.")
                                     .arg(orderId)
                                     .arg(status),
                                 QStringLiteral(
                                     "الطلب %1 في الحالة %2 بعد استلامه: الاستلام يحفظ الطلبات في الحالات من 1 إلى 4 "
                                     "فقط.")
                                     .arg(orderId)
                                     .arg(status));
            // Once received from the driver the reception is over; a save changes nothing.
            if (HasStepRow(connection, orderId, TransType::ReceivedFromDriver))
                return;
            // Once received, the details are locked on the screens; the new order's centre stays open.
            const bool received = HasStepRow(connection, orderId, TransType::ReceivedInLab);
            if (!received)
                connection.execute(QStringLiteral("UPDATE Orders SET Center_id = ?1, Doctor_id = ?2, Received_id = ?3 "
                                                  "WHERE Order_id = ?4"),
                                   {Entry.Center_id, Entry.Doctor_id, Entry.Received_id, orderId});
            else if (!Entry.ReturnOrder)
                connection.execute(QStringLiteral("UPDATE Orders SET Center_id = ?1 WHERE Order_id = ?2"),
                                   {Entry.Center_id, orderId});
        }

        // For a new order the list takes DriverCalled and ReceivedInLab as sent. For a stored
        // order it takes ReceivedInLab in preference to DriverCalled. In both cases
        // ReceivedFromDriver is then added if it was sent, so the list holds at most three steps.
        QList<int> steps;
        if (inserting) {
            for (const int step : {TransType::DriverCalled, TransType::ReceivedInLab})
                if (StepOf(Entry, step))
                    steps.append(step);
        } else if (StepOf(Entry, TransType::ReceivedInLab)) {
            steps.append(TransType::ReceivedInLab);
        } else if (StepOf(Entry, TransType::DriverCalled)) {
            steps.append(TransType::DriverCalled);
        }
        if (StepOf(Entry, TransType::ReceivedFromDriver))
            steps.append(TransType::ReceivedFromDriver);

        // The return order records its reception at the laboratory by its status alone.
        const auto hasRow = [&Entry](int step) { return !(Entry.ReturnOrder && step == TransType::ReceivedInLab); };
        // A step recorded before keeps its row, stamp and user; the screens never stamp it again.
        steps.removeIf([&](int step) { return hasRow(step) ? HasStepRow(connection, orderId, step) : status >= step; });
        // The screen's checks run only on the steps that are still new.
        RequireScreenChecks(Entry, steps);
        // Steps are applied in list order, and each must be above the status left by the one
        // before. With a stored status s, steps a then b pass only when s < a < b, and no step
        // passes once IsReceived holds.
        for (const int step : std::as_const(steps)) {
            // The reception moves an order forward only, and only until it is received.
            if (OrderStatus::IsReceived(status) || step <= status)
                RefuseOrderInput(QStringLiteral("Order %1 is at status %2: the reception cannot take it to status %3.")
                                     .arg(orderId)
                                     .arg(status)
                                     .arg(step),
                                 QStringLiteral("الطلب %1 في الحالة %2: لا ينقله الاستلام إلى الحالة %3.")
                                     .arg(orderId)
                                     .arg(status)
                                     .arg(step));
            if (hasRow(step)) {
                // This dereference holds because a step reaches the list only when StepOf found
                // its stamp.
                const OrderStepStamp &stamp = *StepOf(Entry, step);
                RequireStamp(stamp);
                saveOrderDetail(connection, QStringLiteral("Driver_id"), step, orderId, stamp.Trans_time,
                                stamp.Trans_date, Entry.Driver_id, PUserID);
            }
            // The status becomes the step's number, so the next step in the list is compared with
            // it.
            SetStatus(connection, orderId, step);
            appendOrderHistory(connection, orderId, step, QString(), PUserID);
            status = step;
        }
    });
    return orderId;
}

void OrderService::SavePatientWorkOrder(const PatientEntry &Entry, int PUserID)
{
    saveWhole([&](db::Connection &connection) {
        requireBeforeDelivery(connection, Entry.Order_id, QStringLiteral("the patient work order"),
                              QStringLiteral("أمر عمل المريض"));
        // Either name is enough; the save is refused only when both are blank or only spaces.
        if (Entry.Patient_name_a.trimmed().isEmpty() && Entry.Patient_name_e.trimmed().isEmpty())
            throw AppError(IncorrectPatientNameRefusal().inBothLanguages());
        RequireWholeNumber({QStringLiteral("the patient's age"), QStringLiteral("عمر المريض")}, Entry.Patient_Age, 0,
                           LargestPatientAge);
        RequireReferenceRow(connection, GenderReference(), Entry.Gender_id, RowNeed::Optional);
        RequireDate({QStringLiteral("the delivery date"), QStringLiteral("تاريخ التسليم")}, Entry.Delivery_date,
                    DateNeed::Required);
        RequireDate({QStringLiteral("the applicable date"), QStringLiteral("تاريخ الإنطباق")}, Entry.Applicable_date,
                    Entry.Is_ApplicableTest ? DateNeed::Required : DateNeed::Optional);
        RequireDate({QStringLiteral("the color date"), QStringLiteral("تاريخ اللون")}, Entry.ColorTest_date,
                    Entry.Is_ColorTest ? DateNeed::Required : DateNeed::Optional);
        // Lab tests are kept only when Is_labTest is set, with duplicates dropped in first-seen
        // order. When it is unset, every stored test of the order is deleted below.
        QList<int> kept;
        if (Entry.Is_labTest) {
            for (const int type : Entry.LabTestTypes)
                if (!kept.contains(type))
                    kept.append(type);
        }
        // The count is checked after duplicates are removed, so five entries naming four types
        // pass.
        if (kept.size() > LabTestsPerOrder)
            RefuseOrderInput(QStringLiteral("An order asks for at most %1 lab tests; this one names %2.")
                                 .arg(LabTestsPerOrder)
                                 .arg(kept.size()),
                             QStringLiteral("يطلب الطلب %1 تجارب مختبر على الأكثر؛ وهذا يذكر %2.")
                                 .arg(LabTestsPerOrder)
                                 .arg(kept.size()));
        for (const int type : std::as_const(kept))
            RequireReferenceRow(connection, LabTestTypeReference(), type, RowNeed::Required);
        // The test time is always checked as a time of day. The test date is required only when at
        // least one test is kept.
        RequireTimeOfDay({QStringLiteral("the lab test time"), QStringLiteral("وقت التجربة")}, Entry.Test_time);
        RequireDate({QStringLiteral("the lab test date"), QStringLiteral("تاريخ التجربة")}, Entry.Test_date,
                    kept.isEmpty() ? DateNeed::Optional : DateNeed::Required);

        QStringList placeholders;
        // ?1 is the order id, so the kept types take ?2 onward: kept {3, 7} gives NOT IN (?2, ?3)
        // and deletes every other test row of the order. With none kept, all of the order's test
        // rows are deleted.
        QVariantList values{Entry.Order_id};
        for (const int type : std::as_const(kept)) {
            values.append(type);
            placeholders.append(QStringLiteral("?%1").arg(values.size()));
        }
        connection.execute(QStringLiteral("DELETE FROM LabTest_Details WHERE Order_id = ?1")
                               + (kept.isEmpty() ? QString()
                                                 : QStringLiteral(" AND LabTestType_id NOT IN (%1)")
                                                       .arg(placeholders.join(QStringLiteral(", ")))),
                           values);
        // Kept tests are upserted on (LabTestType_id, Order_id), so a test that stays takes the
        // new time, date and user rather than gaining a second row.
        for (const int type : std::as_const(kept))
            connection.execute(QStringLiteral("INSERT INTO LabTest_Details (LabTestType_id, Order_id, Test_time, "
                                              "Test_date, User_id) VALUES (?1, ?2, ?3, ?4, ?5) "
                                              "ON CONFLICT (LabTestType_id, Order_id) DO UPDATE SET "
                                              "Test_time = excluded.Test_time, Test_date = excluded.Test_date, "
                                              "User_id = excluded.User_id"),
                               {type, Entry.Order_id, Entry.Test_time, Entry.Test_date, PUserID});
        // The three flags are written as 0 or 1.
        connection.execute(QStringLiteral("UPDATE Orders SET Patient_name_a = ?1, Patient_name_e = ?2, "
                                          "Patient_Phone = ?3, Gender_id = ?4, Patient_Age = ?5, Delivery_date = ?6, "
                                          "Is_ApplicableTest = ?7, Applicable_date = ?8, Is_ColorTest = ?9, "
                                          "ColorTest_date = ?10, Is_labTest = ?11 WHERE Order_id = ?12"),
                           {Entry.Patient_name_a, Entry.Patient_name_e, Entry.Patient_Phone, Entry.Gender_id,
                            Entry.Patient_Age, Entry.Delivery_date, int(Entry.Is_ApplicableTest),
                            Entry.Applicable_date, int(Entry.Is_ColorTest), Entry.ColorTest_date,
                            int(Entry.Is_labTest), Entry.Order_id});
    });
}

void OrderService::requireBeforeDelivery(db::Connection &connection, int OrderID, const QString &screenE,
                                         const QString &screenA)
{
    // StoredStatus also refuses a missing order, so every caller of this check gets that refusal
    // too.
    const int status = StoredStatus(connection, OrderID);
    if (!OrderStatus::IsAtDelivery(status))
        return;
    RefuseOrderInput(
        QStringLiteral("Order %1 is at status %2: %3 saves an order only before its delivery.")
            .arg(OrderID)
            .arg(status)
            .arg(screenE),
        QStringLiteral("الطلب %1 في الحالة %2: %3 يحفظ الطلب قبل تسليمه فقط.").arg(OrderID).arg(status).arg(screenA));
}

void OrderService::writeOrderEntries(db::Connection &connection, int OrderID, const OrderEntries &Entries)
{
    // All three amounts are checked before the single UPDATE, so one bad amount means none of them
    // is written.
    RequireOrderCount(Entries.GumCount, QStringLiteral("GumCount"));
    RequireOrderCount(Entries.ShoulderCount, QStringLiteral("ShoulderCount"));
    RequireOrderCount(Entries.GoldWeight, QStringLiteral("GoldWeight"));
    connection.execute(QStringLiteral("UPDATE Orders SET GumCount = ?1, ShoulderCount = ?2, GoldWeight = ?3, "
                                      "EmaxType = ?4 WHERE Order_id = ?5"),
                       {Entries.GumCount.toDouble(), Entries.ShoulderCount.toDouble(), Entries.GoldWeight.toDouble(),
                        Entries.EmaxType, OrderID});
    // Blank remarks leave the stored remarks unchanged, so this save cannot clear them.
    if (!Entries.Remarks.trimmed().isEmpty())
        connection.execute(QStringLiteral("UPDATE Orders SET Remarks = ?1 WHERE Order_id = ?2"),
                           {Entries.Remarks, OrderID});
}

bool OrderService::writeTooth(db::Connection &connection, int OrderID, const ToothEntry &Tooth, int PUserID)
{
    // The chart number is checked first, and then the Teeth table must also hold that id.
    if (!IsChartTooth(Tooth.Tooth_id))
        RefuseOrderInput(QStringLiteral("The tooth %1 is not one of the chart's teeth (11 to 18, 21 to 28, 31 to 38, "
                                        "41 to 48).")
                             .arg(Tooth.Tooth_id),
                         QStringLiteral("السن %1 ليس من أسنان المخطط (11 إلى 18، 21 إلى 28، 31 إلى 38، 41 إلى 48).")
                             .arg(Tooth.Tooth_id));
    RequireReferenceRow(connection, ToothReference(), Tooth.Tooth_id, RowNeed::Required);
    QStringList columns;
    QVariantList values{OrderID, Tooth.Tooth_id, Tooth.Remarks, PUserID};
    for (const auto &[column, value] : Tooth.Values) {
        const auto reference = ToothValueColumns().constFind(column);
        // Only names found in ToothValueColumns, each used once, reach the column list and so the
        // SQL text. A repeated name is refused with the same message as an unknown one.
        if (reference == ToothValueColumns().cend() || columns.contains(column))
            RefuseOrderInput(QStringLiteral("A tooth has no value \"%1\".").arg(column),
                             QStringLiteral("لا قيمة باسم \"%1\" للسن.").arg(column));
        // A reference column may hold 0 for none. A mark column must be 0 or 1 and is named by its
        // column in both languages.
        if (*reference)
            RequireReferenceRow(connection, **reference, value, RowNeed::Optional);
        else
            RequireWholeNumber({column, column}, value, 0, 1);
        columns.append(column);
        values.append(value);
    }
    // The count is taken before the upsert, so the result tells the caller whether the tooth
    // already had a row.
    const bool written =
        connection
            .scalar(QStringLiteral("SELECT count(*) FROM Work_Order WHERE Order_id = ?1 AND Tooth_id = ?2"),
                    {OrderID, Tooth.Tooth_id})
            .toInt()
        > 0;
    QStringList placeholders;
    QStringList updates{QStringLiteral("Remarks = excluded.Remarks")};
    // ?1 to ?4 are the order, tooth, remarks and user, so the named values start at ?5. For
    // example, values for Material_id and Is_Implant give placeholders ?5 and ?6 and updates of
    // Remarks, Material_id and Is_Implant.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        placeholders.append(QStringLiteral("?%1").arg(i + 5));
        updates.append(QStringLiteral("%1 = excluded.%1").arg(columns.at(i)));
    }
    // One row per tooth (the table's key): a written tooth keeps the user who wrote it first.
    connection.execute(QStringLiteral("INSERT INTO Work_Order (Order_id, Tooth_id, Remarks, User_id%1) "
                                      "VALUES (?1, ?2, ?3, ?4%2) ON CONFLICT (Order_id, Tooth_id) DO UPDATE "
                                      "SET %3")
                           .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns.join(u','),
                                placeholders.isEmpty() ? QString() : QStringLiteral(", ") + placeholders.join(u','),
                                updates.join(QStringLiteral(", "))),
                       values);
    // SavePreparation calls this without using the result.
    return written;
}

void OrderService::SavePreparation(const PreparationEntry &Entry, const OrderSteps::OrderState &Loaded, int PUserID)
{
    saveWhole([&](db::Connection &connection) {
        // The state check comes first, so an order moved since the window loaded it is refused
        // before any other check.
        const OrderSteps::OrderState stored = StoredOrderAt(connection, Entry.Order_id, Loaded);
        requireBeforeDelivery(connection, Entry.Order_id, QStringLiteral("the preparation work order"),
                              QStringLiteral("إعداد أمر العمل"));
        RequireReferenceRow(connection, DentalStatusReference(), Entry.Dental_StatusId, RowNeed::Optional);
        // A Tooth_id of 0 saves the order's fields without writing a tooth row.
        const bool withTooth = Entry.Tooth.Tooth_id != 0;
        if (withTooth)
            writeTooth(connection, Entry.Order_id, Entry.Tooth, PUserID);
        connection.execute(QStringLiteral("UPDATE Orders SET Dental_StatusId = ?1 WHERE Order_id = ?2"),
                           {Entry.Dental_StatusId, Entry.Order_id});
        writeOrderEntries(connection, Entry.Order_id, Entry.Entries);
        // Only a move writes a history row: a further tooth of an order already at 5 adds none.
        const int status = OrderSteps::StateAfterPreparation(stored, Entry.Tooth.Tooth_id).status;
        // StateAfterPreparation gets the tooth id, 0 included, and decides the new status from the
        // stored state. An unchanged status ends the save before SetStatus.
        if (status == stored.status)
            return;
        SetStatus(connection, Entry.Order_id, status);
        appendOrderHistory(connection, Entry.Order_id, status, QString(), PUserID);
    });
}

void OrderService::SavePatientPhoto(int OrderID, int Photo, const QString &Name)
{
    saveWhole([&](db::Connection &connection) {
        // This is called only for its refusal of a missing order; the returned status is not used.
        StoredStatus(connection, OrderID);
        RequireWholeNumber({QStringLiteral("the photo's number"), QStringLiteral("رقم الصورة")}, Photo, 1,
                           PatientPhotoCount);
        // The page stores the picture under the order's own number, in the photo's folder.
        static const QRegularExpression extension(QStringLiteral("^\\.[A-Za-z0-9]{1,10}$"));
        const QString own = QString::number(OrderID);
        // For order 123, "123.jpg" passes because ".jpg" matches the extension pattern. "1234.jpg"
        // leaves "4.jpg", which does not start with a dot, so it fails.
        const bool screensName = Name.startsWith(own) && extension.match(QStringView(Name).mid(own.size())).hasMatch();
        // An empty name passes and is stored as empty. Any other name must follow the order's own
        // pattern or be a stored document.
        if (!Name.isEmpty() && !screensName && !IsStoredDocument(m_connection, Name))
            RefuseOrderInput(QStringLiteral("A photo of order %1 is named \"%1.<extension>\" or by a stored document; "
                                            "\"%2\" is neither.")
                                 .arg(OrderID)
                                 .arg(Name),
                             QStringLiteral("اسم صورة الطلب %1 يكون \"%1.<الامتداد>\" أو اسم مستند مخزن؛ وليس \"%2\" "
                                            "أياً منهما.")
                                 .arg(OrderID)
                                 .arg(Name));
        // The photo number goes into the column name Photo_n only after it has been checked to lie
        // from 1 to PatientPhotoCount.
        connection.execute(QStringLiteral("UPDATE Orders SET Photo_%1 = ?1 WHERE Order_id = ?2").arg(Photo),
                           {Name, OrderID});
    });
}
