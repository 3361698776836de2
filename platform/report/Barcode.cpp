/*
 * Turns a barcode kind and its text into a BarcodeItem of rectangles and text runs in millimetres,
 * using the zint encoder. Encode creates a zint symbol held by a unique_ptr that frees it, encodes
 * the text's UTF-8 bytes and lays the result out as vectors. MakeBarcode encodes once at the
 * encoder's own bar height. For a linear code with a width, it may encode again with a bar height
 * chosen from that first layout. It then scales every vector bar and string into the target
 * rectangle. Any zint error becomes an AppError carrying the encoder's message.
 */
#include "platform/report/Barcode.h"

#include "platform/core/Errors.h"

#include <zint.h>

#include <algorithm>
#include <memory>

namespace {

// Lets Symbol free the zint symbol on every way out of Encode, including its throws.
struct SymbolDeleter {
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

// Maps each BarcodeKind to zint's symbology; the return after the switch is reached only by a
// value outside the enum, which then encodes as Code 128.
int Symbology(BarcodeKind kind)
{
    switch (kind) {
    case BarcodeKind::Code39: return BARCODE_CODE39;
    case BarcodeKind::Code93: return BARCODE_CODE93;
    case BarcodeKind::Code128: return BARCODE_CODE128;
    case BarcodeKind::Interleaved2of5: return BARCODE_C25INTER;
    case BarcodeKind::Codabar: return BARCODE_CODABAR;
    case BarcodeKind::Qr: return BARCODE_QRCODE;
    case BarcodeKind::DataMatrix: return BARCODE_DATAMATRIX;
    case BarcodeKind::Pdf417: return BARCODE_PDF417;
    }
    return BARCODE_CODE128;
}

// Encodes and lays the symbol out as vectors in units of its narrowest bar. A bar height of 0
// keeps the encoder's own.
Symbol Encode(BarcodeKind kind, const QString &data, bool showText, float barHeight)
{
    Symbol symbol(ZBarcode_Create());
    if (!symbol)
        throw AppError(QStringLiteral("Out of memory while making a barcode."));
    symbol->symbology = Symbology(kind);
    // UNICODE_MODE makes zint read the input as UTF-8, matching the conversion below.
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = showText ? 1 : 0;
    if (barHeight > 0)
        symbol->height = barHeight;
    const QByteArray utf8 = data.toUtf8();
    int result = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size()));
    // Results below ZINT_ERROR are warnings and still go on to the vector layout; an error from
    // either step throws with zint's text.
    if (result < ZINT_ERROR)
        result = ZBarcode_Buffer_Vector(symbol.get(), 0);
    if (result >= ZINT_ERROR)
        throw AppError(QStringLiteral("The %1 barcode of \"%2\" cannot be made: %3")
                           .arg(QLatin1String(BarcodeKindName(kind)), data, QString::fromUtf8(symbol->errtxt)));
    return symbol;
}

} // namespace

BarcodeItem MakeBarcode(BarcodeKind kind, const QString &data, bool showText, const QRectF &rect, const QColor &color)
{
    Symbol symbol = Encode(kind, data, showText, 0);
    if (!IsTwoDimensional(kind) && rect.width() > 0) {
        // Choose the bar height that fills the rectangle once the bars are as wide as it, so
        // that the text keeps its proportion to the bars.
        // The vector's units are not the symbol's: compare the tallest bar with the bar height.
        const zint_vector *vector = symbol->vector;
        // The tallest bar, measured in vector units, against which the symbol's own bar height is
        // converted.
        float tallest = 0;
        for (const zint_vector_rect *bar = vector->rectangles; bar; bar = bar->next)
            tallest = std::max(tallest, bar->height);
        // The bars will be stretched to the rectangle's width, so this ratio turns millimetres
        // into vector units.
        const double unitsPerMillimetre = vector->width / rect.width();
        // The rectangle's height in vector units, less what is not bar (text, margins). Example: a
        // vector 100 wide in a 50 mm rectangle gives 2 units per mm; 20 mm is 40 units; a vector
        // 60 high with bars 50 tall leaves 10, so the bars get 30.
        const double barUnits = rect.height() * unitsPerMillimetre - (vector->height - tallest);
        // Scales the symbol's height by the same ratio as the bars: a symbol height of 25 with
        // bars 50 tall and 30 wanted gives 15.
        const double wanted = barUnits * symbol->height / tallest;
        // Without bars, or when the bars would be shorter than one unit, the first encoding is
        // kept.
        if (tallest > 0 && wanted >= 1)
            symbol = Encode(kind, data, showText, float(wanted));
    }
    const zint_vector *vector = symbol->vector;
    double scaleX = rect.width() / vector->width;
    double scaleY = rect.height() / vector->height;
    QPointF origin = rect.topLeft();
    // A two-dimensional code takes the smaller scale on both axes and is centred. Example: a 20×20
    // vector in a 40×20 rectangle scales by 1 and shifts 10 to the right.
    if (IsTwoDimensional(kind)) {
        scaleX = scaleY = std::min(scaleX, scaleY);
        origin += QPointF((rect.width() - vector->width * scaleX) / 2, (rect.height() - vector->height * scaleY) / 2);
    }

    BarcodeItem item;
    item.rect = rect;
    item.color = color;
    for (const zint_vector_rect *bar = vector->rectangles; bar; bar = bar->next)
        item.bars.emplace_back(origin.x() + bar->x * scaleX, origin.y() + bar->y * scaleY, bar->width * scaleX,
                               bar->height * scaleY);
    for (const zint_vector_string *string = vector->strings; string; string = string->next) {
        BarcodeText text;
        text.anchor = QPointF(origin.x() + string->x * scaleX, origin.y() + string->y * scaleY);
        // zint's halign 1 becomes left, 2 right, and any other value centred.
        text.alignment = string->halign == 1 ? Qt::AlignLeft : string->halign == 2 ? Qt::AlignRight : Qt::AlignHCenter;
        // The font size is scaled vertically, so it comes out in millimetres like the bars.
        text.size = string->fsize * scaleY;
        text.text = QString::fromUtf8(reinterpret_cast<const char *>(string->text));
        item.texts.push_back(std::move(text));
    }
    return item;
}
