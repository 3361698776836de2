#pragma once

#include "server/data/Tx11AdoConnection.h"

// The server's data module: the one database connection of the whole run. Every connection
// it opens, on any thread, gets the schema's SQL functions, its write-ahead log is copied into
// the file in the background, not by the commits, and each write finds the reserve of its disk
// free of slow readers' pages (SpillBudget.h).
class TDM
{
public:
    TDM();

    Tx11AdoConnection Conn;
};
