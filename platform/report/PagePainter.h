#pragma once

#include "platform/report/PreparedReport.h"

class QPainter;

// Paints a prepared page with its top-left corner at origin (in device pixels) at
// dotsPerMillimetre. The painter must have no transformation of its own: fonts are sized
// from the device's resolution, so one page looks the same on a screen at any zoom, a
// picture, a PDF and a printer.
void PaintReportPage(QPainter &painter, const PreparedPage &page, const QPointF &origin, double dotsPerMillimetre);

// The page as a picture at that resolution, on white.
QImage RenderReportPage(const PreparedPage &page, double dotsPerInch);
