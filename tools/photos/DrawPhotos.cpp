#include "tools/photos/PictureCanvas.h"
#include "tools/photos/SmilePicture.h"
#include "tools/photos/ToothPicture.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Writes the pictures of the seeded teeth and dental statuses below the folder; answers the
// reasons of what failed.
QStringList WritePhotos(const QDir &photos)
{
    QStringList failures;
    const auto save = [&](const QString &folder, const QString &name, const QImage &picture) {
        if (!photos.mkpath(folder)) {
            failures << QStringLiteral("cannot create %1").arg(photos.filePath(folder));
            return;
        }
        const QString failure = PictureCanvas::SaveJpeg(picture, photos.filePath(folder + '/' + name));
        if (!failure.isEmpty())
            failures << failure;
    };
    for (ToothNumber tooth : PermanentTeeth())
        save(QStringLiteral("Teeth"), QStringLiteral("%1.jpg").arg(tooth.fdi()), DrawTooth(tooth));
    const std::vector<SmileStyle> &styles = SmileStyles();
    for (std::size_t index = 0; index < styles.size(); ++index)
        save(QStringLiteral("TeethDescription"), QStringLiteral("%1.jpg").arg(index + 1), DrawSmile(styles[index]));
    return failures;
}

} // namespace

// Draws the pictures that a new laboratory's reference lists name: Teeth/11.jpg to 48.jpg and
// TeethDescription/1.jpg to 12.jpg below the folder given as the one argument.
int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: %s <Photos folder>\n", argv[0]);
        return 2;
    }
    const QStringList failures = WritePhotos(QDir(arguments.at(1)));
    for (const QString &failure : failures)
        std::fprintf(stderr, "%s\n", qPrintable(failure));
    return failures.isEmpty() ? 0 : 1;
}
