#include "server/remote/OrderService.h"

#include "foundation/utils/TextUtils.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "platform/core/Errors.h"
#include "platform/db/Transaction.h"
#include "server/data/Tx11AdoConnection.h"

#include <QSet>

namespace {


// The columns of a tooth's row that the preparation work order writes as numbers.
const QSet<QString> &ToothValueColumns()
{
    static const QSet<QString> columns = [] {
        QSet<QString> names{QStringLiteral("CeramicColor_id"), QStringLiteral("PrepareColor_id"),
                            QStringLiteral("ContactPoint_id"), QStringLiteral("CorresRelation_id"),
                            QStringLiteral("SaddleRelation_id"), QStringLiteral("GumColor_id"),
                            QStringLiteral("ImplantSys_id"), QStringLiteral("CerShoulder_id"),
                            QStringLiteral("Work_Type"), QStringLiteral("AbutmentType_id"),
                            QStringLiteral("Material_id"), QStringLiteral("Is_DisLocated"),
                            QStringLiteral("Is_Implant"), QStringLiteral("Is_ImplantReady")};
        for (int zone = 1; zone <= 9; ++zone)
            names.insert(QStringLiteral("Color_%1").arg(zone));
        return names;
    }();
    return columns;
}

bool OrderExists(db::Connection &connection, int orderId)
{
    return connection.scalar(QStringLiteral("SELECT count(*) FROM Orders WHERE Order_id = ?1"), {orderId}).toInt() > 0;
}

[[noreturn]] void RefuseMissingOrder(int orderId)
{
    throw AppError(BiDiText(QStringLiteral("الطلب رقم (%1) غير موجود."), QStringLiteral("Order number (%1) not found."))
                       .arg(orderId));
}

const OrderStepStamp *StepOf(const ReceptionEntry &entry, int transType)
{
    for (const OrderStepStamp &step : entry.Steps)
        if (step.TransType == transType)
            return &step;
    return nullptr;
}

void SetStatus(db::Connection &connection, int orderId, int status)
{
    connection.execute(QStringLiteral("UPDATE Orders SET Order_StatusId = ?1 WHERE Order_id = ?2"), {status, orderId});
}

} // namespace

template <class Save>
void OrderService::saveWhole(Save save)
{
    const auto connection = m_connection.connection();
    db::Transaction transaction(*connection);
    save(*connection);
    transaction.commit();
}

int OrderService::SaveReception(const ReceptionEntry &Entry, int PUserID)
{
    int orderId = Entry.Order_id;
    saveWhole([&](db::Connection &connection) {
        const bool inserting = orderId == 0;
        if (inserting) {
            // Past every number ever given, a deleted order's too: its receipt and label stand.
            orderId =
                m_connection.GetNextID(QStringLiteral("Orders"), QStringLiteral("Order_id"), {}, db::Origin::Server)
                    .toInt();
            connection.execute(QStringLiteral("INSERT INTO Orders (Order_id, Center_id, Doctor_id, Received_id, "
                                              "Order_StatusId, ReturnType_id, User_id) "
                                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"),
                               {orderId, Entry.Center_id, Entry.Doctor_id, Entry.Received_id, OrderStatus::Import,
                                Entry.ReturnOrder ? Entry.ReturnType_id : 0, PUserID});
        } else {
            if (!OrderExists(connection, orderId))
                RefuseMissingOrder(orderId);
            // Once received from the driver the reception is over; a save changes nothing.
            if (connection
                    .scalar(QStringLiteral("SELECT count(*) FROM Order_Details WHERE Order_id = ?1 AND TransType = ?2"),
                            {orderId, TransType::ReceivedFromDriver})
                    .toInt()
                > 0)
                return;
            connection.execute(QStringLiteral("UPDATE Orders SET Center_id = ?1, Doctor_id = ?2, Received_id = ?3 "
                                              "WHERE Order_id = ?4"),
                               {Entry.Center_id, Entry.Doctor_id, Entry.Received_id, orderId});
        }

        QList<int> steps;
        if (inserting) {
            steps.append(TransType::Registered);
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

        for (const int step : steps) {
            const OrderStepStamp *stamp = StepOf(Entry, step);
            const OrderStepStamp none{step, 0, 0};
            const OrderStepStamp &at = stamp ? *stamp : none;
            // The return order records its reception at the laboratory by its status alone.
            if (!(Entry.ReturnOrder && step == TransType::ReceivedInLab))
                saveOrderDetail(connection, QStringLiteral("Driver_id"), step, orderId, at.Trans_time, at.Trans_date,
                                Entry.Driver_id, PUserID);
            if (step == TransType::Registered)
                continue;
            SetStatus(connection, orderId, step);
            if (!Entry.ReturnOrder)
                appendOrderHistory(connection, orderId, step, QString(), PUserID);
        }
    });
    return orderId;
}

void OrderService::SavePatientWorkOrder(const PatientEntry &Entry, int PUserID)
{
    saveWhole([&](db::Connection &connection) {
        if (!OrderExists(connection, Entry.Order_id))
            RefuseMissingOrder(Entry.Order_id);
        const QList<int> kept = Entry.Is_labTest ? Entry.LabTestTypes : QList<int>();
        QStringList placeholders;
        QVariantList values{Entry.Order_id};
        for (const int type : kept) {
            values.append(type);
            placeholders.append(QStringLiteral("?%1").arg(values.size()));
        }
        connection.execute(QStringLiteral("DELETE FROM LabTest_Details WHERE Order_id = ?1")
                               + (kept.isEmpty() ? QString()
                                                 : QStringLiteral(" AND LabTestType_id NOT IN (%1)")
                                                       .arg(placeholders.join(QStringLiteral(", ")))),
                           values);
        for (const int type : kept)
            connection.execute(QStringLiteral("INSERT INTO LabTest_Details (LabTestType_id, Order_id, Test_time, "
                                              "Test_date, User_id) VALUES (?1, ?2, ?3, ?4, ?5) "
                                              "ON CONFLICT (LabTestType_id, Order_id) DO UPDATE SET "
                                              "Test_time = excluded.Test_time, Test_date = excluded.Test_date, "
                                              "User_id = excluded.User_id"),
                               {type, Entry.Order_id, Entry.Test_time, Entry.Test_date, PUserID});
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

void OrderService::SavePreparation(const PreparationEntry &Entry, int PUserID)
{
    saveWhole([&](db::Connection &connection) {
        if (!OrderExists(connection, Entry.Order_id))
            RefuseMissingOrder(Entry.Order_id);
        const bool withTooth = Entry.Tooth_id != 0;
        if (withTooth) {
            QStringList columns;
            QVariantList values{Entry.Order_id, Entry.Tooth_id, Entry.ToothRemarks, PUserID};
            for (const auto &[column, value] : Entry.ToothValues) {
                if (!ToothValueColumns().contains(column))
                    throw AppError(QStringLiteral("A tooth has no value \"%1\".").arg(column));
                columns.append(column);
                values.append(value);
            }
            QStringList placeholders;
            QStringList updates{QStringLiteral("Remarks = excluded.Remarks")};
            for (qsizetype i = 0; i < columns.size(); ++i) {
                placeholders.append(QStringLiteral("?%1").arg(i + 5));
                updates.append(QStringLiteral("%1 = excluded.%1").arg(columns.at(i)));
            }
            // A written tooth keeps the user who wrote it first.
            connection.execute(QStringLiteral("INSERT INTO Work_Order (Order_id, Tooth_id, Remarks, User_id%1) "
                                              "VALUES (?1, ?2, ?3, ?4%2) ON CONFLICT (Order_id, Tooth_id) DO UPDATE "
                                              "SET %3")
                                   .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns.join(u','),
                                        placeholders.isEmpty() ? QString()
                                                               : QStringLiteral(", ") + placeholders.join(u','),
                                        updates.join(QStringLiteral(", "))),
                               values);
        }
        connection.execute(QStringLiteral("UPDATE Orders SET Dental_StatusId = ?1, GumCount = ?2, ShoulderCount = ?3, "
                                          "GoldWeight = ?4, EmaxType = ?5 WHERE Order_id = ?6"),
                           {Entry.Dental_StatusId, Entry.GumCount, Entry.ShoulderCount, Entry.GoldWeight,
                            Entry.EmaxType, Entry.Order_id});
        if (!Entry.Remarks.trimmed().isEmpty())
            connection.execute(QStringLiteral("UPDATE Orders SET Remarks = ?1 WHERE Order_id = ?2"),
                               {Entry.Remarks, Entry.Order_id});
        if (!withTooth)
            return;
        SetStatus(connection, Entry.Order_id, OrderStatus::JobOrderApproved);
        appendOrderHistory(connection, Entry.Order_id, OrderStatus::JobOrderApproved, QString(), PUserID);
    });
}
