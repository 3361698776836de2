#pragma once

#include "foundation/utils/WinColor.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <Qt>

#include <array>
#include <functional>
#include <optional>

// The teeth chart without widgets: the 32 teeth in FDI numbering (quadrant 1 to 4, position 1
// to 8), where each stands on the chart, its neighbours, the nine shade zones of the chosen
// tooth and the colours of the written teeth's buttons.
//
// The chart is drawn in two rows of sixteen with a gap at the midline. Left to right (the
// English design layout): 28..21 | 11..18 above, 38..31 | 41..48 below. Right to left (the
// Arabic dentist's view) the same drawing mirrored: 18..11 | 21..28 above, 48..41 | 31..38
// below. Positions are mirrored by hand, since fixed geometry does not follow the layout
// direction.

constexpr int TeethCount = 32;
constexpr int ChartColumns = 16;

// The 32 tooth numbers, 11 to 18, 21 to 28, 31 to 38, 41 to 48.
const std::array<int, TeethCount> &AllTeeth();
bool IsToothNumber(int tooth);

// A place on the chart as drawn: row 0 above, 1 below; column 0 to 15 counted from the left.
struct ChartPlace
{
    int row = 0;
    int column = 0;
    friend bool operator==(const ChartPlace &, const ChartPlace &) = default;
};

// Where the tooth stands; {-1, -1} for a number that is no tooth.
ChartPlace ToothPlace(int tooth, Qt::LayoutDirection direction);
// The tooth at the place; 0 where there is none.
int ToothAtPlace(ChartPlace place, Qt::LayoutDirection direction);

// The neighbours of a tooth in the dentist's view: the tooth to its right and to its left on
// the chart, the opposing tooth above and below; 0 where there is none (and for every side of
// a number that is no tooth). The server's ToothPositions table holds the same.
struct ToothNeighbours
{
    int right = 0;  // TR
    int left = 0;   // TL
    int top = 0;    // TT
    int bottom = 0; // TB
    friend bool operator==(const ToothNeighbours &, const ToothNeighbours &) = default;
};
ToothNeighbours NeighboursOf(int tooth);

// The nine shade zones of a tooth, three rows of three: zones 1, 2, 3 above, 4, 5, 6 in the
// middle, 7, 8, 9 below; zone 1 at the left in the design layout, at the right in Arabic.
// Each holds an internal colour id, 0 for none.
constexpr int ZoneCount = 9;
using ZoneColors = std::array<int, ZoneCount>;

// The place of zone 1 to 9 in the grid as drawn (row and column 0 to 2 from the top left).
ChartPlace ZonePlace(int zone, Qt::LayoutDirection direction);
// The zone at the grid place; 0 where there is none.
int ZoneAtPlace(ChartPlace place, Qt::LayoutDirection direction);

// A neighbour's shade map as the chosen tooth shows it: from a neighbour at the side its
// columns swapped (zone 1 shows the neighbour's zone 3), from an opposing tooth its rows
// swapped (zone 1 shows the neighbour's zone 7).
ZoneColors MirroredFromSide(const ZoneColors &neighbour);
ZoneColors MirroredFromOpposing(const ZoneColors &neighbour);

// The shade map that the written neighbours of a tooth show on it: the neighbours are taken in
// the order right, left, top, bottom and a later written one replaces an earlier one. The
// callback answers a neighbour's colours, or nothing when it has no row; it is not asked for
// a side without a neighbour. Nothing when no neighbour is written.
using WrittenToothColors = std::function<std::optional<ZoneColors>(int tooth)>;
std::optional<ZoneColors> NeighbourShadeMap(const ToothNeighbours &neighbours, const WrittenToothColors &colorsOf);

// The font colour of a written tooth's button: red when the tooth is dislocated, else green.
WinColor::Value ToothButtonColor(bool dislocated);

// Geometry of the drawing, in pixels.
namespace TeethChartGeometry {
constexpr QSize ButtonSize{39, 23};
constexpr int MidlineGap = 12;
constexpr int RowGap = 4;
constexpr QSize ZoneSize{39, 18};
} // namespace TeethChartGeometry

// The size of the buttons' drawing, and the place of a tooth's button in it (an empty
// rectangle for a number that is no tooth).
QSize TeethChartSize();
QRect ToothButtonRect(int tooth, Qt::LayoutDirection direction);
// The tooth whose button holds the point; 0 for none.
int ToothAt(const QPoint &point, Qt::LayoutDirection direction);

// The same for the zone grid.
QSize ZoneGridSize();
QRect ZoneRect(int zone, Qt::LayoutDirection direction);
int ZoneAt(const QPoint &point, Qt::LayoutDirection direction);

// What the chart shows: the chosen tooth, the written teeth with their dislocation, and the
// captions of the nine zones. Every change that shows is announced by changed().
class TeethChartModel : public QObject
{
    Q_OBJECT

public:
    explicit TeethChartModel(QObject *parent = nullptr) : QObject(parent) {}

    // The chosen tooth; 0 when none is.
    int selectedTooth() const { return m_selectedTooth; }
    // Chooses a tooth, or none with 0; any other number is no tooth and changes nothing.
    void select(int tooth);

    // The written teeth; a tooth written again takes the new dislocation.
    void markWritten(int tooth, bool dislocated);
    void clearWritten();
    bool isWritten(int tooth) const { return m_written.contains(tooth); }
    // The font colour of the tooth's button; nothing for an unwritten tooth (the default text colour).
    std::optional<WinColor::Value> buttonColor(int tooth) const;
    // With writtenOnly set, only the written teeth can be chosen; else every tooth can.
    void setWrittenOnly(bool writtenOnly);
    bool isSelectable(int tooth) const { return IsToothNumber(tooth) && (!m_writtenOnly || isWritten(tooth)); }

    // The teeth whose entries were changed and are not saved; their buttons carry a mark.
    void setUnsaved(const QList<int> &teeth);
    bool isUnsaved(int tooth) const { return m_unsaved.contains(tooth); }
    // The caption of the tooth's button: its number, marked when its entries are not saved.
    QString buttonCaption(int tooth) const;

    // The captions of zones 1 to 9 (index 0 to 8).
    const std::array<QString, ZoneCount> &zoneCaptions() const { return m_zoneCaptions; }
    void setZoneCaption(int zone, const QString &caption);
    void setZoneCaptions(const std::array<QString, ZoneCount> &captions);
    void clearZoneCaptions();

signals:
    void changed();

private:
    int m_selectedTooth = 0;
    QHash<int, bool> m_written;
    bool m_writtenOnly = false;
    QList<int> m_unsaved;
    std::array<QString, ZoneCount> m_zoneCaptions;
};
