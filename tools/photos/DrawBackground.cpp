#include "tools/photos/PictureCanvas.h"

#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;

// A molar seen from the cheek side in a box one unit wide and 1.15 high: two cusps, two roots.
QPainterPath Molar()
{
    QPainterPath path;
    path.moveTo(0.12, 0.40);
    path.cubicTo(0.02, 0.20, 0.10, 0.02, 0.28, 0.03);
    path.cubicTo(0.38, 0.04, 0.42, 0.10, 0.50, 0.10);
    path.cubicTo(0.58, 0.10, 0.62, 0.04, 0.72, 0.03);
    path.cubicTo(0.90, 0.02, 0.98, 0.20, 0.88, 0.40);
    path.cubicTo(0.84, 0.52, 0.82, 0.62, 0.80, 0.75);
    path.cubicTo(0.78, 0.95, 0.74, 1.10, 0.68, 1.12);
    path.cubicTo(0.62, 1.13, 0.60, 1.00, 0.57, 0.85);
    path.cubicTo(0.55, 0.76, 0.45, 0.76, 0.43, 0.85);
    path.cubicTo(0.40, 1.00, 0.38, 1.13, 0.32, 1.12);
    path.cubicTo(0.26, 1.10, 0.22, 0.95, 0.20, 0.75);
    path.cubicTo(0.18, 0.62, 0.16, 0.52, 0.12, 0.40);
    path.closeSubpath();
    return path;
}

void DrawMolar(QPainter &painter, QPointF centre, double size, int alpha)
{
    painter.save();
    painter.translate(centre.x() - size / 2, centre.y() - size * 0.575);
    painter.scale(size, size);
    QPen outline(QColor(70, 110, 140, alpha));
    outline.setWidthF(3.0 / size);
    painter.setPen(outline);
    painter.setBrush(QColor(255, 255, 255, alpha * 2));
    painter.drawPath(Molar());
    painter.restore();
}

// A soft blue-grey gradient with a faint molar in the middle and a few smaller ones in a wide
// arc below it, light enough for the screens to stand out in front of it.
QImage DrawBackground()
{
    QImage picture(Width, Height, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, Width, Height);
    sky.setColorAt(0, QColor(0xF4, 0xF8, 0xFB));
    sky.setColorAt(1, QColor(0xCF, 0xDF, 0xEA));
    painter.fillRect(picture.rect(), sky);

    const QPointF centre(Width / 2.0, Height * 0.45);
    QRadialGradient glow(centre, Height * 0.45);
    glow.setColorAt(0, QColor(255, 255, 255, 150));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(picture.rect(), glow);

    DrawMolar(painter, centre, Height * 0.34, 28);
    constexpr int SmallTeeth = 9;
    for (int index = 0; index < SmallTeeth; ++index) {
        const double angle = 3.14159265358979 * (0.15 + 0.7 * index / (SmallTeeth - 1));
        const QPointF place(centre.x() - std::cos(angle) * Width * 0.36,
                            Height * 0.62 + std::sin(angle) * Height * 0.22);
        DrawMolar(painter, place, Height * 0.06, 18);
    }
    return picture;
}

} // namespace

// Draws the default background of the client's main window as Back_01.jpg in the folder given
// as the one argument.
int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: %s <Background folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(arguments.at(1));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }
    const QString failure = PictureCanvas::SaveJpeg(DrawBackground(), folder.filePath(QStringLiteral("Back_01.jpg")));
    if (!failure.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(failure));
    return failure.isEmpty() ? 0 : 1;
}
