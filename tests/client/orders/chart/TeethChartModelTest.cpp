/*
 * Tests the pure layout and colour rules of the teeth chart, and the small TeethChartModel that
 * tracks written and selected teeth. A tooth number is a quadrant digit followed by a position
 * digit, and the teeth are laid out in two rows of sixteen: left-to-right follows DesignRows and
 * right-to-left follows DentistRows. Each lookup (place to tooth, tooth to place, point to tooth,
 * tooth to button rectangle) is checked against those tables in both directions. Neighbours, the 3
 * by 3 zone grid, mirrored shade maps and the choice of which neighbour's shades show are checked
 * case by case. The model tests count changed signals, so repeated or invalid calls must not emit.
 */
#include "client/orders/chart/TeethChartModel.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The chart's rows as they are seen, left to right: the design layout, and the dentist's view.
const int DesignRows[2][16] = {{28, 27, 26, 25, 24, 23, 22, 21, 11, 12, 13, 14, 15, 16, 17, 18},
                               {38, 37, 36, 35, 34, 33, 32, 31, 41, 42, 43, 44, 45, 46, 47, 48}};
// Each row is the corresponding DesignRows row reversed.
const int DentistRows[2][16] = {{18, 17, 16, 15, 14, 13, 12, 11, 21, 22, 23, 24, 25, 26, 27, 28},
                                {48, 47, 46, 45, 44, 43, 42, 41, 31, 32, 33, 34, 35, 36, 37, 38}};

// Every tooth stands where the layouts show it, in both directions, and its button is drawn
// there: the buttons of a row follow the listed order from left to right with a wider gap at
// the midline, the right-to-left drawing is the left-to-right one mirrored, and a click in a
// button finds its tooth.
TEST(TeethChartModel, PlacesAndButtonsOfEveryToothInBothDirections)
{
    const struct
    {
        Qt::LayoutDirection direction;
        // A pointer to arrays of 16, so rows[row][column] indexes the chosen table directly.
        const int (*rows)[16];
    } layouts[] = {{Qt::LeftToRight, DesignRows}, {Qt::RightToLeft, DentistRows}};
    const int width = TeethChartSize().width();
    QSet<int> seen;
    for (const auto &layout : layouts) {
        for (int row = 0; row < 2; ++row) {
            // Starting at -1, the first button passes the gap check whenever its left edge is at
            // least 0.
            int previousRight = -1;
            for (int column = 0; column < 16; ++column) {
                const int tooth = layout.rows[row][column];
                SCOPED_TRACE(testing::Message() << "tooth " << tooth << " direction " << layout.direction);
                seen.insert(tooth);
                EXPECT_EQ(ToothPlace(tooth, layout.direction), (ChartPlace{row, column}));
                EXPECT_EQ(ToothAtPlace({row, column}, layout.direction), tooth);

                const QRect button = ToothButtonRect(tooth, layout.direction);
                EXPECT_EQ(button.size(), QSize(39, 23));
                EXPECT_GE(button.left(), 0);
                EXPECT_LE(button.right(), width - 1);
                // Adjacent buttons must not touch. Between columns 7 and 8 the gap must be at
                // least MidlineGap.
                EXPECT_GE(button.left() - previousRight, column == 8 ? TeethChartGeometry::MidlineGap : 1);
                previousRight = button.right();
                EXPECT_EQ(ToothAt(button.center(), layout.direction), tooth);

                const QRect design = ToothButtonRect(tooth, Qt::LeftToRight);
                if (layout.direction == Qt::RightToLeft) {
                    // A right-to-left button starts where the design button ends, measured from
                    // the right: a design x of 0 and width 39 give width - 39.
                    EXPECT_EQ(button.x(), width - design.x() - design.width());
                }
            }
            // A point just past the row's last button, at y 0, finds no tooth.
            EXPECT_EQ(ToothAt({previousRight + 1, 0}, layout.direction), 0);
        }
    }
    // Both layouts together cover 32 distinct teeth, the same set that AllTeeth lists.
    EXPECT_EQ(seen.size(), 32);
    EXPECT_EQ(QSet<int>(AllTeeth().begin(), AllTeeth().end()), seen);
    // The chart's horizontal middle falls in the midline gap, so no tooth is found there.
    EXPECT_EQ(ToothAt(QPoint(TeethChartSize().width() / 2, 5), Qt::LeftToRight), 0) << "the midline gap";
}

TEST(TeethChartModel, NumbersThatAreNoTeeth)
{
    // Position digits 0 and 9, quadrants outside 1 to 4, negative numbers and three-digit numbers
    // are all rejected.
    for (int number : {0, 10, 19, 20, 29, 49, 51, -11, 110}) {
        SCOPED_TRACE(number);
        EXPECT_FALSE(IsToothNumber(number));
        EXPECT_EQ(ToothPlace(number, Qt::LeftToRight), (ChartPlace{-1, -1}));
        EXPECT_TRUE(ToothButtonRect(number, Qt::RightToLeft).isEmpty());
        EXPECT_EQ(NeighboursOf(number), ToothNeighbours{});
    }
    // Places outside two rows and sixteen columns give 0 in either direction.
    EXPECT_EQ(ToothAtPlace({2, 0}, Qt::LeftToRight), 0);
    EXPECT_EQ(ToothAtPlace({0, 16}, Qt::RightToLeft), 0);
    EXPECT_EQ(ToothAtPlace({1, -1}, Qt::RightToLeft), 0);
}

// The neighbour rule of the ToothPositions table, written out per quadrant (qn: quadrant q,
// position n), for all 32 teeth, with the worked examples spelled out.
TEST(TeethChartModel, NeighboursOfEveryTooth)
{
    for (int tooth : AllTeeth()) {
        const int q = tooth / 10;
        // For 11, q is 1 and n is 1. The expected neighbours are 21 across the midline, then 12,
        // no tooth above, and 41 below. At n 8 the row ends, so that side's neighbour is 0.
        const int n = tooth % 10;
        ToothNeighbours expected;
        switch (q) {
        case 1:
            expected = {n == 1 ? 21 : 10 + n - 1, n == 8 ? 0 : 10 + n + 1, 0, 40 + n};
            break;
        case 2:
            expected = {n == 8 ? 0 : 20 + n + 1, n == 1 ? 11 : 20 + n - 1, 0, 30 + n};
            break;
        case 3:
            // Lower teeth have the opposing upper tooth third and nothing fourth. Upper teeth are
            // the reverse.
            expected = {n == 8 ? 0 : 30 + n + 1, n == 1 ? 41 : 30 + n - 1, 20 + n, 0};
            break;
        default:
            expected = {n == 1 ? 31 : 40 + n - 1, n == 8 ? 0 : 40 + n + 1, 10 + n, 0};
        }
        EXPECT_EQ(NeighboursOf(tooth), expected) << tooth;
    }
    EXPECT_EQ(NeighboursOf(11), (ToothNeighbours{21, 12, 0, 41}));
    EXPECT_EQ(NeighboursOf(28), (ToothNeighbours{0, 27, 0, 38}));
    EXPECT_EQ(NeighboursOf(31), (ToothNeighbours{32, 41, 21, 0}));
    EXPECT_EQ(NeighboursOf(48), (ToothNeighbours{47, 0, 18, 0}));
}

TEST(TeethChartModel, ZoneGridMirrorsWithTheDirection)
{
    const int designGrid[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    // Each row of the right-to-left grid is the design row reversed.
    const int arabicGrid[3][3] = {{3, 2, 1}, {6, 5, 4}, {9, 8, 7}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            for (const auto &[direction, grid] :
                 {std::pair{Qt::LeftToRight, designGrid}, std::pair{Qt::RightToLeft, arabicGrid}}) {
                const int zone = grid[row][column];
                EXPECT_EQ(ZonePlace(zone, direction), (ChartPlace{row, column})) << zone;
                EXPECT_EQ(ZoneAtPlace({row, column}, direction), zone);
                EXPECT_EQ(ZoneAt(ZoneRect(zone, direction).center(), direction), zone);
            }
        }
    }
    // In right-to-left, zone 1 sits in the rightmost column, so its x is the grid width less 39.
    EXPECT_EQ(ZoneRect(1, Qt::RightToLeft).x(), ZoneGridSize().width() - 39);
    EXPECT_EQ(ZoneAt({-1, 0}, Qt::LeftToRight), 0);
    EXPECT_TRUE(ZoneRect(10, Qt::LeftToRight).isEmpty());
}

TEST(TeethChartModel, NeighbourShadeMapsAreMirroredTowardsTheTooth)
{
    const ZoneColors c{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Mirroring from a side reverses each row of three. Mirroring from the opposing tooth reverses
    // the order of the rows.
    EXPECT_EQ(MirroredFromSide(c), (ZoneColors{3, 2, 1, 6, 5, 4, 9, 8, 7}));
    EXPECT_EQ(MirroredFromOpposing(c), (ZoneColors{7, 8, 9, 4, 5, 6, 1, 2, 3}));
}

// Which neighbours are asked and which one's colours show, the later of right, left, top,
// bottom winning.
TEST(TeethChartModel, WrittenNeighboursDecideTheShownShadeMap)
{
    // Each map's first zone holds its own tooth number, so the source of the map shown can be
    // recognised.
    const ZoneColors of12{12, 0, 120, 0, 0, 0, 0, 0, 0};
    const ZoneColors of21{21, 0, 210, 0, 0, 0, 0, 0, 0};
    const ZoneColors of41{41, 0, 0, 0, 0, 0, 410, 0, 0};
    const struct
    {
        const char *what;
        int tooth;
        QMap<int, ZoneColors> written;
        QList<int> asked;
        std::optional<ZoneColors> shown;
    } cases[] = {
        {"11 with 12 and 21 written: from 12, the later, columns swapped", 11, {{12, of12}, {21, of21}},
         {21, 12, 41}, MirroredFromSide(of12)},
        {"11 with 21 alone", 11, {{21, of21}}, {21, 12, 41}, ZoneColors{210, 0, 21, 0, 0, 0, 0, 0, 0}},
        {"11 with 41 and 21: the opposing tooth comes last, rows swapped", 11, {{41, of41}, {21, of21}},
         {21, 12, 41}, ZoneColors{410, 0, 0, 0, 0, 0, 41, 0, 0}},
        {"18 asks 17 and 48 only", 18, {}, {17, 48}, std::nullopt},
        {"41 asks 31, 42 and 11", 41, {{12, of12}}, {31, 42, 11}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QList<int> asked;
        // Zero neighbours are never asked, so 11's {21, 12, 0, 41} asks 21, 12 and 41 in that
        // order. The last neighbour that has colours decides, mirrored according to its side. For
        // 41, 12 is not a neighbour, so its map is never consulted.
        const auto shown = NeighbourShadeMap(NeighboursOf(c.tooth), [&](int tooth) -> std::optional<ZoneColors> {
            asked.append(tooth);
            if (!c.written.contains(tooth))
                return std::nullopt;
            return c.written.value(tooth);
        });
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(TeethChartModel, WrittenTeethShowRedWhenDislocatedElseGreen)
{
    // The colours are in 0x00BBGGRR order, so 0x0000FF converts to red and 0x008000 to green.
    EXPECT_EQ(ToothButtonColor(true), 0x0000FFu);
    EXPECT_EQ(ToothButtonColor(false), 0x008000u);
    EXPECT_EQ(WinColor::toQColor(ToothButtonColor(true)), QColor(255, 0, 0));
    EXPECT_EQ(WinColor::toQColor(ToothButtonColor(false)), QColor(0, 128, 0));

    TeethChartModel model;
    int changes = 0;
    QObject::connect(&model, &TeethChartModel::changed, [&changes] { ++changes; });
    // A tooth that has not been written has no button colour.
    EXPECT_FALSE(model.buttonColor(11));
    model.markWritten(11, true);
    EXPECT_EQ(model.buttonColor(11), ToothButtonColor(true));
    model.markWritten(11, false);
    EXPECT_EQ(model.buttonColor(11), ToothButtonColor(false));
    model.markWritten(19, true);
    EXPECT_FALSE(model.isWritten(19));
    EXPECT_FALSE(model.buttonColor(12));
    // 19 is no tooth, so marking it is ignored and emits nothing. Both changes come from the two
    // marks on 11.
    EXPECT_EQ(changes, 2);
}

TEST(TeethChartModel, SelectionTakesTeethOnly)
{
    TeethChartModel model;
    int changes = 0;
    QObject::connect(&model, &TeethChartModel::changed, [&changes] { ++changes; });
    EXPECT_EQ(model.selectedTooth(), 0);
    model.select(36);
    model.select(36);
    model.select(39);
    EXPECT_EQ(model.selectedTooth(), 36);
    model.select(0);
    EXPECT_EQ(model.selectedTooth(), 0);
    // The repeated 36 and the invalid 39 emit nothing. The two changes come from selecting 36 and
    // clearing back to 0.
    EXPECT_EQ(changes, 2);
}

} // namespace
