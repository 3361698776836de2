#pragma once

#include "foundation/controls/ControlTypes.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QFontMetrics;
class QPainter;

// The lines a cell of the grid with footer shows: its text cut at line feeds, ';' and '|'.
// One leading delimiter is dropped before each line, so "a;;b" is a, an empty line and b,
// ";a" is a, and "a;" is a and an empty line.
QStringList GridTextLines(const QString &text);

// One line as the grid writes it into a cell: the line itself, or, when the whole line would
// not fit the cell, the line cut at its end with an ellipsis, so that a cell never shows a part
// of a text as if it were the whole ("99,999.99" of "999,999.99"); and its left edge.
struct GridTextLine {
    QString text;
    int left = 0;
};

// The lines WriteGridText writes into rect in that font, with the offset dx from its left edge.
// A line starts at rect's left + dx (left), ends 3 pixels inside its right edge (right) or
// stands in its middle (centre), and is cut when it would reach past rect's edges.
QList<GridTextLine> GridTextLayout(const QFontMetrics &metrics, const QRect &rect, int dx, const QString &text,
                                   TAlignment alignment, bool multiLine);

// The width of a cell that shows the line whole in that font, clear of both of its edges.
int GridTextCellWidth(const QFontMetrics &metrics, const QString &line, int dx);

// Writes text into rect with the given offsets from its left (or right) and top edges, in the
// painter's pen and font, clipped to rect, each line as GridTextLayout lays it out. The alignment
// is where the text shows on the screen, in either direction. One line, or with multiLine the
// lines of GridTextLines, each one text line high.
void WriteGridText(QPainter &painter, const QRect &rect, int dx, int dy, const QString &text, TAlignment alignment,
                   bool multiLine);
