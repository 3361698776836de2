/*
 * Draws the front view of a smile in a given style. LayOut places the six upper front teeth side
 * by side, symmetric about the midline, and FrontOutline turns each tooth's form into
 * OutlinePoints that SmoothOutline closes into a path. Gum and LipsAround build the soft tissue
 * from the same layout. DrawSmile paints the mouth's dark opening, then the teeth and the gum
 * clipped to it, then the lips, all under a zoom about the midline at the gum line. It prints the
 * style's name last, without the zoom.
 */
#include "tools/photos/SmilePicture.h"

#include "tools/photos/PictureCanvas.h"
#include "tools/photos/SmoothOutline.h"

#include <QLinearGradient>
#include <QPainter>

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double Midline = PictureCanvas::Width / 2.0;
constexpr double GumLine = 44; // the central incisors' gingival zenith
// Scaled about (Midline, GumLine): in the Aggressive layout, the canines' outer sides at x 4 and
// 116 land near -6 and 126, outside the 120-pixel width.
constexpr double Zoom = 1.18;  // a close-up: the canines reach the picture's sides

// One of the six front teeth in the picture.
struct FrontTooth {
    // The x of the tooth's left side in the unzoomed frame, before tilt and mirroring.
    double left;
    double width;
    // The outline's y 0 is placed at this height.
    double zenith;
    double length;
    double tilt; // degrees
    bool canine;
    bool mirrored; // on the patient's left, mesial side to the viewer's left
};

// The teeth 13, 12, 11, 21, 22, 23 from the viewer's left; a natural row is a little uneven.
std::array<FrontTooth, 6> LayOut(const SmileStyle &style)
{
    // Fixed offsets per position, multiplied by the style's irregularity, so an irregularity of 0
    // gives an even, untilted row.
    static constexpr double tilts[] = {2.0, -3.0, 1.5, -1.0, 3.5, -2.0};
    static constexpr double lengths[] = {0.5, -1.2, 0.8, -0.4, 1.0, -0.6};
    const double widths[] = {style.canineWidth, style.lateralWidth, style.centralWidth};
    const double steps[] = {style.canineStep, style.lateralStep, 0};
    const double zeniths[] = {GumLine - 0.5, GumLine + 1.5, GumLine};
    std::array<FrontTooth, 6> teeth{};
    // The row starts three widths left of the midline, so the centrals meet on it: for Aggressive,
    // 60 - 23 - 18 - 15 = 4.
    double left = Midline - style.centralWidth - style.lateralWidth - style.canineWidth;
    for (std::size_t index = 0; index < teeth.size(); ++index) {
        // Indices 0 to 5 map to kinds 0, 1, 2, 2, 1, 0 (canine, lateral, central), mirroring the
        // left three onto the right.
        const std::size_t kind = index < 3 ? index : 5 - index;
        // The zenith plus the length always comes to GumLine + centralLength - step. For the
        // Aggressive lateral, 30 - 1 + 44 - 45.5 = 27.5, which reaches 45.5 + 27.5 = 73, one pixel
        // above the centrals' 74.
        const double length = style.centralLength - steps[kind] + zeniths[2] - zeniths[kind];
        teeth[index] = {left,
                        widths[kind],
                        zeniths[kind],
                        length + style.irregularity * lengths[index],
                        style.irregularity * tilts[index],
                        kind == 0,
                        index >= 3};
        left += widths[kind];
    }
    return teeth;
}

// The incisal edge of an incisor across its whole width: a bulge towards the middle and, on a
// young tooth, three lobes.
class IncisalEdge
{
public:
    IncisalEdge(const SmileStyle &style, double width, double length) : m_style(style), m_width(width), m_length(length)
    {
    }

    // The edge's depth below the gingival zenith at x.
    double depthAt(double x) const
    {
        // u runs from -1 at one side of the tooth, through 0 at its middle, to 1 at the other
        // side.
        const double u = 2 * x / m_width;
        // 1 - cos(3πu) is 0 at u 0 and ±2/3 and peaks at ±1/3, while 1 - u² fades it out at the
        // sides, so the edge rises into two notches between three lobes. For Youthful (mamelons
        // 1.4, width 23), the edge rises about 1.24 at x ≈ 3.8.
        const double lobes = m_style.mamelons * 0.5 * (1 - std::cos(3 * std::numbers::pi * u)) * (1 - u * u);
        // The bulge is deepest at the middle and vanishes at u ±1: Oval's edgeCurve of 0.45 on a
        // width of 22 drops the middle 9.9 below the corners.
        return m_length + m_style.edgeCurve * m_width * (1 - u * u) - lobes;
    }

    // The corner at the side x (dx -1 or +1 towards that side), rounded by radius r.
    void addCorner(std::vector<OutlinePoint> &points, double x, double r, double dx, bool downwards) const
    {
        // A radius this small becomes one corner point that the smoothing keeps sharp;
        // Aggressive's mesial radius of 0.02 × 23 = 0.46 takes this path.
        if (r < 0.6) {
            points.push_back({{x, depthAt(x)}, true});
            return;
        }
        // The side, middle and edge points lie on a quarter circle of radius r. 0.29 ≈ 1 - 1/√2
        // puts the middle point at the circle's 45° point.
        const double onEdge = depthAt(x - dx * r);
        const QPointF side(x, onEdge - r);
        const QPointF middle(x - dx * 0.29 * r, onEdge - 0.29 * r);
        const QPointF edge(x - dx * r, onEdge);
        // The outline runs down the mesial side and back up the distal one, so the mesial corner
        // lists its points from side to edge and the distal corner lists them in reverse.
        if (downwards)
            points.insert(points.end(), {{side}, {middle}, {edge}});
        else
            points.insert(points.end(), {{edge}, {middle}, {side}});
    }

    // The points strictly between from and to.
    void addBetween(std::vector<OutlinePoint> &points, double from, double to) const
    {
        constexpr int samples = 12;
        for (int index = 1; index < samples; ++index) {
            const double x = from + (to - from) * index / samples;
            points.push_back({{x, depthAt(x)}});
        }
    }

private:
    const SmileStyle &m_style;
    double m_width;
    double m_length;
};

// The front outline of a tooth: x across with the mesial side positive, y from the gingival
// zenith (0) to the incisal edge; its top reaches under the gum.
QPainterPath FrontOutline(const SmileStyle &style, double width, double length, bool canine)
{
    const double half = width / 2;
    // The neck is narrowed by taper, so the tooth slims towards the gum.
    const double neck = half * (1 - style.taper);
    // Starting 8 pixels above the zenith, the top runs under the gum that is painted over it; its
    // two corner points keep that edge straight.
    std::vector<OutlinePoint> points = {{{-neck, -8}, true},
                                        {{neck, -8}, true},
                                        {{neck, 0}},
                                        {{half, style.widestAt * length}}};
    if (canine) {
        const double cusp = style.cuspHeight;
        // A cornerRadius under 0.1 keeps the cusp tip as a sharp corner; otherwise the smoothing
        // rounds it.
        const bool sharp = style.cornerRadius < 0.1;
        // The points run from the mesial shoulder, one cusp height above the tip, through the tip
        // just mesial of the middle, to a distal shoulder 1.25 cusp heights up, so the distal
        // slope is the longer one.
        points.insert(points.end(), {{{half * 0.96, length - cusp}},
                                     {{0.35 * width, length - 0.4 * cusp}},
                                     {{0.1 * width, length}, sharp},
                                     {{-0.25 * width, length - 0.45 * cusp}},
                                     {{-half * 0.96, length - 1.25 * cusp}}});
    } else {
        // The caps keep the corners apart. The mesial corner takes at most 0.35 of the width and
        // the distal corner at most 0.45, so the span between them never reverses. For Aggressive,
        // mesial is 0.46 and distal is 1.5 × 0.46 + 0.92 = 1.61.
        const double mesial = std::min(style.cornerRadius, 0.35) * width;
        const double distal = std::min(1.5 * mesial + 0.04 * width, 0.45 * width);
        const IncisalEdge edge(style, width, length);
        edge.addCorner(points, half, mesial, 1, true);
        edge.addBetween(points, half - mesial, -half + distal);
        edge.addCorner(points, -half, distal, -1, false);
    }
    points.push_back({{-half, 0.95 * style.widestAt * length}});
    points.push_back({{-neck, 0}});
    return SmoothOutline(points);
}

void PaintTooth(QPainter &painter, const SmileStyle &style, const FrontTooth &tooth)
{
    const QPainterPath outline = FrontOutline(style, tooth.width, tooth.length, tooth.canine);
    painter.save();
    // The tooth's frame has its origin at the middle of its zenith and is tilted about that point.
    // It is then flipped for the patient's left, so the mesial side faces the midline.
    painter.translate(tooth.left + tooth.width / 2, tooth.zenith);
    painter.rotate(tooth.tilt);
    if (tooth.mirrored)
        painter.scale(-1, 1);

    const QColor enamel = QColor::fromRgb(style.enamel);
    // This gradient runs along the tooth's own length, from the gum to the incisal edge.
    QLinearGradient body(0, 0, 0, tooth.length);
    body.setColorAt(0, QColor(0xD9, 0xC4, 0x98));
    body.setColorAt(0.3, enamel.darker(103));
    body.setColorAt(0.6, enamel.lighter(102));
    body.setColorAt(0.85, enamel);
    body.setColorAt(1, QColor(0xB8, 0xC4, 0xD2));
    painter.setPen(Qt::NoPen);
    painter.setBrush(body);
    painter.drawPath(outline);

    // A second, translucent fill over the same path darkens both sides and brightens a band on the
    // mesial side, which the mirror keeps mesial; the pen then outlines the tooth.
    QLinearGradient round(-tooth.width / 2, 0, tooth.width / 2, 0);
    round.setColorAt(0, QColor(90, 70, 50, 70));
    round.setColorAt(0.3, QColor(255, 255, 255, 0));
    round.setColorAt(0.6, QColor(255, 255, 255, 60));
    round.setColorAt(1, QColor(90, 70, 50, 60));
    painter.setBrush(round);
    painter.setPen(QPen(QColor(70, 55, 45, 190), 0.8));
    painter.drawPath(outline);
    painter.restore();
}

// The gum over the teeth: a margin arching over each tooth, with a papilla between two teeth.
QPainterPath Gum(const std::array<FrontTooth, 6> &teeth)
{
    const FrontTooth &first = teeth.front();
    const FrontTooth &last = teeth.back();
    // The gum's top runs 40 above the gum line and 8 past the outer teeth, covering the outline
    // tops that start 8 above each zenith.
    std::vector<OutlinePoint> points = {{{last.left + last.width + 8, GumLine - 40}, true},
                                        {{first.left - 8, GumLine - 40}, true},
                                        {{first.left - 8, first.zenith + 9}}};
    for (std::size_t index = 0; index < teeth.size(); ++index) {
        const FrontTooth &tooth = teeth[index];
        if (index > 0) {
            // The papilla hangs 0.18 of the central's length below the lower of the two zeniths:
            // for Aggressive, 44 + 0.18 × 30 = 49.4 between the centrals.
            const double papilla = std::max(tooth.zenith, teeth[index - 1].zenith) + 0.18 * teeth[2].length;
            points.push_back({{tooth.left, papilla}});
        }
        // Each margin's highest point sits 0.08 of the width towards the distal side, which is -x
        // on the left teeth and +x on the mirrored ones.
        const double distalShift = (tooth.mirrored ? 0.08 : -0.08) * tooth.width;
        points.push_back({{tooth.left + tooth.width / 2 + distalShift, tooth.zenith}});
    }
    points.push_back({{last.left + last.width + 8, last.zenith + 9}});
    return SmoothOutline(points);
}

// The lips around the smile, and the opening between them.
struct Lips {
    QPainterPath outer;
    QPainterPath opening;
};

// In the teeth's frame, before the close-up: the mouth's corners lie beyond the picture's sides.
Lips LipsAround(double lowestEdge)
{
    // Both paths share these corner points, so the lips and the opening meet there, and the
    // mouth's corners stay pointed.
    const OutlinePoint leftCorner{{-12, GumLine + 16}, true};
    const OutlinePoint rightCorner{{PictureCanvas::Width + 12, GumLine + 16}, true};
    // The opening's top lies 4 to 8 above the gum line, showing a strip of gum, and its bottom
    // lies 8 to 12 below the centrals' edges.
    const std::vector<OutlinePoint> opening = {leftCorner,
                                               {{10, GumLine - 4}},
                                               {{Midline, GumLine - 8}},
                                               {{PictureCanvas::Width - 10, GumLine - 4}},
                                               rightCorner,
                                               {{PictureCanvas::Width - 14, lowestEdge + 8}},
                                               {{Midline, lowestEdge + 12}},
                                               {{14, lowestEdge + 8}}};
    // The upper lip peaks 17 above the gum line at 13 to either side of the midline and dips to 14
    // above at the midline. The lower lip reaches 19 to 23 below the edges.
    const std::vector<OutlinePoint> outer = {leftCorner,
                                             {{8, GumLine - 12}},
                                             {{Midline - 13, GumLine - 17}},
                                             {{Midline, GumLine - 14}},
                                             {{Midline + 13, GumLine - 17}},
                                             {{PictureCanvas::Width - 8, GumLine - 12}},
                                             rightCorner,
                                             {{PictureCanvas::Width - 14, lowestEdge + 19}},
                                             {{Midline, lowestEdge + 23}},
                                             {{14, lowestEdge + 19}}};
    return {SmoothOutline(outer), SmoothOutline(opening)};
}

void PaintLips(QPainter &painter, const Lips &lips)
{
    QLinearGradient rose(0, GumLine - 22, 0, GumLine + 70);
    rose.setColorAt(0, QColor(0xC8, 0x74, 0x78));
    rose.setColorAt(0.5, QColor(0xB0, 0x5A, 0x61));
    rose.setColorAt(1, QColor(0xC9, 0x78, 0x7C));
    painter.setPen(QPen(QColor(0x8E, 0x45, 0x4B), 0.8));
    painter.setBrush(rose);
    // Only the ring between the outer outline and the opening is filled, so the teeth stay visible
    // through the opening.
    painter.drawPath(lips.outer.subtracted(lips.opening));
}

} // namespace

// Built once, on the first call. Positions matter, since the photo tool names each picture
// TeethDescription/<index + 1>.jpg.
const std::vector<SmileStyle> &SmileStyles()
{
    // name, widths (central, lateral, canine), central length, steps (lateral, canine), taper, widest at,
    // corner radius, edge curve, mamelons, cusp, irregularity, enamel
    static const std::vector<SmileStyle> styles = {
        {"Aggressive", 23, 18, 15, 30, 1, 0, 0.08, 0.75, 0.02, 0, 0, 6, 0, 0xF2EBDC},
        {"Functional", 23, 18, 15, 28, 1.5, 0.5, 0.22, 0.6, 0.12, 0, 0, 3.5, 0, 0xF1E9D6},
        {"Oval", 22, 16.5, 14, 31, 3, 2, 0.36, 0.5, 0.45, 0.08, 0, 3.5, 0, 0xF5EFE2},
        {"Dominant", 27, 15, 13, 35, 5, 3, 0.18, 0.7, 0.12, 0.02, 0, 5, 0, 0xF3EDDF},
        {"Hollywood", 23, 18.5, 15.5, 35, 0.5, 0.5, 0.14, 0.7, 0.1, 0.01, 0, 2.5, 0, 0xFFFFFF},
        {"Softened", 23, 17, 14, 30, 3, 1.5, 0.16, 0.6, 0.35, 0.05, 0, 3, 0, 0xF4EEDF},
        {"Enhanced", 24, 17.5, 14.5, 33, 3, 2.5, 0.2, 0.7, 0.18, 0.04, 0, 4.5, 0, 0xF9F6EE},
        {"Mature", 23.5, 18, 15, 25, 0.5, 0, 0.2, 0.7, 0.05, 0, 0, 1.5, 0, 0xE6D6B4},
        {"Vigarous", 24, 17.5, 15.5, 31, 2, 0, 0.25, 0.8, 0.06, 0.01, 0, 7, 0, 0xF0E8D5},
        {"Focused", 24, 15.5, 14, 32, 5.5, 3, 0.38, 0.85, 0.1, 0.03, 0, 5, 0, 0xF4EEDF},
        {"Natural", 23, 17, 14.5, 30, 2.5, 1.5, 0.22, 0.65, 0.2, 0.03, 0, 4.5, 1.3, 0xEDE2C8},
        {"Youthful", 23, 17, 14, 34, 4, 3, 0.2, 0.65, 0.25, 0.02, 1.4, 5, 0, 0xFAF8F1},
    };
    return styles;
}

QImage DrawSmile(const SmileStyle &style)
{
    const std::array<FrontTooth, 6> teeth = LayOut(style);
    const Lips lips = LipsAround(GumLine + style.centralLength);

    QImage picture = PictureCanvas::Blank();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Translating, scaling and translating back zooms about (Midline, GumLine), which keeps its
    // place.
    painter.translate(Midline, GumLine);
    painter.scale(Zoom, Zoom);
    painter.translate(-Midline, -GumLine);

    QLinearGradient mouth(0, GumLine - 10, 0, GumLine + 50);
    mouth.setColorAt(0, QColor(0x5A, 0x2B, 0x32));
    mouth.setColorAt(1, QColor(0x2E, 0x16, 0x1A));
    painter.setPen(Qt::NoPen);
    painter.setBrush(mouth);
    // The dark mouth fills the opening first, so it shows between and beside the teeth.
    painter.drawPath(lips.opening);

    painter.save();
    // Teeth and gum are clipped to the opening; the gum is painted after the teeth so it covers
    // their tops, and restoring lifts the clip before the lips.
    painter.setClipPath(lips.opening);
    for (const FrontTooth &tooth : teeth)
        PaintTooth(painter, style, tooth);
    QLinearGradient gum(0, GumLine - 20, 0, GumLine + 10);
    gum.setColorAt(0, QColor(0xE2, 0x86, 0x8E));
    gum.setColorAt(1, QColor(0xF0, 0xA4, 0xAA));
    painter.setPen(QPen(QColor(0xC4, 0x6A, 0x74), 0.7));
    painter.setBrush(gum);
    painter.drawPath(Gum(teeth));
    painter.restore();

    PaintLips(painter, lips);
    // The name is printed in plain picture coordinates, below the mouth, from y 124 to 148.
    painter.resetTransform();
    PictureCanvas::Print(painter, QRectF(0, 124, PictureCanvas::Width, 24), 13, true, Qt::AlignCenter, style.name);
    return picture;
}
