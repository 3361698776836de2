#pragma once

#include "platform/report/PreparedReport.h"

// The bars and human-readable text of a barcode or QR code fitted into a rectangle (in
// millimetres): a linear code fills it, a two-dimensional one keeps its proportions and is
// centred. Throws AppError with the encoder's reason when the data cannot be encoded in that
// kind (an empty text, a letter in a numeric code, a text too long).
BarcodeItem MakeBarcode(BarcodeKind kind, const QString &data, bool showText, const QRectF &rect, const QColor &color);
