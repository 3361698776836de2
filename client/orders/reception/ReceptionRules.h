#pragma once

#include "client/core/ServerStamp.h"
#include "foundation/vocabulary/ReceptionSteps.h"

#include <QList>
#include <QString>

class ScreenLookups;

// The rules of the two reception screens, the new order and the return order: what each button
// requires, what a save sends and what an order allows when it opens. No widgets.

// Messages of the screens' Fx beside the refusals that the server shares (Reception::).
inline constexpr int ExitUnsavedMessage = 3;
inline constexpr int ReturnTypeMessage = 9;

// What tells the two reception screens apart.
struct ReceptionDesign
{
    QString formName;
    QString screenKey;
    QString captionA;
    QString captionE;
    // Records the order's return type (written once, by the insert); what each button needs
    // follows from it (Reception::StepRefusal, Reception::SaveRefusal).
    bool returnOrder = false;
    // "Lab received" writes its Order_details row (TransType 3).
    bool labReceivedRow = false;
    // "Driver Called " stamps and saves at once (and prints the receipt); otherwise it only
    // stamps and the next save writes it.
    bool driverCallSaves = false;
    // Choosing a centre fills the doctor list with its doctors and the other way round.
    bool linksCenterAndDoctor = false;
    // The received number takes digits only.
    bool digitsOnlyReceivedNumber = false;
    // An order received at the lab or from the driver goes on to the patient work order.
    bool handsOnToPatientWork = false;
};

const ReceptionDesign &NewOrderDesign();
const ReceptionDesign &ReturnOrderDesign();

enum class ReceptionButton { Save, DriverCalled, LabReceived, OrderReceived };

// What the screen shows chosen when a button is pressed (0: none chosen).
struct ReceptionChoice
{
    int centerId = 0;
    int doctorId = 0;
    int driverId = 0;
    int returnTypeId = 0;
    QString receivedId;
};

// The message that refuses the button, 0 when it may go on: its step's refusal, then its save's
// (a refused step changes nothing on the screen). A return order names its return type: that is
// what makes it a return order.
int ReceptionRefusal(const ReceptionDesign &design, ReceptionButton button, const ReceptionChoice &choice);
// "New" for the doctor needs the centre it belongs to.
int NewDoctorRefusal(int centerId);

// The steps recorded on the screen and not yet written over; set by the step buttons, read by
// every save, kept for the screen's lifetime.
struct ReceptionMarks
{
    bool driverCalled = false;
    bool labReceived = false;
    bool orderReceived = false;
};

// The order as the screen holds it between saves: its number once stored (0 before a new
// order's first save), the steps marked and the stamps they took.
struct ReceptionOrder
{
    int orderId = 0;
    bool stored = false;
    ReceptionMarks marks;
    ServerStamp registered;
    ServerStamp called;
    ServerStamp labReceived;
    ServerStamp received;
};

// A step as a save sends it: its Order_details type and the stamp it took.
struct ReceptionStep
{
    int transType = 0;
    ServerStamp stamp;

    bool operator==(const ReceptionStep &) const = default;
};

// What a save sends to the server, which writes it in one step (the order, its step rows, its
// statuses and history rows, or nothing): the order (0 while new), the choices with the received
// number as stored, and the registration stamp with every step marked on the screen.
struct ReceptionValues
{
    int orderId = 0;
    bool returnOrder = false;
    ReceptionChoice choice;
    QList<ReceptionStep> steps;
};
ReceptionValues ReceptionValuesOf(const ReceptionDesign &design, const ReceptionOrder &order,
                                  const ReceptionChoice &choice);

// Sends a save; answers the order's number, 0 when the server refused it (its error was shown).
class ReceptionWriter
{
public:
    virtual ~ReceptionWriter();
    virtual int Save(const ReceptionValues &values) = 0;
};

// The save of a choice that passed ReceptionRefusal: a new order is stored with the number the
// server gave it. False when refused; nothing was written then.
bool SaveReception(const ReceptionDesign &design, ReceptionOrder &order, const ReceptionChoice &choice,
                   ReceptionWriter &writer);

// What an existing order allows when it opens, from its status, whether it has a step that
// locks its details (TransType 3 or 4) and whether the driver call was stamped (a stamp is kept
// once set). Steps move an order only from statuses 1 and 2.
struct ReceptionOpenState
{
    bool stepsEnabled = true;
    bool driverCalledEnabled = true;
    bool patientWorkOrderShown = false;
    bool detailsLocked = false;
    bool centerLocked = false;
    // The server saves orders at reception only (statuses 1 to 4).
    bool saveEnabled = true;
};
ReceptionOpenState ReceptionStateOnOpen(const ReceptionDesign &design, int status, bool lockingStep,
                                        bool driverCallStamped);

// The received number as stored: at most Reception::ReceivedNumberLength characters, a single
// blank when empty.
QString ReceivedNumberText(const QString &typed);

// The columns the screen shows of an existing order.
QString ExistingOrderSql(const ReceptionDesign &design, int orderId);

// What an order shows on opening, looked up: the number a new order would take now, the driver
// named by its steps (0 for none), and whether a step locks its details (TransType 3 or 4).
int NextOrderNumber(ScreenLookups &lookups);
int OrderDriverOf(ScreenLookups &lookups, int orderId);
bool HasLockingStep(ScreenLookups &lookups, int orderId);

// Criteria: the order's row, its steps that lock its details, the step rows that name a driver.
QString OrderRowCriteria(int orderId);
QString LockingStepsCriteria(int orderId);
QString OrderDriverCriteria(int orderId);

// The drop lists' queries.
QString CentersListSql();
QString AllDoctorsSql();
QString CenterDoctorsSql(int centerId);
QString DoctorCenterSql(int doctorId);
QString DriversListSql();
QString ReturnTypesSql();
