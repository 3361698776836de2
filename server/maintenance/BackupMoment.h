#pragma once

#include "platform/db/Connection.h"

namespace BackupSetFile {

// Two connections of their own on the live database, each in a read transaction of the same
// moment: one copies the pages, the other checks them, side by side, and the live connection
// stays free. No commit can come between the two transactions' starts while a third connection
// holds the write lock; it takes its turn among the live connection's writers, so the moment
// falls between two of their commits. Throws BackupFileError when the database cannot be read.
struct MomentReaders {
    explicit MomentReaders(const db::Connection &live);

    db::Connection copier;
    db::Connection checker;
    quint32 pageSize = 0;
};

// The whole check of the moment in the connection's open transaction (DatabaseCheck.h); throws
// DatabaseCheckError with what it found.
void checkMoment(db::Connection &database);

} // namespace BackupSetFile
