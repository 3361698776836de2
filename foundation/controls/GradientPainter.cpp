/*
 * Paints a colour gradient as 255 solid bands laid over one another, each a step further from the
 * start colour to the end colour. PaintGradient splits both colours into bytes and picks a band
 * spacing for the direction. It then has GdiCanvas fill each band's rectangle or ellipse. A last
 * fill in the end colour covers the strip the bands leave at the far side.
 */
#include "foundation/controls/GradientPainter.h"

#include <QPainter>
#include <cmath>
#include <cstdlib>

namespace {

// Rounding to the nearest integer, ties to even.
int R(double value)
{
    return static_cast<int>(std::lrint(value));
}

// Keeps only the low byte of each channel, so a value outside 0 to 255 wraps instead of being
// clamped.
QColor rawColor(int red, int green, int blue)
{
    return QColor(red & 0xFF, green & 0xFF, blue & 0xFF);
}

class GdiCanvas
{
public:
    explicit GdiCanvas(QPainter &painter) : m_painter(painter) {}

    void setBrush(const QColor &color) { m_color = color; }

    // Corners may come in either order, and a span of one pixel or less draws nothing. Example:
    // (0, 0, 10, 10) fills the 9 by 9 square at the origin.
    void rectangle(int left, int top, int right, int bottom)
    {
        normalize(left, right);
        normalize(top, bottom);
        if (right - left > 1 && bottom - top > 1)
            m_painter.fillRect(QRect(left, top, right - left - 1, bottom - top - 1), m_color);
    }

    void ellipse(int left, int top, int right, int bottom)
    {
        normalize(left, right);
        normalize(top, bottom);
        if (right - left > 1 && bottom - top > 1) {
            m_painter.setPen(Qt::NoPen);
            m_painter.setBrush(m_color);
            m_painter.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
        }
    }

private:
    static void normalize(int &low, int &high)
    {
        if (low > high)
            std::swap(low, high);
    }

    QPainter &m_painter;
    QColor m_color;
};

// Directions whose first band gets colorFrom; every other direction swaps the two colours.
bool startsWithColorFrom(TxGradDir direction)
{
    switch (direction) {
    case TxTopToBottom:
    case TxLeftToRight:
    case TxEdgesToCenter:
    case TxEdgesToHCenter:
    case TxEdgesToVCenter:
    case TxEllipticIn:
        return true;
    default:
        return false;
    }
}

} // namespace

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const qint64 product = qint64(a) * b;
    qint64 quotient = product / c;
    const qint64 remainder = product % c;
    // Rounds half away from zero. Example: MulDiv(127, 255, 254) is 32385 / 254, giving 127 with
    // remainder 127; twice the remainder reaches 254, so the result is 128.
    if (2 * std::llabs(remainder) >= std::llabs(qint64(c)))
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    return static_cast<int>(quotient);
}

void PaintGradient(QPainter &painter, int width, int height, WinColor::Value colorFrom, WinColor::Value colorTo,
                   TxGradDir direction)
{
    const bool forward = startsWithColorFrom(direction);
    const WinColor::Value start = forward ? colorFrom : colorTo;
    const WinColor::Value end = forward ? colorTo : colorFrom;
    const int r0 = int(start & 0xFF), g0 = int(start >> 8 & 0xFF), b0 = int(start >> 16 & 0xFF);
    const int r1 = int(end & 0xFF), g1 = int(end >> 8 & 0xFF), b1 = int(end >> 16 & 0xFF);

    double dx = 0, dy = 0;
    // Band spacing is a full side split into 256 steps, or half a side into 256 steps when bands
    // close in from both edges. Example: height 512 top to bottom gives dy 2, so band i fills rows
    // 2i - 1 and 2i.
    switch (direction) {
    case TxTopToBottom:
    case TxBottomToTop:
        dy = height / 256.0;
        break;
    case TxLeftToRight:
    case TxRightToLeft:
        dx = width / 256.0;
        break;
    case TxTopLeft:
    case TxBottomLeft:
    case TxTopRight:
    case TxBottomRight:
        dx = width / 256.0;
        dy = height / 256.0;
        break;
    case TxEdgesToCenter:
    case TxCenterToEdges:
    case TxEllipticIn:
    case TxEllipticOut:
        dx = width / 512.0;
        dy = height / 512.0;
        break;
    case TxHCenterToEdges:
    case TxEdgesToHCenter:
        dy = height / 512.0;
        break;
    case TxVCenterToEdges:
    case TxEdgesToVCenter:
        dx = width / 512.0;
        break;
    }
    const int halfH = R(height / 2.0);
    const int halfW = R(width / 2.0);

    painter.save();
    GdiCanvas canvas(painter);
    const bool elliptic = direction == TxEllipticIn || direction == TxEllipticOut;
    // The ellipses leave the corners bare, so the start colour is laid down first. Antialiasing is
    // off, so each ellipse covers whole pixels only.
    if (elliptic) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        canvas.setBrush(rawColor(r0, g0, b0));
        canvas.rectangle(0, 0, width, height);
    }

    // Band i takes the colour i/254 of the way from start to end, so band 0 is the start colour
    // and band 254 the end colour; later bands paint over earlier ones.
    for (int i = 0; i <= 254; ++i) {
        canvas.setBrush(rawColor(r0 + MulDiv(i, r1 - r0, 254), g0 + MulDiv(i, g1 - g0, 254),
                                 b0 + MulDiv(i, b1 - b0, 254)));
        const int x = R(i * dx), y = R(i * dy), xNext = R((i + 1) * dx), yNext = R((i + 1) * dy);
        switch (direction) {
        case TxTopToBottom:
        case TxBottomToTop:
            canvas.rectangle(0, y - 1, width, yNext);
            break;
        case TxLeftToRight:
        case TxRightToLeft:
            canvas.rectangle(x - 1, 0, xNext, height);
            break;
        case TxEdgesToCenter:
        case TxCenterToEdges:
            // Each band is inset by x and y from all four sides, so later bands shrink toward the
            // centre.
            canvas.rectangle(x - 1, y - 1, width - x, height - y);
            break;
        case TxHCenterToEdges:
        case TxEdgesToHCenter:
            canvas.rectangle(0, y - 1, width, yNext);
            // The mirrored band counted up from the bottom edge; its corners come reversed and the
            // canvas swaps them.
            canvas.rectangle(0, height - y + 1, width, height - yNext);
            break;
        case TxVCenterToEdges:
        case TxEdgesToVCenter:
            canvas.rectangle(x - 1, 0, xNext, height);
            canvas.rectangle(width - x + 1, 0, width - xNext, height);
            break;
        case TxTopLeft:
            canvas.rectangle(0, 0, width - x + 1, height - y + 1);
            break;
        case TxBottomLeft:
            canvas.rectangle(0, y - 1, width - x + 1, height);
            break;
        case TxTopRight:
            canvas.rectangle(x - 1, 0, width, height - y + 1);
            break;
        case TxBottomRight:
            canvas.rectangle(x - 1, y - 1, width, height);
            break;
        case TxEllipticIn:
        case TxEllipticOut:
            canvas.ellipse(x - 1, y - 1, width - x, height - y);
            break;
        }
    }

    // Bands stop one step short of the far edge (255 of 256 steps); these fills close that strip,
    // and for the centre directions the strip up to the middle.
    canvas.setBrush(rawColor(r1, g1, b1));
    switch (direction) {
    case TxTopToBottom:
    case TxBottomToTop:
        canvas.rectangle(0, R(255 * dy) - 1, width, height);
        break;
    case TxLeftToRight:
    case TxRightToLeft:
        canvas.rectangle(R(255 * dx) - 1, 0, width, height);
        break;
    case TxHCenterToEdges:
    case TxEdgesToHCenter:
        canvas.rectangle(0, R(255 * dy) - 1, width, halfH);
        canvas.rectangle(0, halfH - 1, width, height - R(254 * dy));
        break;
    case TxVCenterToEdges:
    case TxEdgesToVCenter:
        canvas.rectangle(R(255 * dx) - 1, 0, halfW, height);
        canvas.rectangle(halfW - 1, 0, width - R(254 * dx), height);
        break;
    default:
        break;
    }
    painter.restore();
}
