#pragma once

#include "client/core/PatientOrder.h"

#include <QList>
#include <QString>

#include <array>

// The rules of the patient work order, without widgets: the checks before a save, the date
// limits of the trials, the laboratory tests kept from the stored rows, and the statements.

// The screen's messages.
enum PatientWorkOrderMessage {
    PatientNameMessage = 1,
    DeliveryDateMessage = 2,
    LabTestTimeMessage = 4,
    ApplicableDateMessage = 5,
    ColorDateMessage = 6,
    DateBeforeTodayMessage = 7,
    DateAfterDeliveryMessage = 8,
};

constexpr int LabTestSlots = 4;

// The laboratory tests of an order: up to four checked slots with a test type each (0: none
// chosen), and one time (hhmm) and date (yyyymmdd, 0: none) for all of them.
struct LabTestChoice
{
    bool requested = false;
    std::array<bool, LabTestSlots> checked{};
    std::array<int, LabTestSlots> types{};
    int time = 0;
    int date = 0;
};

// One stored LabTest_Details row.
struct LabTestRow
{
    int type = 0;
    int time = 0;
    int date = 0;
};

QString PatientOrderSql(int orderId);
QString PatientLabTestsSql(int orderId);
QString GenderListSql();
QString LabTestTypeListSql();

// The refusal of a picked date (both Gregorian): before today, or, for a trial, after the
// delivery date. Today and the delivery date themselves are accepted. 0: accepted.
int DeliveryDateRefusal(int date, int today);
int TrialDateRefusal(int date, int today, int deliveryDate);

// An empty name takes the other's text.
void FillBlankPatientName(PatientOrder &order);
// The checks of the order before anything is written: 0 or the message.
int PatientOrderRefusal(const PatientOrder &order);
// A checked test needs a time and a date: 0 or the message.
int LabTestsRefusal(const LabTestChoice &tests);

// The stored rows as the screen shows them: the first four rows check the slots in turn; the
// time and date are those of the last row taken.
LabTestChoice LabTestsFromRows(const QList<LabTestRow> &rows);
// The test types to write, in slot order without repeats; a slot without a chosen type writes
// nothing, and nothing is written when laboratory tests are not requested.
QList<int> LabTestTypesToSave(const LabTestChoice &tests);
