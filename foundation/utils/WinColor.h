#pragma once

#include <QColor>
#include <QtGlobal>

// Colours as the programs and their forms store them: $00BBGGRR, the low byte red.
// A value with the top bit set ($FF0000xx) is a system colour whose low byte is the index of
// a Windows display element; it is resolved through the application palette, so it follows
// the present theme.
namespace WinColor {

using Value = quint32;

constexpr Value fromRgb(int red, int green, int blue)
{
    return Value(red & 0xFF) | Value(green & 0xFF) << 8 | Value(blue & 0xFF) << 16;
}
constexpr int red(Value value) { return int(value & 0xFF); }
constexpr int green(Value value) { return int(value >> 8 & 0xFF); }
constexpr int blue(Value value) { return int(value >> 16 & 0xFF); }
constexpr bool isSystemColor(Value value) { return (value & 0x80000000u) != 0; }

// The plain $00BBGGRR value: a system colour resolved (black for an index Windows does not
// know), any other value reduced to its three colour bytes.
Value toRgb(Value value);
QColor toQColor(Value value);
// The colour's red, green and blue; alpha is dropped.
Value fromQColor(const QColor &color);

} // namespace WinColor
