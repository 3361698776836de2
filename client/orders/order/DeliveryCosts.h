#pragma once

#include "platform/core/Money.h"

// The server's three amounts of the order's invoice, as the delivery shows them and its print
// (report 406) writes them.
struct DeliveryCosts {
    Money materials;
    Money early;
    Money labTests;
    Money total() const { return materials + early + labTests; }
};
