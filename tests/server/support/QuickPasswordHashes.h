#pragma once

#include "server/security/PasswordHash.h"

// While it lives, the hashes this test program makes itself cost the least: its logins then check
// them in a millisecond rather than a fifth of a second.
class QuickPasswordHashes
{
public:
    QuickPasswordHashes() { SetPasswordHashCost(PasswordHashCost::Quick); }
    ~QuickPasswordHashes() { SetPasswordHashCost(PasswordHashCost::Interactive); }
    QuickPasswordHashes(const QuickPasswordHashes &) = delete;
    QuickPasswordHashes &operator=(const QuickPasswordHashes &) = delete;
};
