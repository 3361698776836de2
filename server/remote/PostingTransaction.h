#pragma once

#include "platform/db/Transaction.h"

// A ledger posting: joins the caller's transaction (a voucher deletion posts its ledger
// reversals inside its own), or opens an immediate one. Rolls back unless committed.
class PostingTransaction : public db::JoinedTransaction
{
public:
    explicit PostingTransaction(db::Connection &connection) : JoinedTransaction(connection, QStringLiteral("posting")) {}
};
