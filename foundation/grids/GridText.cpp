/*
 * Lays out and paints the text of grid cells. GridTextLayout fits each line (from GridTextLines
 * when multi-line, else the whole text) to the room the alignment leaves and gives its left edge.
 * WriteGridText paints those lines one font height apart under a clip to the cell.
 * GridTextCellWidth uses the same offset and right margin, so a cell that wide shows the line
 * uncut.
 */
#include "foundation/grids/GridText.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// A right-aligned line ends this far inside its cell.
constexpr int RightMargin = 3;

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char(';') || c == QLatin1Char('|');
}

// The width a line may take before the cell's edges would cut it.
int roomFor(const QRect &rect, int dx, TAlignment alignment)
{
    switch (alignment) {
    case taLeftJustify:
        return rect.width() - dx;
    case taRightJustify:
        return rect.width() - RightMargin;
    case taCenter:
        break;
    }
    return rect.width();
}

} // namespace

QStringList GridTextLines(const QString &text)
{
    QStringList lines;
    qsizetype position = 0;
    while (position < text.size()) {
        // Only one delimiter is skipped per line, so a run of them yields empty lines.
        if (isLineBreak(text[position]))
            ++position;
        qsizetype end = position;
        while (end < text.size() && !isLineBreak(text[end]))
            ++end;
        lines.append(text.mid(position, end - position));
        position = end;
    }
    return lines;
}

QList<GridTextLine> GridTextLayout(const QFontMetrics &metrics, const QRect &rect, int dx, const QString &text,
                                   TAlignment alignment, bool multiLine)
{
    const int room = roomFor(rect, dx, alignment);
    QList<GridTextLine> laidOut;
    // Without multiLine the whole text is one line, delimiters included.
    for (const QString &line : multiLine ? GridTextLines(text) : QStringList{text}) {
        GridTextLine shown{line};
        int width = metrics.horizontalAdvance(line);
        if (width > room) {
            // With no room at all the line is shown empty rather than as a bare ellipsis.
            shown.text = room > 0 ? metrics.elidedText(line, Qt::ElideRight, room) : QString();
            width = metrics.horizontalAdvance(shown.text);
        }
        shown.left = rect.left() + dx;
        if (alignment == taRightJustify)
            shown.left = rect.left() + rect.width() - width - RightMargin;
        else if (alignment == taCenter)
            shown.left = rect.left() + rect.width() / 2 - width / 2;
        laidOut.append(shown);
    }
    return laidOut;
}

int GridTextCellWidth(const QFontMetrics &metrics, const QString &line, int dx)
{
    // For dx 2 and a 40-pixel line the cell needs 45 pixels.
    return dx + metrics.horizontalAdvance(line) + RightMargin;
}

void WriteGridText(QPainter &painter, const QRect &rect, int dx, int dy, const QString &text, TAlignment alignment,
                   bool multiLine)
{
    const QFontMetrics metrics(painter.font());
    const int lineHeight = metrics.height();
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    int top = rect.top() + dy;
    for (const GridTextLine &line : GridTextLayout(metrics, rect, dx, text, alignment, multiLine)) {
        // Each line gets a box one pixel wider than its advance and is drawn left-aligned at its
        // computed edge; the clip cuts anything past the cell.
        painter.drawText(QRect(line.left, top, metrics.horizontalAdvance(line.text) + 1, lineHeight),
                         Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop | Qt::TextSingleLine, line.text);
        top += lineHeight;
    }
    painter.restore();
}
