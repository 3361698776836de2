/*
 * Tests the pure rules behind the general settings screen, without any window or database. It
 * covers how a number box's text becomes a value, how a stored printer index maps into the current
 * printer list, how the photos path is normalised, how the photo folders are made, and which
 * desktop background file is used. Each rule is a free function called directly, several of them
 * through tables of cases whose input is streamed into the failure message.
 */
#include "client/masterdata/settings/SettingsGeneralRules.h"
#include "platform/core/Errors.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(SettingsGeneralRules, ANumberBoxHoldsDigitsOnlyAndABlankIsZero)
{
    // Only ASCII digits, optionally surrounded by spaces, give a value, and at most four of them
    // (9999). A sign, a fraction, a letter, a fifth digit, a non-ASCII digit or blank text all
    // give 0.
    const struct {
        const char *text;
        int expected;
    } cases[] = {
        {"", 0},    {"   ", 0}, {"0", 0},  {"6", 6},   {" 42 ", 42}, {"9999", 9999},
        {"12a", 0}, {"-3", 0},  {"+3", 0}, {"1.5", 0}, {"10000", 0}, {"٣", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberBoxValue(QString::fromUtf8(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(SettingsGeneralRules, AStoredPrinterPositionOutsideTheListSelectsNothing)
{
    const QStringList printers{QStringLiteral("Labels"), QStringLiteral("Office"), QStringLiteral("PDF")};
    // A stored index is kept only while it lies between 0 and size - 1. With three printers, 3 and
    // -1 both give -1, and an empty list gives -1 even for 0.
    const struct {
        int stored;
        QStringList printers;
        int expected;
    } cases[] = {
        {0, printers, 0}, {2, printers, 2}, {3, printers, -1}, {-1, printers, -1}, {0, {}, -1}, {-1, {}, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PrinterSelection(c.stored, c.printers), c.expected) << c.stored << " of " << c.printers.size();
}

TEST(SettingsGeneralRules, ThePhotosPathEndsWithOneSlash)
{
    EXPECT_EQ(PhotosPathText(QStringLiteral("/data/photos")), QStringLiteral("/data/photos/"));
    EXPECT_EQ(PhotosPathText(QStringLiteral("/data/photos/")), QStringLiteral("/data/photos/"));
    // Repeated slashes and a .. step are collapsed, so /data//lab/../photos// becomes
    // /data/photos/. The root stays a single slash rather than gaining a second one.
    EXPECT_EQ(PhotosPathText(QStringLiteral("/data//lab/../photos//")), QStringLiteral("/data/photos/"));
    EXPECT_EQ(PhotosPathText(QStringLiteral("/")), QStringLiteral("/"));
}

TEST(SettingsGeneralRules, ThePhotoFoldersAreMadeWhereMissingAndAFailureNamesTheFolder)
{
    const TempFolder folder;
    const QString path = PhotosPathText(folder.filePath(QStringLiteral("lab photos")));
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("Photos2")));
    // Photos2 already exists and holds a file, so the check below shows that making the folders
    // leaves existing content untouched.
    folder.write(QStringLiteral("lab photos/Photos2/1024.jpg"), "kept");
    CreatePhotoFolders(path);
    for (const QString &name : {QStringLiteral("Photos"), QStringLiteral("Photos2"), QStringLiteral("Photos3")})
        EXPECT_TRUE(QFileInfo(path + name).isDir()) << name.toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("lab photos/Photos2/1024.jpg")), "kept")
        << "an existing folder is left as it is";

    const QString blocked = PhotosPathText(folder.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(QDir().mkpath(blocked));
    // A plain file takes the place of the Photos2 folder, so making that folder must fail. The
    // error must name it and also carry an Arabic message.
    folder.write(QStringLiteral("blocked/Photos2"), "a file where the folder belongs");
    try {
        CreatePhotoFolders(blocked);
        // Reached only if CreatePhotoFolders returned without throwing.
        ADD_FAILURE() << "a folder that cannot be made is an error";
    } catch (const AppError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("Photos2"))) << error.message().toStdString();
        EXPECT_FALSE(error.arabicMessage().isEmpty());
    }
}

TEST(SettingsGeneralRules, AMissingBackgroundGivesWayToTheDefault)
{
    const TempFolder folder;
    folder.write(QStringLiteral("mine.jpg"), "picture");
    const QString fallback = folder.filePath(QStringLiteral("Graphics/Background/Back_01.jpg"));
    EXPECT_EQ(DesktopBackgroundFile(folder.filePath(QStringLiteral("mine.jpg")), fallback),
              folder.filePath(QStringLiteral("mine.jpg")));
    // A missing file, an empty path and a directory all give the fallback. The fallback itself is
    // never written, so the function does not require it to exist.
    EXPECT_EQ(DesktopBackgroundFile(folder.filePath(QStringLiteral("gone.jpg")), fallback), fallback);
    EXPECT_EQ(DesktopBackgroundFile(QString(), fallback), fallback);
    EXPECT_EQ(DesktopBackgroundFile(folder.path(), fallback), fallback) << "a folder is no picture";
}

} // namespace
