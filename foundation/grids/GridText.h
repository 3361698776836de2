#pragma once

#include "foundation/controls/ControlTypes.h"

#include <QRect>
#include <QString>
#include <QStringList>

class QPainter;

// The lines a cell of the grid with footer shows: its text cut at line feeds, ';' and '|'.
// One leading delimiter is dropped before each line, so "a;;b" is a, an empty line and b,
// ";a" is a, and "a;" is a and an empty line.
QStringList GridTextLines(const QString &text);

// Writes text into rect with the given offsets from its left (or right) and top edges, in the
// painter's pen and font, clipped to rect. The alignment is where the text shows on the screen,
// in either direction. One line, or with multiLine the lines of GridTextLines, each one text
// line high.
void WriteGridText(QPainter &painter, const QRect &rect, int dx, int dy, const QString &text, TAlignment alignment,
                   bool multiLine);
