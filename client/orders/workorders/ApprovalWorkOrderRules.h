#pragma once

#include "foundation/vocabulary/OrderSteps.h"
#include "platform/core/Money.h"

#include <QString>

class DataSet;
class ScreenLookups;

// The approval work order's rules: the order it loads, the section whose technicians it offers,
// the buttons each loaded state allows, the checks before each action and the values the actions
// send (each action is one step of the order on the server, from the state the window loaded).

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
    OrderSteps::OrderState order; // the state the steps start from
    int nextStatus = 0;           // the server's next stage of the order's route; 0 for none
};
ApprovalOrderState ApprovalOrderStateOf(const DataSet &order, int nextStatus);

// How the buttons of the actions stand for the order as loaded, by the rules of its steps
// (OrderSteps.h): hold and denial shown where they are offered, each enabled where it is taken.
// Approval stays enabled for an order held for delivery, whose refusal says to cancel the hold.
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

// The checks of an approval, in order: the order as loaded not to be approved (held for
// delivery), no next stage, no technician chosen (0), then the entries.
int ApprovalRefusal(const ApprovalOrderState &state, int technicianId, const ApprovalEntries &entries);

// The denial needs its reason.
int DenialRefusal(const QString &reason);

// The way back needs a message, and a previous status (0: none).
int BackRefusal(const QString &message);
int PreviousStatusRefusal(int previousStatus);

