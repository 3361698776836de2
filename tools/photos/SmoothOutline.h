#pragma once

#include <QPainterPath>
#include <QPointF>

#include <vector>

// One point of a drawn outline. A corner keeps its sharp angle; every other point is passed
// through smoothly.
struct OutlinePoint {
    QPointF at;
    bool corner = false;
};

// A closed path of cubic Bézier segments through the points in their order, smooth at every point
// but the corners, so that a few points describe a rounded shape.
QPainterPath SmoothOutline(const std::vector<OutlinePoint> &points);
