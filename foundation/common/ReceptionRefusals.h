#pragma once

#include <QString>

// The texts of the reception's refusals (foundation/vocabulary/ReceptionSteps.h), which the
// screens show and the server, checking the same steps again, answers in both languages.

struct ReceptionRefusalText {
    QString arabic;
    QString english;
};

// The text of the refusal as the new order's or the return order's screen words it; empty for
// a number that is no refusal of the reception.
ReceptionRefusalText ReceptionRefusalTextOf(int message, bool returnOrder);
