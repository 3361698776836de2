#include "foundation/utils/WinColor.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>
#include <optional>

namespace {

struct PaletteEntry {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

constexpr PaletteEntry active(QPalette::ColorRole role)
{
    return {QPalette::Active, role};
}

constexpr PaletteEntry inactive(QPalette::ColorRole role)
{
    return {QPalette::Inactive, role};
}

// Windows display elements by index, each matched to the palette role that stands in for it.
constexpr std::array<std::optional<PaletteEntry>, 31> SystemColors = {{
    active(QPalette::Button),            // 0 scroll bar
    active(QPalette::Window),            // 1 desktop
    active(QPalette::Highlight),         // 2 active caption
    inactive(QPalette::Highlight),       // 3 inactive caption
    active(QPalette::Window),            // 4 menu
    active(QPalette::Base),              // 5 window
    active(QPalette::Shadow),            // 6 window frame
    active(QPalette::WindowText),        // 7 menu text
    active(QPalette::Text),              // 8 window text
    active(QPalette::HighlightedText),   // 9 caption text
    active(QPalette::Window),            // 10 active border
    active(QPalette::Window),            // 11 inactive border
    active(QPalette::Dark),              // 12 application workspace (the MDI area)
    active(QPalette::Highlight),         // 13 highlight
    active(QPalette::HighlightedText),   // 14 highlighted text
    active(QPalette::Button),            // 15 button face
    active(QPalette::Dark),              // 16 button shadow
    PaletteEntry{QPalette::Disabled, QPalette::Text}, // 17 grey text
    active(QPalette::ButtonText),        // 18 button text
    inactive(QPalette::HighlightedText), // 19 inactive caption text
    active(QPalette::Light),             // 20 button highlight
    active(QPalette::Shadow),            // 21 3D dark shadow
    active(QPalette::Midlight),          // 22 3D light
    active(QPalette::ToolTipText),       // 23 tool tip text
    active(QPalette::ToolTipBase),       // 24 tool tip background
    std::nullopt,                        // 25 unused by Windows
    active(QPalette::Link),              // 26 hot-tracked item
    active(QPalette::Highlight),         // 27 active caption gradient
    inactive(QPalette::Highlight),       // 28 inactive caption gradient
    active(QPalette::Highlight),         // 29 highlighted menu item
    active(QPalette::Window),            // 30 menu bar
}};

} // namespace

namespace WinColor {

Value toRgb(Value value)
{
    if (!isSystemColor(value))
        return value & 0xFFFFFF;
    const Value index = value & 0xFF;
    if (index >= SystemColors.size() || !SystemColors[index])
        return 0;
    const PaletteEntry entry = *SystemColors[index];
    return fromQColor(QGuiApplication::palette().color(entry.group, entry.role));
}

QColor toQColor(Value value)
{
    const Value rgb = toRgb(value);
    return QColor(red(rgb), green(rgb), blue(rgb));
}

Value fromQColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return fromRgb(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace WinColor
