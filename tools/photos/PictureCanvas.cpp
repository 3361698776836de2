/*
 * Shared frame for the generated pictures. Blank makes a 120 by 160 RGB image under a light
 * vertical gradient that callers paint on, and Print writes text in a fixed font and dark grey.
 * SaveJpeg writes at quality 90 and reports a failure as a message rather than a flag.
 */
#include "tools/photos/PictureCanvas.h"

#include <QFont>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>

namespace PictureCanvas {

QImage Blank()
{
    QImage picture(Width, Height, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient background(0, 0, 0, Height);
    background.setColorAt(0, QColor(0xFB, 0xFC, 0xFD));
    background.setColorAt(1, QColor(0xEC, 0xF0, 0xF4));
    painter.fillRect(picture.rect(), background);
    return picture;
}

void Print(QPainter &painter, const QRectF &box, int pixelSize, bool bold, int alignment, const QString &text)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    // Saving and restoring leaves the caller's font and pen as they were.
    painter.save();
    painter.setFont(font);
    painter.setPen(QColor(0x44, 0x4A, 0x52));
    painter.drawText(box, alignment, text);
    painter.restore();
}

QString SaveJpeg(const QImage &picture, const QString &path)
{
    QImageWriter writer(path, "jpeg");
    writer.setQuality(JpegQuality);
    if (!writer.write(picture))
        return QStringLiteral("cannot write %1: %2").arg(path, writer.errorString());
    return {};
}

} // namespace PictureCanvas
