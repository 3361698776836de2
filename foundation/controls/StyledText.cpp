/*
 * Draws a text in one of the label text styles with a QPainter. A disabled text becomes an emboss
 * of two copies. An enabled text first gets the copies of its style, then the text itself in the
 * caller's colour.
 */
#include "foundation/controls/StyledText.h"

#include <QPainter>
#include <QRect>
#include <QString>

namespace {

constexpr WinColor::Value clWhite = 0xFFFFFF;
constexpr WinColor::Value clBtnShadow = 0xFF000010;
constexpr WinColor::Value clBtnHighlight = 0xFF000014;

} // namespace

void DrawStyledText(QPainter &painter, const QRect &rect, int flags, const QString &text, bool enabled,
                    const TextLook &look, const QColor &color)
{
    // The disabled look ignores both the style and the colour: a highlight copy is drawn one pixel
    // down and right, then the shadow copy is drawn over it in place.
    if (!enabled) {
        painter.setPen(WinColor::toQColor(clBtnHighlight));
        painter.drawText(rect.translated(1, 1), flags, text);
        painter.setPen(WinColor::toQColor(clBtnShadow));
        painter.drawText(rect, flags, text);
        return;
    }
    // Tx3D draws white one pixel up-left and the shade one pixel down-right. TxShadow moves the
    // shade by shadowPos on both axes, so 2 draws it at (+2, +2). The text goes last, so it lies
    // on top.
    if (look.style == Tx3D) {
        painter.setPen(WinColor::toQColor(clWhite));
        painter.drawText(rect.translated(-1, -1), flags, text);
        painter.setPen(WinColor::toQColor(look.shade));
        painter.drawText(rect.translated(1, 1), flags, text);
    } else if (look.style == TxShadow) {
        painter.setPen(WinColor::toQColor(look.shade));
        painter.drawText(rect.translated(look.shadowPos, look.shadowPos), flags, text);
    }
    painter.setPen(color);
    painter.drawText(rect, flags, text);
}
