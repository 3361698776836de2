/*
 * Maps FDI tooth numbers and shade zones to places and pixel rectangles on the chart and back, and
 * keeps what the chart shows. Every place is worked out in the left-to-right design layout and
 * mirrored by hand for right to left. As a result ToothPlace and ToothAtPlace, like ZonePlace and
 * ZoneAtPlace, undo each other for the same direction. NeighboursOf and NeighbourShadeMap build on
 * them in the dentist's view. TeethChartModel holds the chosen, written and unsaved teeth and the
 * zone captions, and emits changed() when a setter takes effect.
 */
#include "client/orders/chart/TeethChartModel.h"

#include "foundation/vocabulary/OrderCodes.h"

namespace {

constexpr int HalfColumns = ChartColumns / 2;
constexpr int ZoneColumns = 3;

// The quadrants of the design layout's halves: [row][half], half 0 left of the midline.
constexpr int DesignQuadrants[2][2] = {{2, 1}, {3, 4}};

// Column c becomes columns − 1 − c for right to left: with 16 columns, 0 becomes 15 and 7 becomes
// 8. Applied twice, it gives the place back.
ChartPlace Mirrored(ChartPlace place, int columns, Qt::LayoutDirection direction)
{
    if (direction == Qt::RightToLeft)
        place.column = columns - 1 - place.column;
    return place;
}

QRect MirroredRect(const QRect &designRect, int width, Qt::LayoutDirection direction)
{
    if (direction != Qt::RightToLeft)
        return designRect;
    return {width - designRect.x() - designRect.width(), designRect.y(), designRect.width(), designRect.height()};
}

} // namespace

const std::array<int, TeethCount> &AllTeeth()
{
    static const std::array<int, TeethCount> teeth = [] {
        std::array<int, TeethCount> numbers{};
        for (int i = 0; i < TeethCount; ++i)
            numbers[std::size_t(i)] = (i / 8 + 1) * 10 + i % 8 + 1;
        return numbers;
    }();
    return teeth;
}

bool IsToothNumber(int tooth)
{
    return IsChartTooth(tooth);
}

ChartPlace ToothPlace(int tooth, Qt::LayoutDirection direction)
{
    if (!IsToothNumber(tooth))
        return {-1, -1};
    const int quadrant = tooth / 10;
    const int position = tooth % 10;
    const int row = quadrant <= 2 ? 0 : 1;
    // The left half holds quadrant 2 above and quadrant 3 below.
    const bool leftHalf = DesignQuadrants[row][0] == quadrant;
    // Each half counts its positions outwards from the midline.
    const int column = leftHalf ? HalfColumns - position : HalfColumns - 1 + position;
    // For example, 21 lands at column 7, 11 at column 8 and 18 at column 15; right to left, 18
    // moves to column 0.
    return Mirrored({row, column}, ChartColumns, direction);
}

int ToothAtPlace(ChartPlace place, Qt::LayoutDirection direction)
{
    if (place.row < 0 || place.row > 1 || place.column < 0 || place.column >= ChartColumns)
        return 0;
    const ChartPlace design = Mirrored(place, ChartColumns, direction);
    const bool leftHalf = design.column < HalfColumns;
    const int quadrant = DesignQuadrants[design.row][leftHalf ? 0 : 1];
    // Inverse of ToothPlace: left-half column 7 is position 1 and column 0 is position 8;
    // right-half column 8 is position 1 and column 15 is position 8.
    const int position = leftHalf ? HalfColumns - design.column : design.column - HalfColumns + 1;
    return quadrant * 10 + position;
}

ToothNeighbours NeighboursOf(int tooth)
{
    if (!IsToothNumber(tooth))
        return {};
    constexpr Qt::LayoutDirection view = Qt::RightToLeft; // the dentist's view
    const ChartPlace place = ToothPlace(tooth, view);
    ToothNeighbours neighbours;
    // In that view 11 stands at column 7, with 21 to its right and 12 to its left; a tooth at
    // either end gets 0 on its outer side, since the step leaves the chart.
    neighbours.right = ToothAtPlace({place.row, place.column + 1}, view);
    neighbours.left = ToothAtPlace({place.row, place.column - 1}, view);
    // Only the opposing row is looked up, in the same column: 11 gets 41 below, and a lower tooth
    // gets its upper one above.
    if (place.row == 1)
        neighbours.top = ToothAtPlace({0, place.column}, view);
    else
        neighbours.bottom = ToothAtPlace({1, place.column}, view);
    return neighbours;
}

ChartPlace ZonePlace(int zone, Qt::LayoutDirection direction)
{
    if (zone < 1 || zone > ZoneCount)
        return {-1, -1};
    // Zones run row by row: zone 6 is row 1, column 2 left to right and column 0 right to left.
    return Mirrored({(zone - 1) / ZoneColumns, (zone - 1) % ZoneColumns}, ZoneColumns, direction);
}

int ZoneAtPlace(ChartPlace place, Qt::LayoutDirection direction)
{
    if (place.row < 0 || place.row >= ZoneColumns || place.column < 0 || place.column >= ZoneColumns)
        return 0;
    const ChartPlace design = Mirrored(place, ZoneColumns, direction);
    return design.row * ZoneColumns + design.column + 1;
}

ZoneColors MirroredFromSide(const ZoneColors &neighbour)
{
    ZoneColors shown{};
    for (int i = 0; i < ZoneCount; ++i)
        shown[std::size_t(i)] = neighbour[std::size_t(i / ZoneColumns * ZoneColumns + ZoneColumns - 1 - i % ZoneColumns)];
    return shown;
}

ZoneColors MirroredFromOpposing(const ZoneColors &neighbour)
{
    ZoneColors shown{};
    for (int i = 0; i < ZoneCount; ++i)
        shown[std::size_t(i)] = neighbour[std::size_t((ZoneColumns - 1 - i / ZoneColumns) * ZoneColumns + i % ZoneColumns)];
    return shown;
}

std::optional<ZoneColors> NeighbourShadeMap(const ToothNeighbours &neighbours, const WrittenToothColors &colorsOf)
{
    std::optional<ZoneColors> shown;
    const auto take = [&](int neighbour, ZoneColors (*mirror)(const ZoneColors &)) {
        // A side without a neighbour is skipped before the callback is asked; a callback answer of
        // nothing keeps what earlier sides gave.
        if (neighbour == 0)
            return;
        if (const std::optional<ZoneColors> colors = colorsOf(neighbour))
            shown = mirror(*colors);
    };
    take(neighbours.right, MirroredFromSide);
    take(neighbours.left, MirroredFromSide);
    take(neighbours.top, MirroredFromOpposing);
    take(neighbours.bottom, MirroredFromOpposing);
    return shown;
}

WinColor::Value ToothButtonColor(bool dislocated)
{
    return dislocated ? WinColor::fromRgb(0xFF, 0, 0) : WinColor::fromRgb(0, 0x80, 0);
}

QSize TeethChartSize()
{
    using namespace TeethChartGeometry;
    // The drawing is 636 by 50: sixteen 39-pixel buttons plus the 12-pixel gap across, and two
    // 23-pixel rows plus the 4-pixel gap down.
    return {ChartColumns * ButtonSize.width() + MidlineGap, 2 * ButtonSize.height() + RowGap};
}

QRect ToothButtonRect(int tooth, Qt::LayoutDirection direction)
{
    using namespace TeethChartGeometry;
    if (!IsToothNumber(tooth))
        return {};
    const ChartPlace design = ToothPlace(tooth, Qt::LeftToRight);
    // The right half starts past the gap: tooth 11 at column 8 gets x = 8 × 39 + 12 = 324, and
    // lower teeth get y = 27. Right to left, that rect moves to x = 636 − 324 − 39 = 273.
    const int x = design.column * ButtonSize.width() + (design.column >= HalfColumns ? MidlineGap : 0);
    const int y = design.row * (ButtonSize.height() + RowGap);
    return MirroredRect({QPoint(x, y), ButtonSize}, TeethChartSize().width(), direction);
}

int ToothAt(const QPoint &point, Qt::LayoutDirection direction)
{
    // A point in the midline or row gap falls in no rectangle and gives 0.
    for (int tooth : AllTeeth()) {
        if (ToothButtonRect(tooth, direction).contains(point))
            return tooth;
    }
    return 0;
}

QSize ZoneGridSize()
{
    using namespace TeethChartGeometry;
    return {ZoneColumns * ZoneSize.width(), ZoneColumns * ZoneSize.height()};
}

QRect ZoneRect(int zone, Qt::LayoutDirection direction)
{
    using namespace TeethChartGeometry;
    const ChartPlace design = ZonePlace(zone, Qt::LeftToRight);
    if (design.row < 0)
        return {};
    const QRect rect(QPoint(design.column * ZoneSize.width(), design.row * ZoneSize.height()), ZoneSize);
    // Zone 1 at x 0 moves to x = 117 − 39 = 78 right to left.
    return MirroredRect(rect, ZoneGridSize().width(), direction);
}

int ZoneAt(const QPoint &point, Qt::LayoutDirection direction)
{
    for (int zone = 1; zone <= ZoneCount; ++zone) {
        if (ZoneRect(zone, direction).contains(point))
            return zone;
    }
    return 0;
}

void TeethChartModel::select(int tooth)
{
    // 0 clears the choice; choosing the tooth already chosen emits nothing.
    if ((tooth != 0 && !IsToothNumber(tooth)) || tooth == m_selectedTooth)
        return;
    m_selectedTooth = tooth;
    emit changed();
}

void TeethChartModel::markWritten(int tooth, bool dislocated)
{
    if (!IsToothNumber(tooth))
        return;
    // A tooth written again takes the new dislocation, and changed() goes out even when nothing
    // differs.
    m_written.insert(tooth, dislocated);
    emit changed();
}

void TeethChartModel::clearWritten()
{
    m_written.clear();
    emit changed();
}

void TeethChartModel::setUnsaved(const QList<int> &teeth)
{
    if (teeth == m_unsaved)
        return;
    m_unsaved = teeth;
    emit changed();
}

QString TeethChartModel::buttonCaption(int tooth) const
{
    return QString::number(tooth) + (isUnsaved(tooth) ? QStringLiteral("*") : QString());
}

std::optional<WinColor::Value> TeethChartModel::buttonColor(int tooth) const
{
    const auto written = m_written.constFind(tooth);
    if (written == m_written.constEnd())
        return std::nullopt;
    return ToothButtonColor(*written);
}

void TeethChartModel::setWrittenOnly(bool writtenOnly)
{
    m_writtenOnly = writtenOnly;
    emit changed();
}

void TeethChartModel::setZoneCaption(int zone, const QString &caption)
{
    // A zone outside 1 to 9 is ignored without a signal.
    if (zone < 1 || zone > ZoneCount)
        return;
    m_zoneCaptions[std::size_t(zone - 1)] = caption;
    emit changed();
}

void TeethChartModel::setZoneCaptions(const std::array<QString, ZoneCount> &captions)
{
    m_zoneCaptions = captions;
    emit changed();
}

void TeethChartModel::clearZoneCaptions()
{
    setZoneCaptions({});
}
