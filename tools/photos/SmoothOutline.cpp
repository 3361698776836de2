#include "tools/photos/SmoothOutline.h"

#include <QLineF>

namespace {

// The direction of the curve at a point, as a unit vector along the line from its neighbours;
// none at a corner.
QPointF DirectionAt(const std::vector<OutlinePoint> &points, std::size_t index)
{
    const std::size_t count = points.size();
    if (points[index].corner)
        return {};
    const QPointF along = points[(index + 1) % count].at - points[(index + count - 1) % count].at;
    const double length = QLineF({0, 0}, along).length();
    return length > 0 ? along / length : QPointF();
}

} // namespace

// Each segment's control points lie a third of the segment's own length along the directions at
// its ends, so that closely spaced points beside distant ones do not make the curve overshoot.
QPainterPath SmoothOutline(const std::vector<OutlinePoint> &points)
{
    QPainterPath path;
    if (points.size() < 3)
        return path;
    path.moveTo(points.front().at);
    for (std::size_t index = 0; index < points.size(); ++index) {
        const std::size_t next = (index + 1) % points.size();
        const double reach = QLineF(points[index].at, points[next].at).length() / 3;
        path.cubicTo(points[index].at + DirectionAt(points, index) * reach,
                     points[next].at - DirectionAt(points, next) * reach, points[next].at);
    }
    path.closeSubpath();
    return path;
}
