/*
 * Paints the items of a prepared page onto any QPainter device by mapping millimetre coordinates
 * to device pixels with an origin and a scale. PaintReportPage visits each item with an
 * ItemPainter between save and restore. RenderReportPage makes a white image of the page at a
 * given DPI and paints into it. Fonts are scaled against the device's logical DPI, so text keeps
 * the same size relative to the page on any device.
 */
#include "platform/report/PagePainter.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QStringList>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

constexpr double MillimetresPerInch = 25.4;
constexpr double PointsPerInch = 72;
// The room a text keeps from the edges of its rectangle.
constexpr double TextGapX = 0.5;
constexpr double TextGapY = 0.2;

class ItemPainter
{
public:
    // Font scale: QFont turns point sizes into pixels with the device's logical DPI, so the factor
    // (dots per millimetre × 25.4) ÷ logicalDpiY makes points follow the page scale. At 96 dpi on
    // a 96-dpi screen it is 1; at twice the zoom it is 2.
    ItemPainter(QPainter &painter, const QPointF &origin, double dotsPerMillimetre)
        : m_painter(painter), m_origin(origin), m_scale(dotsPerMillimetre),
          m_fontScale(dotsPerMillimetre * MillimetresPerInch / painter.device()->logicalDpiY())
    {
    }

    void operator()(const TextItem &item)
    {
        const QRectF rect = map(item.rect);
        // The background goes under the text, and the frame is drawn over both.
        if (item.background.isValid())
            m_painter.fillRect(rect, item.background);
        if (!item.text.isEmpty()) {
            m_painter.save();
            // Clipping stops overflowing text from spilling out. IntersectClip keeps any clip the
            // caller already set, and restore() undoes the clip, font and pen.
            m_painter.setClipRect(rect, Qt::IntersectClip);
            m_painter.setFont(font(item.font));
            m_painter.setPen(item.color);
            // AlignAbsolute keeps left on the left of the page even for right-to-left text, as
            // TextItem defines it.
            QTextOption option(item.alignment | Qt::AlignAbsolute);
            option.setWrapMode(item.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
            option.setTextDirection(item.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
            const QRectF room =
                rect.adjusted(TextGapX * m_scale, TextGapY * m_scale, -TextGapX * m_scale, -TextGapY * m_scale);
            // Unwrapped text is elided line by line by ShownLines.
            m_painter.drawText(room, item.wordWrap ? item.text : ShownLines(item, room.width()), option);
            m_painter.restore();
        }
        // Drawn after restore(), so the frame is not clipped.
        drawFrame(rect, item.frame);
    }

    void operator()(const LineItem &item)
    {
        m_painter.setPen(pen(item.color, item.width));
        m_painter.drawLine(QLineF(map(item.line.p1()), map(item.line.p2())));
    }

    void operator()(const RectItem &item)
    {
        // A zero width means no outline, matching the ODT export.
        m_painter.setPen(item.width > 0 ? pen(item.color, item.width) : QPen(Qt::NoPen));
        m_painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
        m_painter.drawRect(map(item.rect));
        // Clears the fill so that later drawing does not inherit it.
        m_painter.setBrush(Qt::NoBrush);
    }

    void operator()(const ImageItem &item)
    {
        QRectF target = map(item.rect);
        if (item.keepAspect) {
            const QSizeF fitted = QSizeF(item.image.size()).scaled(target.size(), Qt::KeepAspectRatio);
            target = QRectF(target.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        }
        m_painter.drawImage(target, item.image);
    }

    void operator()(const BarcodeItem &item)
    {
        // Bars are filled rectangles with no outline, so each keeps its exact width.
        for (const QRectF &bar : item.bars)
            m_painter.fillRect(map(bar), item.color);
        m_painter.setPen(item.color);
        for (const BarcodeText &text : item.texts) {
            ReportFont readable;
            // Converts a height in millimetres to points: 3 mm gives about 8.50 pt, which font()
            // then scales.
            readable.size = text.size / MillimetresPerInch * PointsPerInch;
            const QFont barcodeFont = font(readable);
            m_painter.setFont(barcodeFont);
            // The width is measured in device pixels, so the alignment offsets below are in the
            // same units as the mapped anchor.
            const double width = QFontMetricsF(barcodeFont, m_painter.device()).horizontalAdvance(text.text);
            QPointF anchor = map(text.anchor);
            if (text.alignment & Qt::AlignHCenter)
                anchor.rx() -= width / 2;
            else if (text.alignment & Qt::AlignRight)
                anchor.rx() -= width;
            // The point's y is the baseline, as BarcodeText defines it.
            m_painter.drawText(anchor, text.text);
        }
    }

private:
    // The lines of a text kept on one line each: a line wider than the room is cut at its end
    // with an ellipsis, so that the edge never cuts a part of it that reads as a whole ("00.00"
    // of "1,000.00").
    QString ShownLines(const TextItem &item, double room) const
    {
        // Measures with the painter's current font, so it must run after setFont, as it does at
        // the call site. room is in device pixels.
        const QFontMetricsF metrics(m_painter.font(), m_painter.device());
        QStringList lines = item.text.split(QLatin1Char('\n'));
        for (QString &line : lines) {
            if (metrics.horizontalAdvance(line) > room)
                line = metrics.elidedText(line, Qt::ElideRight, room);
        }
        return lines.join(QLatin1Char('\n'));
    }

    // For example, at scale 10 with origin (0,0), the point (20,5) mm maps to (200,50) pixels.
    QPointF map(const QPointF &point) const { return m_origin + point * m_scale; }
    QRectF map(const QRectF &rect) const { return QRectF(map(rect.topLeft()), rect.size() * m_scale); }

    QPen pen(const QColor &color, double width) const
    {
        // At least one pixel wide, so a 0.2 mm line at 96 dpi (about 0.76 px) still shows. A flat
        // cap ends the line exactly at its endpoints.
        QPen result(color, std::max(1.0, width * m_scale));
        result.setCapStyle(Qt::FlatCap);
        return result;
    }

    QFont font(const ReportFont &reportFont) const
    {
        QFont result(reportFont.family);
        result.setPointSizeF(reportFont.size * m_fontScale);
        result.setBold(reportFont.bold);
        result.setItalic(reportFont.italic);
        result.setUnderline(reportFont.underline);
        // The same glyph widths at every resolution, so that a line breaks alike on every device.
        result.setHintingPreference(QFont::PreferNoHinting);
        return result;
    }

    void drawFrame(const QRectF &rect, const FrameLines &frame)
    {
        if (!frame.any())
            return;
        // One pen serves all four sides.
        m_painter.setPen(pen(frame.color, frame.width));
        if (frame.left)
            m_painter.drawLine(rect.topLeft(), rect.bottomLeft());
        if (frame.top)
            m_painter.drawLine(rect.topLeft(), rect.topRight());
        if (frame.right)
            m_painter.drawLine(rect.topRight(), rect.bottomRight());
        if (frame.bottom)
            m_painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    }

    QPainter &m_painter;
    QPointF m_origin;
    double m_scale;
    double m_fontScale;
};

} // namespace

void PaintReportPage(QPainter &painter, const PreparedPage &page, const QPointF &origin, double dotsPerMillimetre)
{
    // save/restore keeps pen, brush and font changes from reaching the caller.
    painter.save();
    ItemPainter paint(painter, origin, dotsPerMillimetre);
    for (const PageItem &item : page.items)
        std::visit(paint, item);
    painter.restore();
}

QImage RenderReportPage(const PreparedPage &page, double dotsPerInch)
{
    const double dotsPerMillimetre = dotsPerInch / MillimetresPerInch;
    // At least 1×1 pixel. For example, A4 at 96 dpi gives 794×1123. RGB32 has no alpha, so the
    // image is filled white.
    QImage image(std::max(1, int(std::lround(page.size.width() * dotsPerMillimetre))),
                 std::max(1, int(std::lround(page.size.height() * dotsPerMillimetre))), QImage::Format_RGB32);
    // Gives the image about the requested logical DPI, which ItemPainter's font scale reads.
    const int dotsPerMetre = int(std::lround(dotsPerMillimetre * 1000));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintReportPage(painter, page, QPointF(0, 0), dotsPerMillimetre);
    return image;
}
