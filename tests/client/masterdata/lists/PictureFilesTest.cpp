/*
 * Tests the helpers that keep one picture file for each list row in a folder below the program:
 * building the folder and file paths, naming files by key, copying a chosen file in, deleting, and
 * the open-dialog filter. The fixture makes the folder inside a temporary program folder before
 * each test. put and bytesOf write and read raw file contents around the calls under test.
 * PictureFilePath is the gate: a stored name that is not a plain name inside the folder, or that
 * leads out of it through a link, yields an empty path.
 */
#include "client/masterdata/lists/PictureFiles.h"
#include "platform/core/Errors.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class PictureFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The subfolder is given relative, with forward slashes, and placed below the temporary
        // program path.
        folder = PictureFolder(program.path(), QStringLiteral("Photos/ContactPoints"));
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    void put(const QString &path, const QByteArray &bytes) const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList filesInFolder() const
    {
        // Hidden and system entries are listed too, so a leftover temporary file would be counted.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    TempFolder program;
    QString folder;
};

TEST_F(PictureFiles, FolderLiesBelowTheProgramWithForwardSlashes)
{
    // The program path's trailing slash is not doubled when the subfolder is joined.
    EXPECT_EQ(PictureFolder(QStringLiteral("/opt/lab/"), QStringLiteral("Photos/Teeth")),
              QStringLiteral("/opt/lab/Photos/Teeth"));
}

// Only a plain file name of the folder is a picture of a row; anything that would reach
// another file, or no file, names none.
TEST_F(PictureFiles, StoredNameIsTrustedOnlyAsAPlainNameInTheFolder)
{
    // Trailing spaces are trimmed, but a leading space stays part of the name, and dots inside a
    // name are allowed. A name is rejected if it is "." or "..", even with trailing spaces, or if
    // it holds a slash, a backslash, a drive prefix or a line break.
    const struct
    {
        QString stored;
        QString file; // below the folder; empty: no file
    } cases[] = {
        {QStringLiteral("11.jpg"), QStringLiteral("11.jpg")},
        {QStringLiteral("11.jpg   "), QStringLiteral("11.jpg")},
        {QStringLiteral("ضرس العقل.png"), QStringLiteral("ضرس العقل.png")},
        {QStringLiteral("O'Brien \"front\".png"), QStringLiteral("O'Brien \"front\".png")},
        {QStringLiteral("a..b.jpg"), QStringLiteral("a..b.jpg")},
        {QStringLiteral(" lead.jpg"), QStringLiteral(" lead.jpg")},
        {QString(), QString()},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("."), QString()},
        {QStringLiteral(".."), QString()},
        {QStringLiteral(".. "), QString()},
        {QStringLiteral("../11.jpg"), QString()},
        {QStringLiteral("..\\11.jpg"), QString()},
        {QStringLiteral("Teeth/11.jpg"), QString()},
        {QStringLiteral("Teeth\\11.jpg"), QString()},
        {QStringLiteral("/etc/passwd"), QString()},
        {QStringLiteral("C:\\Windows\\win.ini"), QString()},
        {QStringLiteral("C:11.jpg"), QString()},
        {QStringLiteral("11\n.jpg"), QString()},
    };
    for (const auto &c : cases) {
        // An expected file is the folder joined to the name with one forward slash.
        const QString expected = c.file.isEmpty() ? QString() : folder + QLatin1Char('/') + c.file;
        EXPECT_EQ(PictureFilePath(folder, c.stored), expected) << c.stored.toStdString();
    }
}

TEST_F(PictureFiles, LinkOutOfTheFolderNamesNoPicture)
{
    put(program.filePath(QStringLiteral("secret.txt")), "secret");
    // 3.png links to a file outside the folder and is refused; 5.png links to a file inside it and
    // is accepted.
    ASSERT_TRUE(QFile::link(program.filePath(QStringLiteral("secret.txt")), folder + QStringLiteral("/3.png")));
    put(folder + QStringLiteral("/4.png"), "picture");
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/4.png"), folder + QStringLiteral("/5.png")));

    EXPECT_EQ(PictureFilePath(folder, QStringLiteral("3.png")), QString());
    EXPECT_EQ(PictureFilePath(folder, QStringLiteral("5.png")), folder + QStringLiteral("/5.png"));
    // Deleting through the outward link must leave the file it points to unchanged.
    DeletePicture(folder, QStringLiteral("3.png"));
    EXPECT_EQ(bytesOf(program.filePath(QStringLiteral("secret.txt"))), "secret");
}

TEST_F(PictureFiles, NameIsTheKeyWithTheChosenFilesExtension)
{
    EXPECT_EQ(PictureFileName(3, QStringLiteral("/home/lab/front.png")), QStringLiteral("3.png"));
    // Only the last suffix is kept, with its case, so scan.v2.JPG gives 48.JPG; a file with no
    // suffix gives the bare key.
    EXPECT_EQ(PictureFileName(48, QStringLiteral("/home/lab/scan.v2.JPG")), QStringLiteral("48.JPG"));
    EXPECT_EQ(PictureFileName(7, QStringLiteral("/home/lab/photo")), QStringLiteral("7"));
}

// The chosen file is copied, never moved, also when it lies in the folder under another row's
// name; the copy replaces the row's old file and leaves no temporary file behind.
TEST_F(PictureFiles, StoreCopiesTheChosenFileAndReplacesTheOldOne)
{
    const QString chosen = program.filePath(QStringLiteral("chosen/front.png"));
    put(chosen, "new picture");
    put(folder + QStringLiteral("/3.png"), "old picture");
    put(folder + QStringLiteral("/2.png"), "picture of row 2");

    // Replacing 3.png overwrites its old content, and the chosen file stays where it was.
    StorePicture(folder, chosen, QStringLiteral("3.png"));
    EXPECT_EQ(bytesOf(folder + QStringLiteral("/3.png")), "new picture");
    EXPECT_EQ(bytesOf(chosen), "new picture");

    // Copying another row's picture under a new name leaves 2.png in place.
    StorePicture(folder, folder + QStringLiteral("/2.png"), QStringLiteral("4.png"));
    EXPECT_EQ(bytesOf(folder + QStringLiteral("/2.png")), "picture of row 2");
    EXPECT_EQ(bytesOf(folder + QStringLiteral("/4.png")), "picture of row 2");

    // Storing a file onto itself keeps its content rather than emptying it.
    StorePicture(folder, folder + QStringLiteral("/4.png"), QStringLiteral("4.png"));
    EXPECT_EQ(bytesOf(folder + QStringLiteral("/4.png")), "picture of row 2");
    // Exactly the three pictures remain, so no temporary copy is left.
    EXPECT_EQ(filesInFolder(), (QStringList{QStringLiteral("2.png"), QStringLiteral("3.png"), QStringLiteral("4.png")}));
    // The stored copy is readable by other users.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/3.png")).permissions() & QFileDevice::ReadOther);
}

TEST_F(PictureFiles, StoreMakesTheMissingFolders)
{
    const QString chosen = program.filePath(QStringLiteral("front.png"));
    put(chosen, "picture");
    // PictureFolder only builds the path; the fresh folders exist only once StorePicture has run.
    const QString teeth = PictureFolder(program.filePath(QStringLiteral("fresh")), QStringLiteral("Photos/Teeth"));

    StorePicture(teeth, chosen, QStringLiteral("11.png"));
    EXPECT_EQ(bytesOf(teeth + QStringLiteral("/11.png")), "picture");
}

// A failure is told and leaves the folder's files as they were.
TEST_F(PictureFiles, StoreFailureThrowsAndChangesNothing)
{
    put(folder + QStringLiteral("/3.png"), "old picture");
    // A plain file where the Blocked/Photos folder belongs makes creating the folders fail.
    put(program.filePath(QStringLiteral("Blocked/Photos")), "a file where the folder belongs");
    const QString chosen = program.filePath(QStringLiteral("front.png"));
    put(chosen, "picture");

    // Four failures: a missing source, a folder given as the source, a folder that cannot be made,
    // and a stored name with a parent step.
    EXPECT_THROW(StorePicture(folder, program.filePath(QStringLiteral("missing.png")), QStringLiteral("3.png")), AppError);
    EXPECT_THROW(StorePicture(folder, program.path(), QStringLiteral("3.png")), AppError);
    EXPECT_THROW(StorePicture(PictureFolder(program.filePath(QStringLiteral("Blocked")), QStringLiteral("Photos/Teeth")),
                              chosen, QStringLiteral("3.png")),
                 AppError);
    EXPECT_THROW(StorePicture(folder, chosen, QStringLiteral("../3.png")), AppError);
    EXPECT_EQ(bytesOf(folder + QStringLiteral("/3.png")), "old picture");
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("3.png")});
    // The name with a parent step did not put a 3.png in the program folder either.
    EXPECT_FALSE(QFileInfo::exists(program.filePath(QStringLiteral("3.png"))));

    try {
        StorePicture(folder, program.filePath(QStringLiteral("missing.png")), QStringLiteral("3.png"));
    } catch (const AppError &error) {
        // The error names the missing source file and carries an Arabic text as well.
        EXPECT_TRUE(error.message().contains(QStringLiteral("missing.png"))) << error.message().toStdString();
        EXPECT_FALSE(error.arabicMessage().isEmpty());
    }
}

TEST_F(PictureFiles, DeleteRemovesOnlyThePictureOfTheFolder)
{
    put(folder + QStringLiteral("/3.png"), "picture");
    put(program.filePath(QStringLiteral("Photos/victim.png")), "not a picture of the list");

    // A trailing space trims to the same name. Deleting a file already gone, a name leading out of
    // the folder, or an empty name must not throw.
    DeletePicture(folder, QStringLiteral("3.png "));
    DeletePicture(folder, QStringLiteral("3.png"));
    DeletePicture(folder, QStringLiteral("../victim.png"));
    DeletePicture(folder, QString());

    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/3.png")));
    EXPECT_EQ(bytesOf(program.filePath(QStringLiteral("Photos/victim.png"))), "not a picture of the list");
}

TEST_F(PictureFiles, FilterListsEachReadableFormatOnce)
{
    // Extensions are lowercased, duplicates and the empty one are dropped, and the rest are
    // sorted, so png, JPG, jpg and bmp give *.bmp *.jpg *.png.
    EXPECT_EQ(PictureFileFilter(QStringLiteral("Pictures"), {"png", "JPG", "jpg", "bmp", ""}),
              QStringLiteral("Pictures (*.bmp *.jpg *.png)"));
}

} // namespace
