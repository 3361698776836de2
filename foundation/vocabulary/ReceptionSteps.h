#pragma once

#include "foundation/vocabulary/OrderCodes.h"

// What the two reception screens, the new order's and the return order's, ask of their choices
// before a step is recorded or the order saved. The screens refuse a button by these rules, and
// the server refuses the same steps by them again, with the same texts
// (foundation/common/ReceptionRefusals.h).
namespace Reception {

// Orders.Received_id holds at most this many characters: the schema's VarChar(15).
inline constexpr int ReceivedNumberLength = 15;

// The numbers of the refusals in the screens' message tables.
inline constexpr int ReceivedNumberMessage = 4;
inline constexpr int CenterNameMessage = 6;
inline constexpr int DriverNameMessage = 7;
inline constexpr int DriverWithLabMessage = 8;

// What the screen has chosen when a step or a save is asked for.
struct Choice {
    bool returnOrder = false;
    bool centre = false;
    bool driver = false;
    bool receivedNumber = false; // a received number that is not blank
};

// The message that refuses recording the step (TransType), 0 when it may be recorded. The new
// order's driver call and reception from the driver need a driver, its reception at the
// laboratory none, and either reception needs a received number. The return order's reception
// from the driver needs its number, and nothing else needs anything.
constexpr int StepRefusal(int step, const Choice &choice)
{
    if (choice.returnOrder)
        return step == TransType::ReceivedFromDriver && !choice.receivedNumber ? ReceivedNumberMessage : 0;
    if ((step == TransType::DriverCalled || step == TransType::ReceivedFromDriver) && !choice.driver)
        return DriverNameMessage;
    if (step == TransType::ReceivedInLab && choice.driver)
        return DriverWithLabMessage;
    if (TransType::IsReceivedStep(step) && !choice.receivedNumber)
        return ReceivedNumberMessage;
    return 0;
}

// The message that refuses a save, 0 when it may be saved: a new order names its centre, a
// return order may name none.
constexpr int SaveRefusal(const Choice &choice)
{
    return !choice.returnOrder && !choice.centre ? CenterNameMessage : 0;
}

} // namespace Reception
