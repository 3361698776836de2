/*
 * Opens the two reader connections of a backup moment under the live connection's write gate, and
 * runs the database check on one of them, turning findings into DatabaseCheckError.
 */
#include "server/maintenance/BackupMoment.h"

#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "server/maintenance/BackupErrors.h"
#include "server/maintenance/DatabaseCheck.h"
#include "server/maintenance/ReadAheadVfs.h"
#include "server/schema/LabFunctions.h"

#include <QElapsedTimer>

namespace BackupSetFile {

MomentReaders::MomentReaders(const db::Connection &live)
try : copier(live.path(), {.vfs = ReadAheadVfsName()}), checker(live.path(), {.vfs = ReadAheadVfsName()}) {
    registerLabFunctions(checker);
    db::Connection gate(live.path(), {.writeGate = live.writeGate()});
    // The write lock is held until the constructor body ends, so both reads below start with no
    // commit between them.
    const db::Transaction writersWait(gate);
    for (db::Connection *reader : {&copier, &checker}) {
        // The read transaction starts with the first read and holds until the connection ends.
        reader->execute(QStringLiteral("BEGIN"));
        // BEGIN alone does not start a snapshot; this read starts it, so the moment is fixed while
        // the gate is still held.
        reader->scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
    }
    // Read inside the copier's transaction, so the page size belongs to the same moment.
    pageSize = copier.scalar(QStringLiteral("PRAGMA page_size")).toUInt();
} catch (const db::DbError &error) {
    throw BackupFileError(QStringLiteral("Cannot read the database: %1").arg(error.message()));
}

void checkMoment(db::Connection &database)
{
    // The check's duration goes into the error along with its findings.
    QElapsedTimer timer;
    timer.start();
    if (const QString findings = DatabaseCheckFindings(database); !findings.isEmpty())
        throw DatabaseCheckError(findings, timer.elapsed());
}

} // namespace BackupSetFile
