#pragma once

#include "platform/core/BothLanguages.h"

#include <QString>

// The refusals that the calls on an order share. The server does not know the client's
// language, so each says it in English and, on the next line, in Arabic; the ones that the
// client tells apart carry their code (foundation/vocabulary/ErrorMessageCodes.h).

// The order does not exist (OrderMissingErrorCode).
[[noreturn]] void RefuseMissingOrder(int orderId);

// The order is no longer as the caller's window loaded it (OrderMovedErrorCode): another user
// has moved it, and nothing is written.
[[noreturn]] void RefuseMovedOrder(int orderId);

// The order is delivered (status 25): the rows behind its total (named in both languages, "its
// lab tests") stay as it was delivered with them.
[[noreturn]] void RefuseDeliveredOrder(int orderId, const QString &rowsE, const QString &rowsA);
