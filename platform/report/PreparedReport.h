#pragma once

#include "platform/report/ReportTemplate.h"

#include <QImage>
#include <QLineF>
#include <QSizeF>
#include <QVariant>

#include <variant>
#include <vector>

// A report laid out into pages of positioned drawing items, ready to paint or export.
// Positions are millimetres from the page's top-left corner, already mirrored for
// right-to-left bands.

struct TextItem {
    QRectF rect;
    QString text;
    ReportFont font;
    QColor color = Qt::black;
    QColor background;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop; // absolute: left is left on the page
    bool wordWrap = true;
    bool rightToLeft = false;
    FrameLines frame;
    // When the text shows one number alone: that number (qlonglong, double or Money) and the
    // pattern it was formatted with, so that a spreadsheet gets a number.
    QVariant number;
    QString numberFormat;
};

struct LineItem {
    QLineF line;
    QColor color = Qt::black;
    double width = 0.2;
};

struct RectItem {
    QRectF rect;
    QColor color = Qt::black;
    QColor fill;
    double width = 0.2;
};

struct ImageItem {
    QRectF rect;
    QImage image;
    bool keepAspect = true;
};

// A human-readable line under or beside the bars: centred, left- or right-aligned on its
// anchor, whose y is the text's baseline.
struct BarcodeText {
    QPointF anchor;
    Qt::Alignment alignment = Qt::AlignHCenter;
    double size = 3; // the font's height in millimetres
    QString text;
};

struct BarcodeItem {
    QRectF rect; // the object's bounds
    QColor color = Qt::black;
    std::vector<QRectF> bars;
    std::vector<BarcodeText> texts;
};

using PageItem = std::variant<TextItem, LineItem, RectItem, ImageItem, BarcodeItem>;

struct PreparedPage {
    QSizeF size; // millimetres
    std::vector<PageItem> items;
};

struct PreparedReport {
    QString title;
    bool rightToLeft = false;
    std::vector<PreparedPage> pages;
};
