/*
 * Lays a one-page template's objects onto the page and edits their bounds. The constructor places
 * each band once at its first-page top and lists every object with its band's top. An index into
 * that list names an object for every other method. pageRect maps design bounds to page
 * millimetres, mirroring right-to-left bands, and changed maps page-direction moves back into band
 * coordinates, rounded and clamped to the paper. press records the handle and the bounds at the
 * press, and dragTo always recomputes from those, so rounding never builds up during a drag;
 * release or select ends it.
 */
#include "platform/report/TemplatePageModel.h"

#include "platform/core/Errors.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportText.h"

#include <algorithm>
#include <cmath>

namespace {

// Slack for rounding: it keeps a limit that is whole, up to floating-point error, from losing a
// millimetre when it is floored or ceiled.
constexpr double Epsilon = 1e-6;
// What a sample barcode carries in place of its values: digits, which every kind can encode.
const QString SampleBarcodeValue = QStringLiteral("12345678");

// The bands as they stand on the first page, with their tops.
std::vector<std::pair<size_t, double>> FirstPageBandTops(const ReportTemplate &design)
{
    // PlanBands returns pointers into design.bands, and the subtraction below turns each back into
    // its index, so the plan must come from this same design.
    const BandPlan plan = PlanBands(design);
    std::vector<std::pair<size_t, double>> tops;
    // Bands stack downward from the top margin with no gaps, each starting where the one before it
    // ended.
    double y = design.page.topMargin;
    const auto place = [&](const ReportBand *band) {
        if (!band)
            return;
        tops.emplace_back(size_t(band - design.bands.data()), y);
        y += band->height;
    };
    place(plan.reportTitle);
    place(plan.pageHeader);
    for (const MasterPlan &master : plan.masters) {
        for (const ReportBand *header : master.groupHeaders)
            place(header);
        place(master.master);
        // The footers are taken from the end of the list to its start.
        std::for_each(master.groupFooters.rbegin(), master.groupFooters.rend(), place);
    }
    place(plan.summary);
    if (plan.pageFooter) {
        // The page footer is pinned above the bottom margin rather than stacked. With a 297 mm
        // page, a 10 mm bottom margin and an 8 mm footer, it starts at 279.
        y = design.page.height - design.page.bottomMargin - plan.pageFooter->height;
        place(plan.pageFooter);
    }
    return tops;
}

bool MovesLeftEdge(ObjectHandle handle)
{
    return handle == ObjectHandle::TopLeft || handle == ObjectHandle::Left || handle == ObjectHandle::BottomLeft;
}

bool MovesRightEdge(ObjectHandle handle)
{
    return handle == ObjectHandle::TopRight || handle == ObjectHandle::Right || handle == ObjectHandle::BottomRight;
}

bool MovesTopEdge(ObjectHandle handle)
{
    return handle == ObjectHandle::TopLeft || handle == ObjectHandle::Top || handle == ObjectHandle::TopRight;
}

bool MovesBottomEdge(ObjectHandle handle)
{
    return handle == ObjectHandle::BottomLeft || handle == ObjectHandle::Bottom || handle == ObjectHandle::BottomRight;
}

// The start of a span of that size, kept between the limits as far as it fits.
double KeptWithin(double start, double size, double lowest, double highest)
{
    // When the span is wider than the limits, the lowest limit wins and the span runs past the
    // highest.
    return std::max(lowest, std::min(start, highest - size));
}

// A literal that prints as it is.
QString Escaped(const QString &literal)
{
    // Doubling '[' makes the parser read a plain bracket instead of the start of a value; ']' is
    // left as it is.
    return QString(literal).replace(u'[', QStringLiteral("[["));
}

// What a value's brackets hold.
QString ValueSource(const TextPiece &piece)
{
    // Each value kind is spelled as the bracket source it stands for. SampleText never passes a
    // Literal here.
    const QString field = QStringLiteral("%1.\"%2\"").arg(piece.dataSet, piece.field);
    switch (piece.kind) {
    case TextPieceKind::Literal:
        return piece.text;
    case TextPieceKind::Variable:
        return piece.text;
    case TextPieceKind::Field:
        return field;
    case TextPieceKind::Sum:
        return QStringLiteral("SUM(%1)").arg(field);
    case TextPieceKind::Count:
        return QStringLiteral("COUNT(%1)").arg(piece.dataSet);
    case TextPieceKind::PageNumber:
        return QStringLiteral("PAGE#");
    case TextPieceKind::TotalPages:
        return QStringLiteral("TOTALPAGES");
    case TextPieceKind::LineNumber:
        return QStringLiteral("LINE#");
    case TextPieceKind::Date:
        return QStringLiteral("DATE");
    case TextPieceKind::Time:
        return QStringLiteral("TIME");
    }
    return {};
}

// A text that prints its values as written, in their brackets. Left-to-right marks keep a
// value's brackets and underscores in their places inside a right-to-left text.
QString SampleText(const QString &text)
{
    // Example: a Field piece with data set Orders and field Amount becomes [[Orders."Amount"]
    // between left-to-right marks, and the doubled bracket prints as one, so the text shows
    // [Orders."Amount"].
    QString sample;
    for (const TextPiece &piece : ParseReportText(text))
        sample += piece.kind == TextPieceKind::Literal
                      ? Escaped(piece.text)
                      : QStringLiteral("\u200E[[%1]\u200E").arg(Escaped(ValueSource(piece)));
    return sample;
}

QString SampleBarcodeData(const QString &data)
{
    // Every value, whatever its kind, becomes the same eight digits, while literal parts stay.
    QString sample;
    for (const TextPiece &piece : ParseReportText(data))
        sample += piece.kind == TextPieceKind::Literal ? Escaped(piece.text) : SampleBarcodeValue;
    return sample;
}

// One overload per content kind for std::visit; lines and rectangles hold no values and stay as
// they are.
struct SampleContent {
    void operator()(TextObject &text) const { text.text = SampleText(text.text); }
    void operator()(BarcodeObject &barcode) const { barcode.data = SampleBarcodeData(barcode.data); }
    void operator()(PictureObject &picture) const { picture.source.clear(); }
    void operator()(LineObject &) const {}
    void operator()(RectObject &) const {}
};

} // namespace

// m_bandTops is computed from m_design, which is declared and so built before it, and m_original
// is the copy that isModified compares against. Only objects of bands the plan places get an
// index: in band order, then in each band's own order, which is the painting order.
TemplatePageModel::TemplatePageModel(ReportTemplate design)
    : m_design(std::move(design)), m_original(m_design), m_bandTops(FirstPageBandTops(m_design))
{
    for (const auto &[band, top] : m_bandTops)
        for (size_t object = 0; object < m_design.bands[band].objects.size(); ++object)
            m_places.push_back({band, object, top});
}

const ReportObject &TemplatePageModel::object(int index) const
{
    // at() throws std::out_of_range for an index outside the list, including -1.
    const Place &place = m_places.at(size_t(index));
    return m_design.bands[place.band].objects[place.object];
}

ReportObject &TemplatePageModel::objectAt(int index)
{
    const Place &place = m_places.at(size_t(index));
    return m_design.bands[place.band].objects[place.object];
}

const ReportBand &TemplatePageModel::band(int index) const
{
    return m_design.bands[m_places.at(size_t(index)).band];
}

bool TemplatePageModel::rightToLeft(const Place &place) const
{
    return m_design.bandRightToLeft(m_design.bands[place.band]);
}

double TemplatePageModel::nearMargin(const Place &place) const
{
    return rightToLeft(place) ? m_design.page.rightMargin : m_design.page.leftMargin;
}

QRectF TemplatePageModel::pageRect(int index) const
{
    const Place &place = m_places.at(size_t(index));
    const PageSettings &page = m_design.page;
    const QRectF bounds = object(index).bounds;
    // A right-to-left band counts its left from the right edge of the printable area. Example:
    // left margin 10, printable width 190, bounds left 20 and width 30 (right 50): the object
    // prints from 10 + 190 − 50 = 150 mm.
    const double left =
        rightToLeft(place) ? page.leftMargin + page.printableWidth() - bounds.right() : page.leftMargin + bounds.left();
    return QRectF(left, place.bandTop + bounds.top(), bounds.width(), bounds.height());
}

std::vector<QRectF> TemplatePageModel::bandRects() const
{
    std::vector<QRectF> rects;
    for (const auto &[band, top] : m_bandTops)
        rects.emplace_back(m_design.page.leftMargin, top, m_design.page.printableWidth(), m_design.bands[band].height);
    return rects;
}

void TemplatePageModel::select(int index)
{
    // Any index outside the list, such as -1, selects nothing, and selecting always ends a drag.
    m_selected = index >= 0 && index < objectCount() ? index : -1;
    release();
}

int TemplatePageModel::objectAt(const QPointF &point, double tolerance) const
{
    // The search runs from the last placed object back, so the one painted on top wins where
    // objects overlap.
    for (int index = objectCount() - 1; index >= 0; --index)
        if (pageRect(index).adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(point))
            return index;
    return -1;
}

const std::vector<ObjectHandle> &TemplatePageModel::handles()
{
    // The handles run clockwise from the top-left corner. handleAt returns the first one in this
    // order that matches, so for a line of height 0, where TopLeft, Left and BottomLeft share a
    // point, TopLeft is taken.
    static const std::vector<ObjectHandle> all{ObjectHandle::TopLeft,     ObjectHandle::Top,
                                               ObjectHandle::TopRight,    ObjectHandle::Right,
                                               ObjectHandle::BottomRight, ObjectHandle::Bottom,
                                               ObjectHandle::BottomLeft,  ObjectHandle::Left};
    return all;
}

QPointF TemplatePageModel::handlePoint(const QRectF &rect, ObjectHandle handle)
{
    // Body and None fall to the centre on both axes.
    const double x = MovesLeftEdge(handle) ? rect.left() : MovesRightEdge(handle) ? rect.right() : rect.center().x();
    const double y = MovesTopEdge(handle) ? rect.top() : MovesBottomEdge(handle) ? rect.bottom() : rect.center().y();
    return {x, y};
}

ObjectHandle TemplatePageModel::handleAt(const QPointF &point, double tolerance) const
{
    if (m_selected < 0)
        return ObjectHandle::None;
    const QRectF rect = pageRect(m_selected);
    for (ObjectHandle handle : handles()) {
        const QPointF offset = point - handlePoint(rect, handle);
        if (std::abs(offset.x()) <= tolerance && std::abs(offset.y()) <= tolerance)
            return handle;
    }
    // A point within tolerance of the rectangle but on no handle takes the body.
    return rect.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(point) ? ObjectHandle::Body
                                                                                       : ObjectHandle::None;
}

ObjectHandle TemplatePageModel::press(const QPointF &point, double tolerance)
{
    // The selected object's handles and body are tried first, so a handle still works where
    // another object lies on top of it.
    ObjectHandle handle = handleAt(point, tolerance);
    if (handle == ObjectHandle::None) {
        select(objectAt(point, tolerance));
        // A press on empty paper clears the selection and returns None, which starts no drag.
        handle = m_selected >= 0 ? ObjectHandle::Body : ObjectHandle::None;
    }
    if (handle != ObjectHandle::None)
        m_drag = {handle, point, object(m_selected).bounds};
    return handle;
}

void TemplatePageModel::dragTo(const QPointF &point)
{
    // The delta runs from the press and is applied to the bounds saved at the press. Moving the
    // pointer back to where it was pressed therefore gives back the exact original bounds.
    if (isDragging() && m_selected >= 0)
        objectAt(m_selected).bounds = changed(m_selected, m_drag.bounds, m_drag.handle, point - m_drag.start);
}

void TemplatePageModel::moveSelectedBy(int dx, int dy)
{
    if (m_selected >= 0)
        objectAt(m_selected).bounds =
            changed(m_selected, object(m_selected).bounds, ObjectHandle::Body, QPointF(dx, dy));
}

void TemplatePageModel::resizeSelectedBy(int dx, int dy)
{
    if (m_selected >= 0)
        objectAt(m_selected).bounds =
            changed(m_selected, object(m_selected).bounds, ObjectHandle::BottomRight, QPointF(dx, dy));
}

QRectF TemplatePageModel::changed(int index, const QRectF &bounds, ObjectHandle handle, const QPointF &delta) const
{
    const Place &place = m_places.at(size_t(index));
    const bool mirrored = rightToLeft(place);
    // A right-to-left band counts its left from the page's right: a move to the right on the
    // page is a move to the left in the band.
    const double dx = std::round(mirrored ? -delta.x() : delta.x());
    const double dy = std::round(delta.y());
    // When there is no whole-millimetre movement the bounds are returned unrounded, so a click
    // without a drag changes nothing. For example, a 0.4 mm drag rounds to 0.
    if (dx == 0 && dy == 0)
        return bounds;

    // A line may have width or height 0, as a horizontal or vertical line does. Every other object
    // keeps at least 1 mm each way.
    const double minimum = std::holds_alternative<LineObject>(object(index).content) ? 0 : 1;
    // The object snaps to whole millimetres as soon as it is edited: a left of 12.6 with a width
    // of 30.3 becomes 13 and 30.
    double left = std::round(bounds.left());
    double top = std::round(bounds.top());
    double right = left + std::max(minimum, std::round(bounds.width()));
    double bottom = top + std::max(minimum, std::round(bounds.height()));

    const PageSettings &page = m_design.page;
    // These limits, in band coordinates, reach the paper's edges, not the margins. With a near
    // margin of 10 on a 210 mm page, the left stays at -10 or more and the right at 200 or less.
    // Epsilon keeps a value such as 199.9999999 from a fractional margin from flooring to 199.
    const double lowestLeft = std::ceil(-nearMargin(place) - Epsilon);
    const double highestRight = std::floor(page.width - nearMargin(place) + Epsilon);
    // Vertically the band's top on the page is the origin: a band at 40 on a 297 mm page allows
    // tops from -40 and bottoms up to 257.
    const double lowestTop = std::ceil(-place.bandTop - Epsilon);
    const double highestBottom = std::floor(page.height - place.bandTop + Epsilon);

    if (handle == ObjectHandle::Body) {
        const double width = right - left;
        const double height = bottom - top;
        // The whole rectangle moves and keeps its size. Example: limits -10 and 200, width 30,
        // left 165 moved by 10: KeptWithin gives min(175, 170) = 170.
        left = KeptWithin(left + dx, width, lowestLeft, highestRight);
        top = KeptWithin(top + dy, height, lowestTop, highestBottom);
        return QRectF(left, top, width, height);
    }
    // In a mirrored band the page's left edge is the band's right edge, so the side handles swap.
    // Top and bottom never swap.
    const bool movesLeft = mirrored ? MovesRightEdge(handle) : MovesLeftEdge(handle);
    const bool movesRight = mirrored ? MovesLeftEdge(handle) : MovesRightEdge(handle);
    if (movesLeft)
        left = std::min(right - minimum, std::max(left + dx, lowestLeft));
    if (movesRight)
        right = std::max(left + minimum, std::min(right + dx, highestRight));
    if (MovesTopEdge(handle))
        top = std::min(bottom - minimum, std::max(top + dy, lowestTop));
    if (MovesBottomEdge(handle))
        bottom = std::max(top + minimum, std::min(bottom + dy, highestBottom));
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

PreparedPage SampleObjectPage(const TemplatePageModel &model, int index, const QString &templateFolder)
{
    const ReportTemplate &design = model.design();
    const PageSettings &page = design.page;
    PreparedPage empty{QSizeF(page.width, page.height), {}};
    try {
        // The object alone on a title band, which starts at the top margin, moved down to where
        // its own band stands.
        ReportObject object = model.object(index);
        // Text values become their written sources and barcode values sample digits. A picture's
        // source is cleared, leaving only its file.
        std::visit(SampleContent(), object.content);
        // The title band starts at the top margin, so bandTop + bounds.top − topMargin puts the
        // object at the same page height as in the editor.
        object.bounds.moveTop(model.pageRect(index).top() - page.topMargin);
        ReportTemplate sample;
        sample.page = page;
        sample.font = design.font;
        ReportBand band;
        band.kind = BandKind::ReportTitle;
        // The direction comes from the object's real band through bandRightToLeft, so a mirrored
        // object still prints mirrored.
        band.rightToLeft = design.bandRightToLeft(model.band(index));
        band.objects.push_back(std::move(object));
        sample.bands.push_back(std::move(band));
        // No values are supplied, because the sample content carries no value pieces left to fill.
        PreparedReport prepared = LayOutReport(sample, ReportValues(), templateFolder);
        return prepared.pages.empty() ? empty : std::move(prepared.pages.front());
    } catch (const AppError &) {
        return empty;
    }
}
