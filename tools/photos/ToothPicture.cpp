#include "tools/photos/ToothPicture.h"

#include "tools/photos/PictureCanvas.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

// Each tooth is drawn as large as the picture holds, up to a scale at which the small teeth do not
// look swollen.
constexpr double LargestScale = 6.4; // pixels per millimetre
constexpr double MarginAcross = 14;
constexpr double MarginAlong = 10;

// The parts of a tooth in its own frame (millimetres, see ToothForm).
struct ToothOutline {
    QPainterPath body; // crown and visible roots
    QPainterPath crown;
    QPainterPath cervicalLine;
    QPainterPath hiddenRoot;
    QPainterPath grooves;
};

class ToothOutliner
{
public:
    explicit ToothOutliner(const ToothForm &form) : m_form(form), m_rootBase(form.crownHeight + form.trunk) {}

    ToothOutline outline() const
    {
        ToothOutline parts;
        parts.body = SmoothOutline(bodyPoints());
        parts.crown = parts.body.intersected(crownSide());
        parts.cervicalLine = cervicalLine();
        if (m_form.hiddenRoot)
            parts.hiddenRoot = SmoothOutline(hiddenRootPoints(*m_form.hiddenRoot));
        parts.grooves = grooves();
        return parts;
    }

private:
    // Depth of the cervical line: deepest at the centre, higher towards the sides.
    double cervicalAt(double x) const
    {
        const double across = std::clamp(x / (m_form.cervicalWidth / 2), -1.0, 1.0);
        return m_form.crownHeight - m_form.cervicalDip * across * across;
    }

    // A point of a root's side (+1 mesial, -1 distal) at the fraction t of the way to its apex; the
    // root narrows and bends most near the apex.
    QPointF rootSide(const RootForm &root, double t, double side) const
    {
        const double centre = root.baseX + (root.apexX - root.baseX) * std::pow(t, 1.6);
        const double halfWidth = root.baseHalfWidth * (1 - 0.75 * std::pow(t, 1.6));
        return {centre + side * halfWidth, m_rootBase + t * (apexDepth(root) - m_rootBase)};
    }

    double apexDepth(const RootForm &root) const { return m_form.crownHeight + root.length; }

    // Down one side of a root to its apex and up the other.
    void addRoot(std::vector<OutlinePoint> &points, const RootForm &root, bool fromBase, bool toBase) const
    {
        static constexpr double steps[] = {0.35, 0.7, 0.92};
        if (fromBase)
            points.push_back({rootSide(root, 0, 1)});
        for (double t : steps)
            points.push_back({rootSide(root, t, 1)});
        points.push_back({{root.apexX, apexDepth(root)}});
        for (auto t = std::rbegin(steps); t != std::rend(steps); ++t)
            points.push_back({rootSide(root, *t, -1)});
        if (toBase)
            points.push_back({rootSide(root, 0, -1)});
    }

    // Around the tooth: the mesial side down, the roots from mesial to distal with the furcations
    // between them, the distal side up and the occlusal outline back.
    std::vector<OutlinePoint> bodyPoints() const
    {
        const double halfCrown = m_form.crownWidth / 2;
        const double halfCervix = m_form.cervicalWidth / 2;
        const bool hasTrunk = m_form.trunk > 0;
        std::vector<OutlinePoint> points;
        points.push_back({{halfCrown, m_form.mesialContact}});
        points.push_back({{halfCervix, cervicalAt(halfCervix)}});
        const std::vector<RootForm> &roots = m_form.roots;
        for (std::size_t index = 0; index < roots.size(); ++index) {
            const bool first = index == 0;
            const bool last = index + 1 == roots.size();
            addRoot(points, roots[index], first && hasTrunk, last && hasTrunk);
            if (!last) {
                const double between = (rootSide(roots[index], 0, -1).x() + rootSide(roots[index + 1], 0, 1).x()) / 2;
                points.push_back({{between, m_rootBase}});
            }
        }
        points.push_back({{-halfCervix, cervicalAt(-halfCervix)}});
        points.push_back({{-halfCrown, m_form.distalContact}});
        points.insert(points.end(), m_form.occlusal.rbegin(), m_form.occlusal.rend());
        return points;
    }

    std::vector<OutlinePoint> hiddenRootPoints(const RootForm &root) const
    {
        std::vector<OutlinePoint> points;
        points.push_back({{root.baseX, m_rootBase - 3}});
        addRoot(points, root, true, true);
        return points;
    }

    // Everything on the crown's side of the cervical line, wider than any tooth.
    QPainterPath crownSide() const
    {
        constexpr double far = 100;
        const double halfCervix = m_form.cervicalWidth / 2;
        QPolygonF region;
        region << QPointF(-far, -far) << QPointF(far, -far) << QPointF(far, cervicalAt(halfCervix));
        for (double x : cervicalSamples())
            region << QPointF(x, cervicalAt(x));
        region << QPointF(-far, cervicalAt(-halfCervix));
        QPainterPath path;
        path.addPolygon(region);
        path.closeSubpath();
        return path;
    }

    QPainterPath cervicalLine() const
    {
        QPainterPath line;
        const std::vector<double> samples = cervicalSamples();
        line.moveTo(samples.front(), cervicalAt(samples.front()));
        for (double x : samples)
            line.lineTo(x, cervicalAt(x));
        return line;
    }

    // From the mesial side to the distal, reaching a little past the outline.
    std::vector<double> cervicalSamples() const
    {
        constexpr int count = 24;
        const double reach = m_form.cervicalWidth / 2 + 0.5;
        std::vector<double> samples;
        for (int index = 0; index <= count; ++index)
            samples.push_back(reach - 2 * reach * index / count);
        return samples;
    }

    // A developmental groove runs from each notch between two cusps towards the cervical line.
    QPainterPath grooves() const
    {
        QPainterPath path;
        const std::vector<OutlinePoint> &occlusal = m_form.occlusal;
        for (std::size_t index = 1; index + 1 < occlusal.size(); ++index) {
            const QPointF notch = occlusal[index].at;
            if (!occlusal[index].corner || notch.y() < occlusal[index - 1].at.y()
                || notch.y() < occlusal[index + 1].at.y())
                continue;
            const double end = notch.y() + 0.45 * (m_form.crownHeight - notch.y());
            path.moveTo(notch);
            path.quadTo(notch.x() - 0.15, (notch.y() + end) / 2, notch.x() + 0.1, end);
        }
        return path;
    }

    const ToothForm &m_form;
    double m_rootBase;
};

QPen OutlinePen(const QColor &colour, double width)
{
    QPen pen(colour, width);
    pen.setCosmetic(true);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// Shading across the tooth: darker at the sides, so that it reads as rounded.
QLinearGradient Across(double halfWidth, const QColor &side, const QColor &middle)
{
    QLinearGradient gradient(-halfWidth, 0, halfWidth, 0);
    gradient.setColorAt(0, side);
    gradient.setColorAt(0.45, middle);
    gradient.setColorAt(0.6, middle);
    gradient.setColorAt(1, side.darker(104));
    return gradient;
}

void PaintRoots(QPainter &painter, const ToothForm &form, const ToothOutline &outline)
{
    const double halfCervix = form.cervicalWidth / 2;
    if (!outline.hiddenRoot.isEmpty()) {
        painter.setPen(OutlinePen(QColor(0x9A, 0x88, 0x6C), 1.0));
        painter.setBrush(Across(halfCervix, QColor(0xBF, 0xA9, 0x7F), QColor(0xD8, 0xC6, 0xA0)));
        painter.drawPath(outline.hiddenRoot);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Across(halfCervix, QColor(0xD3, 0xBD, 0x90), QColor(0xF0, 0xE4, 0xC8)));
    painter.drawPath(outline.body);
}

void PaintCrown(QPainter &painter, ToothNumber tooth, const ToothForm &form, const ToothOutline &outline)
{
    const double halfCrown = form.crownWidth / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Across(halfCrown, QColor(0xDA, 0xD4, 0xC6), QColor(0xFF, 0xFF, 0xFB)));
    painter.drawPath(outline.crown);

    // Anterior teeth are translucent at the incisal edge, every crown a little warmer at the neck.
    QLinearGradient tone(0, 0, 0, form.crownHeight);
    tone.setColorAt(0, tooth.position <= 3 ? QColor(140, 165, 195, 80) : QColor(255, 255, 255, 0));
    tone.setColorAt(0.35, QColor(255, 255, 255, 0));
    tone.setColorAt(0.75, QColor(255, 255, 255, 0));
    tone.setColorAt(1, QColor(200, 172, 120, 90));
    painter.setBrush(tone);
    painter.drawPath(outline.crown);

    QRadialGradient shine(QPointF(0.12 * form.crownWidth, 0.45 * form.crownHeight), 0.3 * form.crownWidth);
    shine.setColorAt(0, QColor(255, 255, 255, 170));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setBrush(shine);
    painter.drawPath(outline.crown);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(OutlinePen(QColor(140, 118, 92, 150), 1.0));
    painter.drawPath(outline.grooves);
}

// Maps the tooth's frame into the picture: centred, roots up for the upper teeth, mesial side
// towards the midline.
QTransform Placement(ToothNumber tooth, const ToothOutline &outline)
{
    const QRectF extent = outline.body.boundingRect().united(outline.hiddenRoot.boundingRect());
    const double halfWidth = std::max(-extent.left(), extent.right());
    const double scale = std::min({LargestScale, (PictureCanvas::Width - 2 * MarginAcross) / (2 * halfWidth),
                                   (PictureCanvas::Height - 2 * MarginAlong) / extent.height()});
    QTransform placement;
    placement.translate(PictureCanvas::Width / 2.0, PictureCanvas::Height / 2.0);
    placement.scale(tooth.mesialToTheRight() ? scale : -scale, tooth.upper() ? -scale : scale);
    placement.translate(0, -extent.center().y());
    return placement;
}

} // namespace

QImage DrawTooth(ToothNumber tooth)
{
    const ToothForm &form = FormOf(tooth);
    const ToothOutline outline = ToothOutliner(form).outline();
    const QTransform placement = Placement(tooth, outline);

    QImage picture = PictureCanvas::Blank();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setTransform(placement * QTransform::fromTranslate(1.5, 2.0));
    painter.fillPath(outline.body, QColor(60, 50, 40, 30));

    painter.setTransform(placement);
    PaintRoots(painter, form, outline);
    PaintCrown(painter, tooth, form, outline);

    painter.save();
    painter.setClipPath(outline.body);
    painter.setPen(OutlinePen(QColor(150, 128, 96, 200), 1.0));
    painter.drawPath(outline.cervicalLine);
    painter.restore();

    painter.setBrush(Qt::NoBrush);
    painter.setPen(OutlinePen(QColor(0x55, 0x48, 0x3C), 1.4));
    painter.drawPath(outline.body);

    painter.resetTransform();
    PictureCanvas::Print(painter, QRectF(5, 3, 40, 14), 11, false, Qt::AlignLeft | Qt::AlignTop,
                         QString::number(tooth.fdi()));
    return picture;
}
