#pragma once

#include "platform/core/Money.h"
#include "server/remote/ServerClock.h"

#include <QList>
#include <QString>

class Tx11AdoConnection;

// A stock document as a client saves it: type 1 (in) or 2 (out), id 0 for a new one, the date
// yyyymmdd (0: none) and its lines, each a primary material with its quantity. A line takes the
// material's own unit.
struct StockLine {
    int PMaterial_id = 0;
    Money Qty;
};
struct StockDocument {
    int Trans_type = 0;
    int Trans_ID = 0;
    int Trans_date = 0;
    QString Remarks;
    QList<StockLine> Lines;
};

// Stock documents (StockDocuments.cpp). Both writers work in one immediate transaction and
// throw, with nothing changed, for a change that takes the stock of a touched material below
// zero (where it was not already lower) and for a missing document.
class StockService
{
public:
    StockService(Tx11AdoConnection &connection, ServerClock clock);

    // Stores the header and replaces its lines (numbered from 1); a new document is numbered
    // within its type and belongs to the acting user. A document without a date (0) is dated
    // today by the server's clock, so that the period reports count it. Answers the document's
    // number.
    int SaveStockDocument(const StockDocument &Document, int PUserID);
    // Deletes the document with its lines.
    void DeleteStockDocument(int Trans_type, int Trans_ID);

private:
    Tx11AdoConnection &m_connection;
    ServerClock m_clock;
};
