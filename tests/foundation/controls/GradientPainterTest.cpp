/*
 * Checks PaintGradient and its MulDiv helper by painting onto an image pre-filled with a sentinel
 * colour and reading the pixels back. paintGradient makes each image, and grey reads a pixel that
 * must be a pure grey, so a white-to-black gradient gives one number per pixel. The tests pin down
 * MulDiv rounding, which rows and columns get painted, how band edges round, the byte order of
 * colour values, and where the centre, elliptic and corner directions put each colour.
 */
#include "foundation/controls/GradientPainter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Any pixel still equal to this was never painted.
constexpr QRgb Untouched = 0xFF00FF00;

QImage paintGradient(int width, int height, WinColor::Value from, WinColor::Value to, TxGradDir direction)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new RGB32 QImage holds undefined data, so the fill is what makes unpainted pixels
    // detectable.
    image.fill(Untouched);
    QPainter painter(&image);
    PaintGradient(painter, width, height, from, to, direction);
    return image;
}

int grey(const QImage &image, int x, int y)
{
    const QRgb pixel = image.pixel(x, y);
    // EXPECT rather than ASSERT, so a tinted pixel is reported with its coordinates and its red
    // channel is still returned.
    EXPECT_EQ(qRed(pixel), qGreen(pixel)) << x << "," << y;
    EXPECT_EQ(qRed(pixel), qBlue(pixel)) << x << "," << y;
    return qRed(pixel);
}

TEST(GradientPainter, MulDivRoundsHalfAwayFromZero)
{
    // 127*255/254 is 127.5 and rounds to 128, and its negative rounds to -128; a zero divisor
    // gives -1; 2000000*3000 overflows int, so the product must be formed wider to reach 6000000.
    const struct {
        int a, b, c, expected;
    } cases[] = {
        {127, 255, 254, 128}, {127, -255, 254, -128}, {1, -255, 254, -1}, {0, -255, 254, 0},
        {-3, 5, 2, -8},       {3, 5, -2, -8},         {5, 7, 0, -1},      {2000000, 3000, 1000, 6000000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(GradientPainter, BandsRunFromTheStartColourAndLeaveTheLastRowAndColumn)
{
    const QImage down = paintGradient(10, 256, 0xFFFFFF, 0x000000, TxTopToBottom);
    // Row 0 is already one step below white and row 254 is black, while row 255 and column 9 keep
    // the sentinel, so only width-1 by height-1 pixels are painted.
    EXPECT_EQ(grey(down, 0, 0), 254);
    EXPECT_EQ(grey(down, 8, 254), 0);
    EXPECT_EQ(down.pixel(0, 255), Untouched);
    EXPECT_EQ(down.pixel(9, 100), Untouched);

    const QImage up = paintGradient(10, 256, 0xFFFFFF, 0x000000, TxBottomToTop);
    // Reversed, the bottom painted row holds the full start colour and row 0 stops one step short
    // of black.
    EXPECT_EQ(grey(up, 0, 0), 1);
    EXPECT_EQ(grey(up, 0, 254), 255);

    const QImage across = paintGradient(256, 10, 0xFFFFFF, 0x000000, TxRightToLeft);
    EXPECT_EQ(grey(across, 0, 0), 1);
    EXPECT_EQ(grey(across, 254, 0), 255);
}

TEST(GradientPainter, BandEdgesRoundHalfToEven)
{
    // Height 128 puts band edges on halves: row 1 takes band 5 (band 4 would be rounding
    // halves up).
    const QImage image = paintGradient(4, 128, 0xFFFFFF, 0x000000, TxTopToBottom);
    EXPECT_EQ(grey(image, 0, 0), 253);
    EXPECT_EQ(grey(image, 0, 1), 250);
}

TEST(GradientPainter, ColoursAreRawBytesEvenForSystemColours)
{
    const QImage image = paintGradient(4, 256, 0x000000, 0xFF00000F, TxTopToBottom);
    // The top byte 0xFF is ignored and the low byte is red, giving red 15; 0xFF0000 comes out
    // blue, so the bytes are red, green and blue from low to high.
    EXPECT_EQ(image.pixel(0, 254), qRgb(15, 0, 0));
    EXPECT_EQ(paintGradient(4, 256, 0x0000FF, 0xFF0000, TxTopToBottom).pixel(0, 254), qRgb(0, 0, 255));
}

TEST(GradientPainter, CentreDirectionsMeetInTheMiddle)
{
    const QImage bands = paintGradient(8, 200, 0xFFFFFF, 0x000000, TxEdgesToHCenter);
    EXPECT_GT(grey(bands, 0, 0), 250);
    EXPECT_GT(grey(bands, 0, 198), 250);
    EXPECT_LT(grey(bands, 0, 100), 5);

    const QImage columns = paintGradient(200, 8, 0xFFFFFF, 0x000000, TxVCenterToEdges);
    EXPECT_LT(grey(columns, 0, 0), 5);
    EXPECT_LT(grey(columns, 198, 0), 5);
    EXPECT_GT(grey(columns, 100, 0), 250);

    const QImage ellipse = paintGradient(100, 60, 0xFFFFFF, 0x000000, TxEllipticIn);
    EXPECT_EQ(grey(ellipse, 0, 0), 255);
    EXPECT_LT(grey(ellipse, 49, 29), 10);

    // A reversed corner direction ends in the first colour at its named corner.
    const QImage corner = paintGradient(100, 60, 0xFFFFFF, 0x000000, TxTopLeft);
    EXPECT_GT(grey(corner, 0, 0), 250);
    EXPECT_LT(grey(corner, 98, 58), 5);
}

} // namespace
