#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "server/schema/DatabaseSchema.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QImageReader>

namespace {

struct PictureList {
    const char *table;
    const char *folder; // below the client's Photos folder
    int rows;
};

const PictureList seededLists[] = {
    {"Teeth", "Teeth", 32},
    {"Dental_Status", "TeethDescription", 12},
};

// A drawing, not a blank background: outlines, roots or the mouth are darker than the backdrop.
bool HoldsADrawing(const QImage &picture)
{
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            dark += qGray(picture.pixel(x, y)) < 160 ? 1 : 0;
    }
    return dark >= 150;
}

// Every picture that a new database's teeth and dental statuses name is beside the built client,
// a readable JPEG of the shipped size with something drawn on it.
TEST(SeededPhotosTest, EveryPictureThatANewDatabaseNamesIsShippedBesideTheClient)
{
    TempFolder folder;
    const QString path = folder.filePath("Lab.db");
    createDatabase(path);
    db::Connection connection(path);
    const QDir photos(QStringLiteral(DRAVENOR_CLIENT_DIR "/Photos"));

    for (const PictureList &list : seededLists) {
        db::Statement names(connection, QString("SELECT Image_Path FROM %1").arg(list.table));
        int rows = 0;
        while (names.next()) {
            ++rows;
            const QString file = photos.filePath(QString("%1/%2").arg(list.folder, names.toText(0)));
            QImageReader reader(file);
            EXPECT_EQ(reader.format(), "jpeg") << file.toStdString();
            const QImage picture = reader.read();
            ASSERT_FALSE(picture.isNull()) << file.toStdString() << ": " << reader.errorString().toStdString();
            EXPECT_EQ(picture.size(), QSize(120, 160)) << file.toStdString();
            EXPECT_TRUE(HoldsADrawing(picture)) << file.toStdString();
        }
        EXPECT_EQ(rows, list.rows) << list.table;
    }
}

} // namespace
