#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportTemplate.h"

#include <QRectF>
#include <QString>
#include <QStringList>

// Whether printed texts fit their boxes, measured as the page painter prints them (half a
// millimetre kept free on each side) and as its preview shows them on a screen, which rounds
// glyph widths to whole pixels and so makes a small word up to a tenth wider. A text is cut when
// a word of it is wider than the box, which breaks the word over two lines ("Toot h"), or when a
// box of one line holds a text wider than itself, which loses its end ("13 / 12 / 202"), or when
// a box of several lines is too low for all the lines its text breaks into, which loses the last.

// The widest the text is printed or shown in the font, in millimetres.
double ShownWidth(const ReportFont &font, const QString &text);
bool TextIsCut(const QString &text, const ReportFont &font, const QRectF &box, bool wordWrap);

// The cut texts of a laid-out report, one a line with its page and box.
QStringList CutTexts(const PreparedReport &report);
// The captions of a design (texts without values) that are cut, one a line with their band.
QStringList CutCaptions(const ReportTemplate &design);
