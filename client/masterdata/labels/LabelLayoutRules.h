#pragma once

#include <QString>

#include <array>
#include <optional>

struct ReportTemplate;

// The layout of the barcode label, without widgets: its size and the bounds of its six named
// objects, all in whole millimetres, as the label settings edit them and the label template
// holds them.

// The six items, in the order of the settings' rows.
enum class LabelItem { CenterName, DoctorName, PatientName, Barcode, OrderNo, PatientHeader };
inline constexpr int LabelItemCount = 6;

struct LabelItemInfo {
    const char *objectName; // the object of the template (letter case ignored)
    bool barcode;           // a barcode object; the others are text objects
    const char *captionA;
    const char *captionE;
};
const LabelItemInfo &LabelItemOf(LabelItem item);

struct LabelBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const LabelBox &, const LabelBox &) = default;
};

struct LabelLayout {
    int width = 0;
    int height = 0;
    std::array<LabelBox, LabelItemCount> items;

    LabelBox &operator[](LabelItem item) { return items[size_t(item)]; }
    const LabelBox &operator[](LabelItem item) const { return items[size_t(item)]; }
    friend bool operator==(const LabelLayout &, const LabelLayout &) = default;
};

// The 26 boxes of the settings as texts: the label's width and height, then left, top, width
// and height of each item in the order of LabelItem.
inline constexpr int LabelBoxCount = 2 + 4 * LabelItemCount;
using LabelBoxTexts = std::array<QString, LabelBoxCount>;
enum class LabelSide { Left, Top, Width, Height };
inline constexpr int LabelWidthBox = 0;
inline constexpr int LabelHeightBox = 1;
constexpr int LabelBoxIndex(LabelItem item, LabelSide side)
{
    return 2 + 4 * int(item) + int(side);
}

// The default layout of the Default button.
LabelLayout DefaultLabelLayout();

// A box that the layout cannot take, and the message that says why: 1 for a text that is no
// whole number from 0 to 9999, 2 for a label width or height of 0.
struct LabelBoxRefusal {
    int box;
    int message;
};
std::optional<LabelBoxRefusal> FirstRefusedBox(const LabelBoxTexts &texts);

// The layout of boxes that FirstRefusedBox accepts; throws AppError for any other.
LabelLayout ParseLabelBoxes(const LabelBoxTexts &texts);
LabelBoxTexts LabelBoxesOf(const LabelLayout &layout);

// Gives the design's page the label's size and the six named objects their bounds; objects of
// another name or kind stay as they are. Throws AppError, leaving the design to be thrown away,
// when the page then has no room between its margins.
void ApplyLayoutToTemplate(ReportTemplate &design, const LabelLayout &layout);
// The layout the design holds, rounded to whole millimetres (a negative position reads as 0);
// an item whose object the design lacks keeps its bounds of the given layout.
LabelLayout LayoutOfTemplate(const ReportTemplate &design, LabelLayout layout);
