#pragma once

#include "platform/db/ClientPolicy.h"

// Gives client statements ten minutes while it lives, for a test whose subject is not a
// statement's bound of time: a busy machine, or the sanitizers, take longer than its 5 s over
// answers of a million rows or texts of a million characters.
class StatementPatience
{
public:
    StatementPatience() : m_bound(db::clientpolicy::statementMilliseconds())
    {
        db::clientpolicy::setStatementMilliseconds(600000);
    }
    ~StatementPatience() { db::clientpolicy::setStatementMilliseconds(m_bound); }

    StatementPatience(const StatementPatience &) = delete;
    StatementPatience &operator=(const StatementPatience &) = delete;

private:
    const int m_bound;
};
