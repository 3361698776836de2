/*
 * Builds the patient work order's statements from the order id, and holds the checks and
 * conversions the screen runs before a save. Each refusal function returns 0 to accept, or a
 * PatientWorkOrderMessage value to show. LabTestsFromRows turns stored LabTest_Details rows into
 * the screen's slots, and LabTestTypesToSave turns the slots back into the list that is written.
 */
#include "client/orders/workorders/PatientWorkOrderRules.h"

namespace {

QString n(int value)
{
    return QString::number(value);
}

} // namespace

QString PatientOrderSql(int orderId)
{
    // The id is an int formatted by n(), so only digits and a sign can enter the statement text.
    return QStringLiteral("Select Order_id , Patient_name_a , Patient_name_e , Patient_Phone , Gender_id , "
                          "Patient_Age , Delivery_date , Is_ApplicableTest , Applicable_date, Is_ColorTest , "
                          "ColorTest_date, Is_labTest , User_id From Orders Where (Order_id = ")
           + n(orderId) + QStringLiteral(") ");
}

QString PatientLabTestsSql(int orderId)
{
    return QStringLiteral("Select Order_id , LabTestType_id , Test_time , Test_date From LabTest_Details "
                          "Where (Order_id = ")
           + n(orderId) + QStringLiteral(") ");
}

QString GenderListSql()
{
    return QStringLiteral("Select Gender_id, Name_a, Name_e  From Genders Order By Gender_id;");
}

QString LabTestTypeListSql()
{
    return QStringLiteral("Select LabTestType_id,Name_a, Name_e  From LabTestTypes Order By LabTestType_id; ");
}

int DeliveryDateRefusal(int date, int today)
{
    // Dates are compared as plain integers, and a date equal to today is accepted.
    return date < today ? DateBeforeTodayMessage : 0;
}

int TrialDateRefusal(int date, int today, int deliveryDate)
{
    // The today check comes first, so a date that is both before today and after delivery reports
    // DateBeforeTodayMessage.
    if (const int refusal = DeliveryDateRefusal(date, today))
        return refusal;
    return date > deliveryDate ? DateAfterDeliveryMessage : 0;
}

void FillBlankPatientName(PatientOrder &order)
{
    // The English name is tested after the Arabic one may have been filled. If only nameE is set,
    // nameA takes it and nameE keeps it.
    if (order.nameA.trimmed().isEmpty())
        order.nameA = order.nameE;
    if (order.nameE.trimmed().isEmpty())
        order.nameE = order.nameA;
}

int PatientOrderRefusal(const PatientOrder &order)
{
    // The checks run in this order, and only the first failing one is reported.
    if (order.nameA.trimmed().isEmpty() && order.nameE.trimmed().isEmpty())
        return PatientNameMessage;
    if (order.deliveryDate == 0)
        return DeliveryDateMessage;
    if (order.applicableTest && order.applicableDate == 0)
        return ApplicableDateMessage;
    if (order.colorTest && order.colorDate == 0)
        return ColorDateMessage;
    return 0;
}

int LabTestsRefusal(const LabTestChoice &tests)
{
    // When no type would be written (not requested, or no checked slot with a type), time and date
    // are not checked.
    if (LabTestTypesToSave(tests).isEmpty())
        return 0;
    return tests.time == 0 || tests.date == 0 ? LabTestTimeMessage : 0;
}

LabTestChoice LabTestsFromRows(const QList<LabTestRow> &rows)
{
    LabTestChoice tests;
    // requested is set even for an empty row list, so the caller decides from its own flag whether
    // lab tests are shown.
    tests.requested = true;
    for (int slot = 0; slot < LabTestSlots && slot < rows.size(); ++slot) {
        const LabTestRow &row = rows.at(slot);
        tests.checked[std::size_t(slot)] = true;
        tests.types[std::size_t(slot)] = row.type;
        // Time and date are overwritten on each pass, so the last of the first four rows wins;
        // rows past the fourth are ignored.
        tests.time = row.time;
        tests.date = row.date;
    }
    return tests;
}

QList<int> LabTestTypesToSave(const LabTestChoice &tests)
{
    QList<int> types;
    if (!tests.requested)
        return types;
    for (int slot = 0; slot < LabTestSlots; ++slot) {
        const int type = tests.types[std::size_t(slot)];
        // Slots checked with types 3, 0, 3, 5 give [3, 5].
        if (tests.checked[std::size_t(slot)] && type != 0 && !types.contains(type))
            types.append(type);
    }
    return types;
}

