#pragma once

#include "client/core/ServerStamp.h"

#include <QList>
#include <QString>

class ScreenLookups;

// The rules of the two reception screens, the new order and the return order: what each button
// requires, which steps a save writes and the statements it sends. No widgets.

// Messages of the screens' Fx.
inline constexpr int ExitUnsavedMessage = 3;
inline constexpr int ReceivedNumberMessage = 4;
inline constexpr int CenterNameMessage = 6;
inline constexpr int DriverNameMessage = 7;
inline constexpr int DriverWithLabMessage = 8;

// Orders.Received_id holds at most this many characters.
inline constexpr int ReceivedNumberLength = 15;

// What tells the two reception screens apart.
struct ReceptionDesign
{
    QString formName;
    QString screenKey;
    QString captionA;
    QString captionE;
    // Records the order's return type (written once, by the insert).
    bool returnOrder = false;
    // Save needs a centre, "Driver Called " and "Order received" a driver, "Lab received" no
    // driver and a received number; otherwise only "Order received" needs its number.
    bool checksCenterAndDriver = false;
    // The steps 2 to 4 add Order_History rows.
    bool writesHistory = false;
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
    // The refusal of an empty received number (ReceivedNumberMessage), Arabic and English.
    QString receivedNumberA;
    QString receivedNumberE;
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

// The message that refuses the button, 0 when it may go on. A step button's refusal includes
// its save's, so that a refused step changes nothing on the screen.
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

// One write of a save after its statement on Orders: the Order_details row of the step
// (TransType, 0 for none), the status written (0 for none) and whether a history row of that
// status is added.
struct ReceptionStepWrite
{
    int transType = 0;
    int status = 0;
    bool history = false;

    bool operator==(const ReceptionStepWrite &) const = default;
};

// The writes of a save, in order: after the insert of a new order its registration row and then
// every marked step; after the update of an existing one the lab reception or else the driver
// call, then the reception from the driver.
QList<ReceptionStepWrite> ReceptionStepWrites(const ReceptionDesign &design, const ReceptionMarks &marks,
                                              bool inserted);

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

    // The stamp of the step's Order_details row (TransType); null for a type without one.
    const ServerStamp *stampOf(int transType) const;
};

// The writes of a save as the server takes them. Each answers false when the server refused it
// (its error was shown), which ends the save.
class ReceptionWriter
{
public:
    virtual ~ReceptionWriter();
    // Inserts the order (OrderInsertSql) under the next free number; that number, 0 when refused.
    virtual int InsertOrder(const QString &sql) = 0;
    virtual bool Exec(const QString &sql) = 0;
    // Inserts the order's row of the step, or rewrites the one it has.
    virtual bool SaveStep(int transType, int orderId, ServerStamp stamp, int driverId) = 0;
    virtual void AddHistory(int orderId, int status, int userId) = 0;
};

// The save of a choice that passed ReceptionRefusal, in order: a new order is inserted (and
// stored, with its number); a stored one is left alone once received from the driver, else its
// centre, doctor and received number are updated; then each of ReceptionStepWrites: the step's
// row with its stamp and the choice's driver, its status, its history row. False at the first
// refused write; what was written before it stays.
bool SaveReception(const ReceptionDesign &design, ReceptionOrder &order, const ReceptionChoice &choice, int userId,
                   ScreenLookups &lookups, ReceptionWriter &writer);

// What an existing order allows when it opens, from its status, whether it has a step that
// locks its details (TransType 3 or 4) and whether the driver call was stamped.
struct ReceptionOpenState
{
    bool stepsEnabled = true;
    bool driverCalledEnabled = true;
    bool patientWorkOrderShown = false;
    bool detailsLocked = false;
    bool centerLocked = false;
};
ReceptionOpenState ReceptionStateOnOpen(const ReceptionDesign &design, int status, bool lockingStep,
                                        bool driverCallStamped);

// The received number as stored: at most ReceivedNumberLength characters, a single blank when
// empty.
QString ReceivedNumberText(const QString &typed);

// The insert of a new order with status 1 and the registering user; its key is ?1, bound by the
// server (RemoteInsertWithNextID).
QString OrderInsertSql(const ReceptionDesign &design, const ReceptionChoice &choice, int userId);
// Centre, doctor and received number of an existing order.
QString OrderUpdateSql(int orderId, const ReceptionChoice &choice);
QString OrderStatusSql(int orderId, int status);
// The columns the screen shows of an existing order.
QString ExistingOrderSql(const ReceptionDesign &design, int orderId);

// What an order shows on opening, looked up: the number a new order would take now, the driver
// named by its steps (0 for none), and whether a step locks its details (TransType 3 or 4).
int NextOrderNumber(ScreenLookups &lookups);
int OrderDriverOf(ScreenLookups &lookups, int orderId);
bool HasLockingStep(ScreenLookups &lookups, int orderId);

// Criteria: the order's row, its steps that lock its details, its reception from the driver,
// the step rows that name a driver.
QString OrderRowCriteria(int orderId);
QString LockingStepsCriteria(int orderId);
QString ReceivedFromDriverCriteria(int orderId);
QString OrderDriverCriteria(int orderId);

// The drop lists' queries.
QString CentersListSql();
QString AllDoctorsSql();
QString CenterDoctorsSql(int centerId);
QString DoctorCenterSql(int doctorId);
QString DriversListSql();
QString ReturnTypesSql();
