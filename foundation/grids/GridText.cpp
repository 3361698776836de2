#include "foundation/grids/GridText.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char(';') || c == QLatin1Char('|');
}

} // namespace

QStringList GridTextLines(const QString &text)
{
    QStringList lines;
    qsizetype position = 0;
    while (position < text.size()) {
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

void WriteGridText(QPainter &painter, const QRect &rect, int dx, int dy, const QString &text, TAlignment alignment,
                   bool multiLine)
{
    const QFontMetrics metrics(painter.font());
    const int lineHeight = metrics.height();
    const QStringList lines = multiLine ? GridTextLines(text) : QStringList{text};
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    int top = rect.top() + dy;
    for (const QString &line : lines) {
        const int width = metrics.horizontalAdvance(line);
        int left = rect.left() + dx;
        if (alignment == taRightJustify)
            left = rect.left() + rect.width() - width - 3;
        else if (alignment == taCenter)
            left = rect.left() + rect.width() / 2 - width / 2;
        painter.drawText(QRect(left, top, width + 1, lineHeight), Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop | Qt::TextSingleLine,
                         line);
        top += lineHeight;
    }
    painter.restore();
}
