#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportTemplate.h"

#include <QPointF>
#include <QRectF>

#include <vector>

// The body of an object or one of the eight handles around it, named by where it sits on the
// page (Left is the left edge as printed, whichever way the band is written).
enum class ObjectHandle { None, Body, TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };

// A one-page template's objects placed on the page where they print, moved and resized in
// whole millimetres and written back into the design.
//
// Every band is placed once, as on the first page: the report title at the top margin, the
// page header, each master band with its group bands, the summary, and the page footer on the
// bottom margin. A right-to-left band shows its objects mirrored as the layout prints them;
// moves are taken in page directions and written back in the band's own coordinates.
//
// An edited object keeps to the paper and ends with whole-millimetre bounds. Objects that are
// not edited keep their bounds exactly as they were.
class TemplatePageModel
{
public:
    // Throws AppError for a design that cannot be laid out.
    explicit TemplatePageModel(ReportTemplate design);

    const ReportTemplate &design() const { return m_design; }
    bool isModified() const { return m_design != m_original; }
    QSizeF pageSize() const { return {m_design.page.width, m_design.page.height}; }

    int objectCount() const { return int(m_places.size()); }
    const ReportObject &object(int index) const;
    const ReportBand &band(int index) const;
    // Where the object prints, in millimetres from the page's top-left corner.
    QRectF pageRect(int index) const;
    // The bands' areas on the page, in the order they are placed.
    std::vector<QRectF> bandRects() const;

    // -1 selects nothing.
    int selected() const { return m_selected; }
    void select(int index);

    // The topmost object within tolerance (millimetres) of the point; -1 when none.
    int objectAt(const QPointF &point, double tolerance) const;
    // The handle or body of the selected object within tolerance of the point.
    ObjectHandle handleAt(const QPointF &point, double tolerance) const;
    static QPointF handlePoint(const QRectF &rect, ObjectHandle handle);
    static const std::vector<ObjectHandle> &handles();

    // A mouse press: on the selected object's handle or body it takes that one, otherwise it
    // selects the topmost object under the point (or nothing) and takes its body.
    ObjectHandle press(const QPointF &point, double tolerance);
    // Moves or resizes the pressed object by the way the point went since the press.
    void dragTo(const QPointF &point);
    void release() { m_drag.handle = ObjectHandle::None; }
    bool isDragging() const { return m_drag.handle != ObjectHandle::None; }

    // The arrow keys, in whole millimetres in page directions: move, or resize from the
    // bottom-right corner as printed.
    void moveSelectedBy(int dx, int dy);
    void resizeSelectedBy(int dx, int dy);

private:
    struct Place {
        size_t band;
        size_t object;
        double bandTop; // on the page
    };
    struct Drag {
        ObjectHandle handle = ObjectHandle::None;
        QPointF start;
        QRectF bounds; // the design's bounds at the press
    };

    ReportObject &objectAt(int index);
    bool rightToLeft(const Place &place) const;
    // The margin on the side that the band's left coordinate counts from.
    double nearMargin(const Place &place) const;
    // The design bounds after moving the handle by delta (page millimetres) from bounds.
    QRectF changed(int index, const QRectF &bounds, ObjectHandle handle, const QPointF &delta) const;

    ReportTemplate m_design;
    ReportTemplate m_original;
    std::vector<Place> m_places; // in painting order
    std::vector<std::pair<size_t, double>> m_bandTops;
    int m_selected = -1;
    Drag m_drag;
};

// The object as the report prints it, on its own page, with sample values: every text shows
// its values as written in brackets, a barcode the digits of a sample number. Nothing when
// the object cannot be drawn (a picture that cannot be read, data the barcode cannot carry).
PreparedPage SampleObjectPage(const TemplatePageModel &model, int index, const QString &templateFolder);
