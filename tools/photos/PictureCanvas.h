#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

// The common frame of the shipped pictures: their size, light background and printed texts.
namespace PictureCanvas {

inline constexpr int Width = 120;
inline constexpr int Height = 160;
inline constexpr int JpegQuality = 90;

// A picture of the shipped size filled with the light background.
QImage Blank();

// Writes text in the given pixel size into the rectangle, dark grey.
void Print(QPainter &painter, const QRectF &box, int pixelSize, bool bold, int alignment, const QString &text);

// Saves the picture as JPEG; on failure returns the reason, otherwise an empty text.
QString SaveJpeg(const QImage &picture, const QString &path);

} // namespace PictureCanvas
