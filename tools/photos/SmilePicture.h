#pragma once

#include <QImage>
#include <QRgb>
#include <QString>

#include <vector>

// A smile style: the form of the six upper front teeth, in pixels of the picture.
struct SmileStyle {
    QString name;
    double centralWidth;
    double lateralWidth;
    double canineWidth; // as seen from the front, turned away with the arch
    double centralLength;
    double lateralStep;  // how much shorter the laterals' edges reach than the centrals'
    double canineStep;   // the same for the canine tips
    double taper;        // narrowing towards the gum, a fraction of the width
    double widestAt;     // where the tooth is widest, a fraction of its length from the gum
    double cornerRadius; // rounding of the incisal corners, a fraction of the width
    double edgeCurve;    // how far the incisal edge bulges at its middle, a fraction of the width
    double mamelons;     // depth of the three lobes of the incisal edge
    double cuspHeight;   // the canine's cusp above its shoulders
    double irregularity; // 0 for an even row, up to 1 for a natural unevenness
    QRgb enamel;
};

// The twelve dental statuses of a new database, in their order (Dental_StatusId 1 to 12).
const std::vector<SmileStyle> &SmileStyles();

// The front view of a smile in the style, its name printed under it.
QImage DrawSmile(const SmileStyle &style);
