#pragma once

// The ErrorMessageCode values of the refusals that the server names by code, so that the client
// can say them in its own words and language. They travel in remote replies: never renumber one.

// A step or save of an order found the order otherwise than its window loaded it: any value of
// the loaded state differs (status, previous status, hold, hold type, denial), or the next stage
// is not the one the window showed.
inline constexpr int OrderMovedErrorCode = 9001;
// A call on an order found no such order.
inline constexpr int OrderMissingErrorCode = 9002;
// DeleteOrder found vouchers of the order that are not deleted.
inline constexpr int OrderHasVouchersErrorCode = 9003;
// A call refused for want of a right.
inline constexpr int NoPermissionErrorCode = 9004;

// The reasons of a refused move of an order.
inline constexpr int OrderMoveNoRightErrorCode = NoPermissionErrorCode; // the user lacks the screen's "Edit" right
inline constexpr int OrderMoveNotAStepErrorCode = 9005;                 // no screen takes that step from the status

// A voucher that would take a user's cash below zero.
inline constexpr int CashBelowZeroCode = 9007;      // on the voucher's own day
inline constexpr int CashBelowZeroLaterCode = 9008; // on a later day
