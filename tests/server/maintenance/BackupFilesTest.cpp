/*
 * Tests DeleteBackupFiles and DeleteBackupFile on a temporary folder seeded with month-named
 * ".bak" files and decoys. Each test checks a zero return for success or nonzero for failure, then
 * compares the folder's sorted file list.
 */
#include "server/maintenance/BackupFiles.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class BackupFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The decoys (a text file, a four-digit name, a ".bak.old" name) must survive, while the
        // upper-case "201302.BAK" is deleted like the lower-case ones.
        for (const char *name : {"201301.bak", "201302.BAK", "201303.bak", "201304.bak", "201305.bak",
                                 "notes.txt", "2013.bak", "201306.bak.old"})
            folder.write(name, "x");
    }
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }

    TempFolder folder;
};

TEST_F(BackupFilesTest, KeepsTheNewestMonthsAndTouchesNothingElse)
{
    // Count 3 keeps 201303 to 201305, so 201301 and 201302.BAK go.
    EXPECT_EQ(DeleteBackupFiles(folder.path(), int(BackupDeletion::KeepNewest), {}, 3), 0);
    EXPECT_EQ(files(), QStringList({"2013.bak", "201303.bak", "201304.bak", "201305.bak", "201306.bak.old", "notes.txt"}));
}

TEST_F(BackupFilesTest, DeletesAMonthAndEveryLaterOne)
{
    // From "201302" on, 201302.BAK to 201305 go; 201301 stays.
    EXPECT_EQ(DeleteBackupFiles(folder.path(), int(BackupDeletion::FromMonthOn), "201302", 0), 0);
    EXPECT_EQ(files(), QStringList({"2013.bak", "201301.bak", "201306.bak.old", "notes.txt"}));
}

TEST_F(BackupFilesTest, OtherDeletionTypesDeleteNothing)
{
    const QStringList before = files();
    // Type 7 still returns 0 but deletes nothing; a missing folder returns nonzero.
    EXPECT_EQ(DeleteBackupFiles(folder.path(), 7, "201301", 0), 0);
    EXPECT_EQ(files(), before);
    EXPECT_NE(DeleteBackupFiles(folder.filePath("missing"), 0, {}, 1), 0);
}

TEST_F(BackupFilesTest, SingleDeletionStaysInsideTheFolder)
{
    TempFolder outside;
    outside.write("precious.db", "keep");
    const QString escape = QDir(folder.path()).relativeFilePath(outside.filePath("precious.db"));
    // Relative and absolute escapes, parent references, an empty name and a backslash path are
    // each refused.
    for (const QString &name : {escape, outside.filePath("precious.db"), QString("../x"), QString(".."),
                                QString(), QString("sub\\201301.bak")})
        EXPECT_NE(DeleteBackupFile(folder.path(), name), 0) << name.toStdString();
    EXPECT_EQ(outside.read("precious.db"), "keep");

    EXPECT_EQ(DeleteBackupFile(folder.path(), "201301.bak"), 0);
    EXPECT_FALSE(files().contains("201301.bak"));
    // Deleting the same file again reports failure.
    EXPECT_NE(DeleteBackupFile(folder.path(), "201301.bak"), 0);
}

} // namespace
