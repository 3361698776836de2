/*
 * Checks the pure rules behind patient photos: which picture formats are offered, each photo
 * slot's folder and column, the name a chosen file is stored under, which stored names belong to
 * an order, and where its file lies. Formats is built once from a list holding case variants, a
 * duplicate and metafiles, and every name check is given it.
 */
#include "client/orders/workorders/PatientPhotoRules.h"

#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// From eight entries the rules keep five: names are folded to lower case, the second png is
// dropped, emf and wmf are left out, and first-seen order is kept.
const QList<QByteArray> Formats = PatientPhotoFormats({"PNG", "jpg", "jpeg", "bmp", "emf", "wmf", "png", "gif"});

TEST(PatientPhotoRules, FormatsAreTheReadableOnesWithoutMetafiles)
{
    EXPECT_EQ(Formats, QList<QByteArray>({"png", "jpg", "jpeg", "bmp", "gif"}));
}

// Photo 1 uses the Photos folder and later photos add their number; the photos path works with or
// without its trailing slash.
TEST(PatientPhotoRules, EachPhotoHasItsFolderAndColumn)
{
    const struct {
        QString photosPath;
        int photo;
        QString folder;
        QString column;
    } cases[] = {
        {QStringLiteral("/data/photos/"), 1, QStringLiteral("/data/photos/Photos"), QStringLiteral("Photo_1")},
        {QStringLiteral("/data/photos/"), 2, QStringLiteral("/data/photos/Photos2"), QStringLiteral("Photo_2")},
        {QStringLiteral("/data/photos"), 3, QStringLiteral("/data/photos/Photos3"), QStringLiteral("Photo_3")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PatientPhotoFolder(c.photosPath, c.photo), c.folder);
        EXPECT_EQ(PatientPhotoColumn(c.photo), c.column);
    }
}

// The stored name is the order id and the chosen file's extension in lower case; a file of no
// readable picture format gives none.
TEST(PatientPhotoRules, StoredNameComesFromTheOrderAndTheChosenExtension)
{
    // Only the last suffix counts and the chosen file's own name never does, so scans/16.jpeg
    // still becomes 15.jpeg.
    const struct {
        QString chosen;
        QString name;
    } cases[] = {
        {QStringLiteral("/home/clerk/face.JPG"), QStringLiteral("15.jpg")},
        {QStringLiteral("/home/clerk/scans/16.jpeg"), QStringLiteral("15.jpeg")},
        {QStringLiteral("/home/clerk/passport.back.png"), QStringLiteral("15.png")},
        {QStringLiteral("/home/clerk/15.exe"), QString()},
        {QStringLiteral("/home/clerk/drawing.emf"), QString()},
        {QStringLiteral("/home/clerk/noextension"), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PatientPhotoName(15, c.chosen, Formats), c.name) << c.chosen.toStdString();
}

// A name is the order's own only as the bare order id, a dot and a readable format, with the
// extension in any case. Folders, a trailing space, a further suffix, a metafile or a bare id are
// refused.
TEST(PatientPhotoRules, OnlyTheOrdersOwnPictureNameMayBeShown)
{
    const struct {
        QString stored;
        bool own;
    } cases[] = {
        {QStringLiteral("15.jpg"), true},
        {QStringLiteral("15.JPG"), true},
        {QStringLiteral("15.gif"), true},
        {QStringLiteral("16.jpg"), false},
        {QStringLiteral("150.jpg"), false},
        {QStringLiteral("../x.jpg"), false},
        {QStringLiteral("../15.jpg"), false},
        {QStringLiteral("Photos/15.jpg"), false},
        {QStringLiteral("15.exe"), false},
        {QStringLiteral("15.jpg.exe"), false},
        {QStringLiteral("15.wmf"), false},
        {QStringLiteral("15.jpg "), false},
        {QStringLiteral("15"), false},
        {QStringLiteral("0"), false},
        {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsPatientPhotoNameOf(15, c.stored, Formats), c.own) << c.stored.toStdString();
}

// The file lies inside the photo's folder; a link that leads out of it, a name of another order
// and an unset photos path name no file.
TEST(PatientPhotoRules, PhotoFileStaysInsideItsFolder)
{
    // Photos2/15.jpg is made a symbolic link to a file in the root, outside the photo's folder.
    TempFolder root;
    const QString path = root.path() + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("Photos2"))));
    root.write(QStringLiteral("outside.jpg"), "picture");
    ASSERT_TRUE(
        QFile::link(root.filePath(QStringLiteral("outside.jpg")), root.filePath(QStringLiteral("Photos2/15.jpg"))));

    // Photo 1 answers its path though neither Photos nor the file exists, so only the place is
    // checked here, not that the file is there.
    EXPECT_EQ(PatientPhotoFile(path, 1, 15, QStringLiteral("15.jpg"), Formats),
              root.filePath(QStringLiteral("Photos/15.jpg")));
    EXPECT_EQ(PatientPhotoFile(path, 2, 15, QStringLiteral("15.jpg"), Formats), QString()) << "link out of the folder";
    EXPECT_EQ(PatientPhotoFile(path, 1, 15, QStringLiteral("16.jpg"), Formats), QString());
    EXPECT_EQ(PatientPhotoFile(QString(), 1, 15, QStringLiteral("15.jpg"), Formats), QString());
}

// The lookup answers "0" for a column never set and the empty text for a removed photo.
TEST(PatientPhotoRules, OnlyANameIsAPhotoToRemove)
{
    // A blank text and "0" both mean no photo is stored.
    EXPECT_TRUE(HasStoredPatientPhoto(QStringLiteral("15.jpg")));
    for (const QString &none : {QString(), QStringLiteral("  "), QStringLiteral("0")})
        EXPECT_FALSE(HasStoredPatientPhoto(none)) << none.toStdString();
}

} // namespace
