#include "server/maintenance/ReadAheadVfs.h"

#include "platform/db/Connection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A reader through the read-ahead VFS sees its transaction's moment while a writer changes every
// page and checkpoints as far as it may, and sees the new pages in its next transaction.
TEST(ReadAheadVfsTest, AReaderSeesItsMomentWhileCheckpointsRunAndTheNewPagesAfterIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("ahead.db"));
    db::Connection writer(path, {.create = true});
    writer.executeScript(QStringLiteral(
        "CREATE TABLE Rows (Id INTEGER PRIMARY KEY, Version INTEGER, Pad BLOB);"
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 300) "
        "INSERT INTO Rows (Version, Pad) SELECT 1, zeroblob(1000) FROM n;"
        "PRAGMA wal_checkpoint(TRUNCATE);"
        // A log that is not empty when the reader starts: the reader then reads from it too.
        "UPDATE Rows SET Version = 2 WHERE Id <= 10;"));
    // Small enough for one block: all of its pages are read ahead together.
    const QString versions = QStringLiteral("SELECT total(Version) FROM Rows");

    db::Connection reader(path, {.vfs = ReadAheadVfsName()});
    reader.execute(QStringLiteral("BEGIN"));
    const double moment = reader.scalar(versions).toDouble();
    EXPECT_EQ(moment, 310.0);

    writer.execute(QStringLiteral("UPDATE Rows SET Version = Version + 10"));
    writer.execute(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    EXPECT_EQ(reader.scalar(versions).toDouble(), moment);
    EXPECT_EQ(reader.scalar(QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
    reader.execute(QStringLiteral("COMMIT"));

    // Every page now comes from the database file again, rewritten since the reader's last look.
    writer.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    EXPECT_EQ(reader.scalar(versions).toDouble(), moment + 3000.0);
    EXPECT_EQ(reader.scalar(QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
}

} // namespace
