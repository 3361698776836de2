/*
 * Checks WinColor's conversion between packed colour values and QColor, where the low byte is red,
 * then green, then blue, and alpha is dropped on the way back. Values whose high byte is 0xFF name
 * system elements, resolved through the application palette. A fixture swaps that palette for
 * distinct grey shades and restores it afterwards; unknown elements give black. Other high bytes
 * stay out of the colour and do not mark a system colour.
 */
#include "foundation/utils/WinColor.h"

#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

TEST(WinColor, LowByteIsRedBothWays)
{
    const struct {
        WinColor::Value value;
        QColor color;
    } cases[] = {
        {0x0000FF, QColor(255, 0, 0)},
        {0x00FF00, QColor(0, 255, 0)},
        {0xFF0000, QColor(0, 0, 255)},
        {0x6CB5FD, QColor(0xFD, 0xB5, 0x6C)},
        {14739692, QColor(0xEC, 0xE8, 0xE0)},
    };
    // 0x6CB5FD splits into red 0xFD, green 0xB5 and blue 0x6C; 14739692 is 0xE0E8EC, so its red is
    // 0xEC.
    for (const auto &c : cases) {
        EXPECT_EQ(WinColor::toQColor(c.value), c.color) << std::hex << c.value;
        EXPECT_EQ(WinColor::fromQColor(c.color), c.value) << std::hex << c.value;
    }
    // The packed value has no alpha byte, so a fully transparent colour still packs as 0x030201.
    EXPECT_EQ(WinColor::fromQColor(QColor(1, 2, 3, 0)), 0x030201u);
}

class WinSystemColor : public ::testing::Test
{
protected:
    // Each role gets its own shade so a resolved colour shows which role was read; Highlight is
    // set only for Active and Text is overridden for Disabled, so the cases show which group each
    // element reads.
    WinSystemColor()
    {
        QPalette palette = saved;
        palette.setColor(QPalette::Button, QColor(1, 1, 1));
        palette.setColor(QPalette::Base, QColor(2, 2, 2));
        palette.setColor(QPalette::Text, QColor(3, 3, 3));
        palette.setColor(QPalette::Dark, QColor(4, 4, 4));
        palette.setColor(QPalette::Active, QPalette::Highlight, QColor(5, 5, 5));
        palette.setColor(QPalette::Disabled, QPalette::Text, QColor(6, 6, 6));
        palette.setColor(QPalette::ToolTipBase, QColor(7, 7, 7));
        QGuiApplication::setPalette(palette);
    }
    // Puts the original palette back so later tests are unaffected.
    ~WinSystemColor() override { QGuiApplication::setPalette(saved); }

    // Member initialisers run before the constructor body, so this copy is taken before the
    // palette is changed.
    const QPalette saved = QGuiApplication::palette();
};

TEST_F(WinSystemColor, ResolvesThroughTheApplicationPalette)
{
    const struct {
        WinColor::Value value;
        QColor color;
    } cases[] = {
        {0xFF00000F, QColor(1, 1, 1)}, // button face
        {0xFF000005, QColor(2, 2, 2)}, // window
        {0xFF000008, QColor(3, 3, 3)}, // window text
        {0xFF00000C, QColor(4, 4, 4)}, // application workspace
        {0xFF000010, QColor(4, 4, 4)}, // button shadow
        {0xFF00000D, QColor(5, 5, 5)}, // highlight
        {0xFF000011, QColor(6, 6, 6)}, // grey text
        {0xFF000018, QColor(7, 7, 7)}, // tool tip background
        {0xFF000019, QColor(0, 0, 0)}, // no such element
        {0xFF0000FF, QColor(0, 0, 0)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WinColor::toQColor(c.value), c.color) << std::hex << c.value;
}

TEST(WinColor, OtherHighBytesKeepTheirColourBytes)
{
    // toRgb keeps only the three colour bytes whatever the high byte holds.
    EXPECT_EQ(WinColor::toRgb(0x1FFFFFFF), 0xFFFFFFu);
    EXPECT_EQ(WinColor::toRgb(0x02123456), 0x123456u);
    EXPECT_FALSE(WinColor::isSystemColor(0x7FFFFFFF));
}

} // namespace
