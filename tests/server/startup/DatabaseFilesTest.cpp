/*
 * Checks that LabDatabaseNames lists only the files in a folder that createDatabase made, named
 * without their ".db" suffix, and reads other files without changing them. It also checks that
 * DatabaseFilePath trims the name, adds ".db" and resolves it in the folder, and throws AppError
 * for blank names or names that could point outside the folder.
 */
#include "server/startup/DatabaseFiles.h"

#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "server/schema/DatabaseSchema.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

TEST(DatabaseFiles, ListsOnlyTheFolderDatabasesOfTheSystemAndLeavesTheOthersUntouched)
{
    TempFolder folder;
    // The space in "Archive 2025" shows that names with spaces are still listed.
    createDatabase(folder.filePath(QStringLiteral("Lab.db")));
    createDatabase(folder.filePath(QStringLiteral("Archive 2025.db")));
    // A valid SQLite file without the system's tables, which the listing must skip.
    db::Connection(folder.filePath(QStringLiteral("Notes.db")), {.create = true})
        .execute(QStringLiteral("CREATE TABLE Notes (Text Text)"));
    // Neither file can count: one holds 4096 bytes of 'x' instead of a database, the other has the
    // wrong suffix.
    folder.write(QStringLiteral("Broken.db"), QByteArray(4096, 'x'));
    folder.write(QStringLiteral("Lab2.sqlite"), QByteArray());
    const QByteArray notesBefore = folder.read(QStringLiteral("Notes.db"));

    EXPECT_EQ(LabDatabaseNames(folder.path()), (QStringList{QStringLiteral("Archive 2025"), QStringLiteral("Lab")}));
    // Reading the skipped files for the listing must leave their bytes exactly as they were.
    EXPECT_EQ(folder.read(QStringLiteral("Notes.db")), notesBefore);
    EXPECT_EQ(folder.read(QStringLiteral("Broken.db")), QByteArray(4096, 'x'));
    // A folder that does not exist yields an empty list rather than an error.
    EXPECT_TRUE(LabDatabaseNames(folder.filePath(QStringLiteral("none"))).isEmpty());
}

TEST(DatabaseFiles, TakesOnlyAPlainFileNameInsideItsFolder)
{
    TempFolder folder;
    EXPECT_EQ(DatabaseFilePath(folder.path(), QStringLiteral(" DravenorDB ")),
              QDir(folder.path()).absoluteFilePath(QStringLiteral("DravenorDB.db")));
    // "Lab..old" holds no separator and is still refused, so any ".." in the name is rejected.
    for (const char *name : {"", "   ", "../Lab", "..", "a/b", "/etc/passwd", "a\\b", "Lab..old"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(DatabaseFilePath(folder.path(), QString::fromUtf8(name)), AppError);
    }
}

} // namespace
