#pragma once

#include "foundation/controls/ControlTypes.h"
#include "foundation/utils/WinColor.h"

#include <QFlags>
#include <QFont>

// The two data grids share one engine; the kind chooses the defaults and rules in which the
// list grid (Tx60DBGrid) and the grid with footer (Tx11dbGrid) differ.
enum class GridKind { Tx60, Tx11 };

// Options of both grids, with the values the forms store (3325, 27901).
enum TDBGridOption : quint16 {
    dgEditing = 0x0001,
    dgAlwaysShowEditor = 0x0002,
    dgTitles = 0x0004,
    dgIndicator = 0x0008,
    dgColumnResize = 0x0010,
    dgColLines = 0x0020,
    dgRowLines = 0x0040,
    dgTabs = 0x0080,
    dgRowSelect = 0x0100,
    dgAlwaysShowSelection = 0x0200,
    dgConfirmDelete = 0x0400,
    dgCancelOnExit = 0x0800,
    dgMultiSelect = 0x1000,
    dgTitleClick = 0x2000,    // the grid with footer only
    dgTitleHotTrack = 0x4000, // the grid with footer only
};
Q_DECLARE_FLAGS(TDBGridOptions, TDBGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDBGridOptions)

enum TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };

// Which keyboard layout a column of the grid with footer switches to when entered.
enum TxColumnKeyboard { kxSystem, kxArabic, kxEnglish, kxBiDiMode };

enum TBiDiMode { bdLeftToRight, bdRightToLeft };

enum TDBGridColumnsState { csDefault, csCustomized };

enum TGridDrawStateFlag { gdSelected = 0x1, gdFocused = 0x2, gdFixed = 0x4 };
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridDrawState)

// The values of a column that were set explicitly; the others follow their defaults.
enum TColumnValue : quint16 {
    cvColor = 0x001,
    cvWidth = 0x002,
    cvFont = 0x004,
    cvAlignment = 0x008,
    cvReadOnly = 0x010,
    cvTitleColor = 0x020,
    cvTitleCaption = 0x040,
    cvTitleAlignment = 0x080,
    cvTitleFont = 0x100,
};
Q_DECLARE_FLAGS(TColumnValues, TColumnValue)
Q_DECLARE_OPERATORS_FOR_FLAGS(TColumnValues)

// Colours the grids name, in $00BBGGRR; the system ones follow the palette.
namespace GridColors {
inline constexpr WinColor::Value Window = 0xFF000005;
inline constexpr WinColor::Value WindowText = 0xFF000008;
inline constexpr WinColor::Value Highlight = 0xFF00000D;
inline constexpr WinColor::Value HighlightText = 0xFF00000E;
inline constexpr WinColor::Value BtnFace = 0xFF00000F;
inline constexpr WinColor::Value GrayText = 0xFF000011;
inline constexpr WinColor::Value White = 0xFFFFFF;
inline constexpr WinColor::Value Purple = 0x800080;
inline constexpr WinColor::Value LightGrey = 14739692; // $E0E8EC, the grids' background
} // namespace GridColors

// A font with its colour, as the forms give fonts to columns and titles.
struct GridFont
{
    QFont font;
    WinColor::Value color = GridColors::WindowText;

    GridFont bold() const
    {
        GridFont copy = *this;
        copy.font.setBold(true);
        return copy;
    }
    friend bool operator==(const GridFont &a, const GridFont &b)
    {
        return a.color == b.color && a.font == b.font;
    }
};
