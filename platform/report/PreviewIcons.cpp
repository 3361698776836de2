/*
 * Supplies the preview tool bar's icons. Each icon is looked up in the desktop icon theme by the
 * name in IconNames, and DrawnIconEngine paints a vector substitute where the theme has none. In
 * left-to-right layouts, and for icons without a direction, the theme icon is used and the drawing
 * is Qt's fallback. In right-to-left layouts a directional icon tries the theme's "-rtl" variant,
 * then the theme icon of its mirror, and only then a mirrored drawing. Drawn icons read the
 * application palette each time they paint, so they follow palette changes.
 */
#include "platform/report/PreviewIcons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPolygonF>

#include <algorithm>
#include <iterator>

namespace {

// One row of the lookup table: an icon, its freedesktop theme name, and the icon that
// PreviewToolIcon falls back on in right-to-left.
struct IconName {
    PreviewIcon icon;
    const char *themeName;
    PreviewIcon mirror; // the icon that points the other way; itself for icons without a direction
};

// Each of the eleven PreviewIcon values has exactly one row. First/Last and Previous/Next name
// each other as mirrors, and every other icon names itself.
const IconName IconNames[] = {
    {PreviewIcon::First, "go-first", PreviewIcon::Last},
    {PreviewIcon::Previous, "go-previous", PreviewIcon::Next},
    {PreviewIcon::Next, "go-next", PreviewIcon::Previous},
    {PreviewIcon::Last, "go-last", PreviewIcon::First},
    {PreviewIcon::ZoomIn, "zoom-in", PreviewIcon::ZoomIn},
    {PreviewIcon::ZoomOut, "zoom-out", PreviewIcon::ZoomOut},
    {PreviewIcon::PageWidth, "zoom-fit-width", PreviewIcon::PageWidth},
    {PreviewIcon::WholePage, "zoom-fit-best", PreviewIcon::WholePage},
    {PreviewIcon::Print, "document-print", PreviewIcon::Print},
    {PreviewIcon::Export, "document-save-as", PreviewIcon::Export},
    {PreviewIcon::Close, "window-close", PreviewIcon::Close},
};

// Linear search of the eleven rows; it relies on every PreviewIcon having a row in IconNames.
const IconName &NameOf(PreviewIcon icon)
{
    return *std::find_if(std::begin(IconNames), std::end(IconNames), [icon](const IconName &name) { return name.icon == icon; });
}

// Draws an icon on a grid of 24 by 24, in the palette's text colour, mirrored when asked.
class DrawnIconEngine : public QIconEngine
{
public:
    DrawnIconEngine(PreviewIcon icon, bool mirrored) : m_icon(icon), m_mirrored(mirrored) {}

    QIconEngine *clone() const override { return new DrawnIconEngine(m_icon, m_mirrored); }

    // The icon is drawn on a 24 by 24 grid that is scaled to the target rectangle. For a 48 by 48
    // rect the scale is 2, so the grid point (12, 12) lands at (24, 24) from the rect's corner.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette palette = QGuiApplication::palette();
        // Only the Disabled mode takes the palette's disabled colour. Normal, Active and Selected
        // all draw in the active WindowText colour.
        const QColor ink = palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, QPalette::WindowText);
        // save() and restore() keep the caller's transform, pen and brush from leaking out of this
        // paint.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / 24.0, rect.height() / 24.0);
        // Translating by 24 and then flipping x maps x to 24 - x. The tip of Next at x = 17
        // therefore lands at x = 7, the same place as the tip of Previous.
        if (m_mirrored) {
            painter->translate(24, 0);
            painter->scale(-1, 1);
        }
        // The Base colour is passed as paper so that shapes drawn over filled ink can punch a
        // lighter area out of it.
        draw(*painter, ink, palette.color(QPalette::Base));
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // The transparent fill leaves every pixel outside the drawn shapes see-through.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

private:
    // The triangle is filled with the current pen's colour and is not outlined, so its corners
    // stay sharp even though the pen has round joins.
    static void triangle(QPainter &painter, const QPointF &a, const QPointF &b, const QPointF &c)
    {
        QPainterPath path(a);
        path.lineTo(b);
        path.lineTo(c);
        path.closeSubpath();
        painter.fillPath(path, painter.pen().color());
    }

    // The lens is centred at (10, 10) with radius 6, and the minus bar is 6 units long. The plus
    // adds a vertical bar of the same length. The 3.5 wide handle pen stays set when this returns,
    // which is harmless only because magnifier is the last thing draw() does for ZoomIn and
    // ZoomOut.
    static void magnifier(QPainter &painter, bool plus)
    {
        painter.drawEllipse(QPointF(10, 10), 6, 6);
        painter.drawLine(QPointF(7, 10), QPointF(13, 10));
        if (plus)
            painter.drawLine(QPointF(10, 7), QPointF(10, 13));
        painter.setPen(QPen(painter.pen().color(), 3.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
    }

    void draw(QPainter &painter, const QColor &ink, const QColor &paper) const
    {
        // The 2-unit round pen is the default for every shape below. Only Close and the magnifier
        // handle replace it.
        painter.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        switch (m_icon) {
        // Previous and Next are drawn pointing left and right. In right-to-left the mirroring in
        // paint() turns them around.
        case PreviewIcon::Previous: triangle(painter, {16, 5}, {7, 12}, {16, 19}); break;
        case PreviewIcon::Next: triangle(painter, {8, 5}, {17, 12}, {8, 19}); break;
        case PreviewIcon::First:
            painter.fillRect(QRectF(5, 5, 3, 14), ink);
            triangle(painter, {19, 5}, {9, 12}, {19, 19});
            break;
        case PreviewIcon::Last:
            painter.fillRect(QRectF(16, 5, 3, 14), ink);
            triangle(painter, {5, 5}, {15, 12}, {5, 19});
            break;
        case PreviewIcon::ZoomIn: magnifier(painter, true); break;
        case PreviewIcon::ZoomOut: magnifier(painter, false); break;
        case PreviewIcon::PageWidth:
            painter.drawRect(QRectF(6, 3, 12, 18));
            painter.drawLine(QPointF(2, 12), QPointF(22, 12));
            triangle(painter, {1, 12}, {5, 9}, {5, 15});
            triangle(painter, {23, 12}, {19, 9}, {19, 15});
            break;
        case PreviewIcon::WholePage:
            painter.drawRect(QRectF(6, 3, 12, 18));
            for (const double y : {8.0, 12.0, 16.0})
                painter.drawLine(QPointF(9, y), QPointF(15, y));
            break;
        // The printer body is filled with ink over y 9 to 17. The sheet rectangle over y 14 to 21
        // is then drawn with the paper brush, so it overlaps the body and appears in front of it.
        // The brush is cleared afterwards so later shapes stay unfilled.
        case PreviewIcon::Print:
            painter.drawRect(QRectF(7, 3, 10, 6));
            painter.fillRect(QRectF(3, 9, 18, 8), ink);
            painter.setBrush(paper);
            painter.drawRect(QRectF(7, 14, 10, 7));
            painter.setBrush(Qt::NoBrush);
            break;
        case PreviewIcon::Export:
            // The tray is an open polyline, the left side, bottom and right side, with no top
            // edge. The arrow shaft then comes down into it, with the triangle as its head.
            painter.drawPolyline(QPolygonF({QPointF(4, 15), QPointF(4, 20), QPointF(20, 20), QPointF(20, 15)}));
            painter.drawLine(QPointF(12, 3), QPointF(12, 12));
            triangle(painter, {12, 17}, {7, 11}, {17, 11});
            break;
        case PreviewIcon::Close:
            painter.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(6, 6), QPointF(18, 18));
            painter.drawLine(QPointF(18, 6), QPointF(6, 18));
            break;
        }
    }

    PreviewIcon m_icon;
    bool m_mirrored;
};

} // namespace

// Example: Next in right-to-left first tries "go-next-rtl", then "go-previous". If the theme has
// neither, it falls back to the drawn Next shape, mirrored so that it points left.
QIcon PreviewToolIcon(PreviewIcon icon, Qt::LayoutDirection direction)
{
    const IconName &name = NameOf(icon);
    const QString themeName = QLatin1String(name.themeName);
    // Here QIcon::fromTheme returns the drawn icon when the theme lacks the name. QIcon takes
    // ownership of the engine.
    if (direction == Qt::LeftToRight || name.mirror == icon)
        return QIcon::fromTheme(themeName, QIcon(new DrawnIconEngine(icon, false)));
    // Right-to-left: the theme's own variant, else the icon that points the other way.
    for (const QString &candidate : {themeName + QStringLiteral("-rtl"), QString::fromLatin1(NameOf(name.mirror).themeName)})
        if (QIcon::hasThemeIcon(candidate))
            return QIcon::fromTheme(candidate);
    // The mirrored drawing is used only when neither of the theme candidates exists.
    return QIcon(new DrawnIconEngine(icon, true));
}
