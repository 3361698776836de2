#pragma once

#include "foundation/vocabulary/OrderSteps.h"
#include "platform/core/Money.h"

#include <QString>
#include <QVariant>

class DataSet;
class ScreenLookups;

// The approval work order's rules: the order it loads, the section whose technicians it offers,
// the buttons each loaded state allows, the checks before each action and the values the actions
// send (each action is one step of the order on the server, from the status the window loaded).

// The order's row as the window loads it.
QString ApprovalOrderSql(int orderId);
// The status history shown in the window, oldest first; MsgRemarks is the message or "Ok".
QString ApprovalHistorySql(int orderId);
// The hint of a history row: its status name in the language, " - " and its message.
QString HistoryStepHint(const DataSet &step, bool arabic);
// The technicians of the section (LabSectionOf the next status), each with its user name.
QString SectionTechniciansSql(int labSection);

// What the window read at load.
struct ApprovalOrderState {
    int orderId = 0;
    int status = 0;     // Order_StatusId
    int nextStatus = 0; // the server's next stage of the order's route; 0 for none
    bool held = false;
    bool denied = false;

    OrderSteps::OrderState steps() const { return {status, 0, held, 0, denied}; }
};
ApprovalOrderState ApprovalOrderStateOf(const DataSet &order, int nextStatus);

// How the buttons of the actions stand for the order as loaded: the moves only while the order
// awaits approval, hold and denial only while it is not held.
struct ApprovalButtons {
    bool holdShown = true;
    bool holdEnabled = true;
    bool denyShown = true;
    bool denyEnabled = true;
    bool backEnabled = true;
    bool approveEnabled = true;
    friend bool operator==(const ApprovalButtons &, const ApprovalButtons &) = default;
};
ApprovalButtons ApprovalButtonsOf(const ApprovalOrderState &state);

// The screen's message numbers.
namespace ApprovalMessage {
inline constexpr int ToothDataMissing = 1;
inline constexpr int InvalidTooth = 2;
inline constexpr int Approved = 4;
inline constexpr int HoldedDone = 5;
inline constexpr int CancelHoldFirst = 7;
inline constexpr int DeniedDone = 8;
inline constexpr int DeniedReasonMissing = 9;
inline constexpr int SaddleContactMissing = 10;
inline constexpr int ConfirmApproval = 11;
inline constexpr int ConfirmDenial = 12;
inline constexpr int ConfirmHold = 13;
inline constexpr int TechnicianMissing = 14;
inline constexpr int ConfirmToothSave = 15;
inline constexpr int ConfirmBack = 16;
inline constexpr int BackDone = 17;
inline constexpr int MessageMissing = 19;
inline constexpr int NoNextStage = 20;
inline constexpr int NoPreviousStatus = 21;
inline constexpr int OrderMoved = 22;
inline constexpr int InvalidCount = 23;
} // namespace ApprovalMessage

// A tooth save's refusal of the chart (ToothSaveRefusal) as this screen numbers it.
int ApprovalToothRefusal(int chartRefusal);

// The order-level entries as typed.
struct ApprovalEntries {
    QString gumCount;
    QString shoulderCount;
    QString goldWeight;
    QString emaxType;
    QString remarks; // the doctor's remarks
};

// The message of the first count that is no number, or no amount the books take (from 0 to
// LargestAmount), else 0.
int ApprovalEntriesRefusal(const ApprovalEntries &entries);
// The entries as the server takes them: the counts as amounts (blank is 0), the Emax type
// trimmed. The entries must have passed ApprovalEntriesRefusal.
struct ApprovalValues {
    Money gumCount;
    Money shoulderCount;
    Money goldWeight;
    QString emaxType;
    QString remarks;
    friend bool operator==(const ApprovalValues &, const ApprovalValues &) = default;
};
ApprovalValues ApprovalValuesOf(const ApprovalEntries &entries);

// The checks of an approval, in order: the order held for delivery (read by the caller), no
// next stage, no technician chosen (0), then the entries.
int ApprovalRefusal(const ApprovalOrderState &state, bool heldForDelivery, int technicianId,
                    const ApprovalEntries &entries);

// The denial needs its reason.
int DenialRefusal(const QString &reason);

// The way back needs a message, and a previous status (0: none).
int BackRefusal(const QString &message);
int PreviousStatusRefusal(int previousStatus);

// The criteria under which the order counts as held for delivery (its Is_Holded looked up).
QString HeldForDeliveryCriteria(int orderId);
// A bit as a lookup answers it: true for any number but 0 and for "True"; false for nothing.
bool LookedUpBit(const QVariant &value);
