/*
 * Draws the chart's tooth buttons and the nine shade zones over a tooth picture, taking every
 * caption, colour and state from the shared TeethChartModel, and turns left clicks and tooltip
 * requests into signals or hints. Both views repaint each time the model emits changed. Each view
 * draws a fixed-size layout centred in whatever size the widget has, and each hit test subtracts
 * the same centring offset that painting adds. Places come from ToothButtonRect, ToothAt, ZoneRect
 * and ZoneAt for the widget's layout direction, so a mirrored drawing and its clicks stay
 * together.
 */
#include "client/orders/chart/TeethChartView.h"

#include "client/orders/chart/TeethChartModel.h"
#include "foundation/uiutils/Guard.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QToolTip>

namespace {

// The tooth picture reaches past the zone grid on every side.
constexpr QMargins PictureMargins{6, 30, 6, 30};

// A colour code is written whole in its small zone: the font shrinks until the code fits, down
// to a size that still reads.
QFont FittingFont(QFont font, const QString &text, int width)
{
    // The font shrinks in half-point steps while the text is wider than the box, and stops at 6
    // points even if it still overflows. Example: at 9 points a code 40 px wide in a 30 px box
    // tries 8.5, 8, 7.5 and so on until it fits or reaches 6.
    constexpr qreal SmallestPoints = 6;
    while (font.pointSizeF() > SmallestPoints && QFontMetrics(font).horizontalAdvance(text) > width)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    return font;
}

// The offset that centres inner in outer, clamped at 0 so a widget smaller than the drawing pins
// it to the top-left rather than pushing it to negative coordinates. Example: inner 300x200 in
// outer 400x150 gives (50, 0).
QPoint Centred(const QSize &inner, const QSize &outer)
{
    return {qMax(0, (outer.width() - inner.width()) / 2), qMax(0, (outer.height() - inner.height()) / 2)};
}

} // namespace

TeethChartView::TeethChartView(TeethChartModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("TeethChart"));
    // qOverload picks the argument-free QWidget::update, which is overloaded, so each model change
    // repaints the whole chart.
    connect(&m_model, &TeethChartModel::changed, this, qOverload<>(&QWidget::update));
}

QSize TeethChartView::sizeHint() const
{
    return TeethChartSize();
}

QPoint TeethChartView::origin() const
{
    return Centred(TeethChartSize(), size());
}

QRect TeethChartView::buttonRect(int tooth) const
{
    const QRect rect = ToothButtonRect(tooth, layoutDirection());
    // A tooth with no place gets an empty rect, which is returned untranslated so callers can
    // still test isEmpty.
    return rect.isEmpty() ? rect : rect.translated(origin());
}

void TeethChartView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Each tooth is drawn as a styled push button rather than a child widget. The chosen tooth is
    // drawn sunken. A tooth the model refuses loses State_Enabled and uses the Disabled colour
    // group, so the style greys it.
    for (int tooth : AllTeeth()) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = buttonRect(tooth);
        button.text = m_model.buttonCaption(tooth);
        button.state |= tooth == m_model.selectedTooth() ? QStyle::State_Sunken : QStyle::State_Raised;
        if (!m_model.isSelectable(tooth)) {
            button.state &= ~QStyle::State_Enabled;
            button.palette.setCurrentColorGroup(QPalette::Disabled);
        }
        // Only a tooth the model gives a colour has its number recoloured; the others keep the
        // style's text colour.
        if (const std::optional<WinColor::Value> color = m_model.buttonColor(tooth))
            button.palette.setColor(QPalette::ButtonText, WinColor::toQColor(*color));
        style()->drawControl(QStyle::CE_PushButton, &button, &painter, this);
    }
}

void TeethChartView::mouseReleaseEvent(QMouseEvent *event)
{
    Guarded([&] {
        if (event->button() != Qt::LeftButton)
            return;
        // The click point is moved into chart coordinates by subtracting the same origin used in
        // painting, and only a tooth the model calls selectable is announced.
        const int tooth = ToothAt(event->position().toPoint() - origin(), layoutDirection());
        if (m_model.isSelectable(tooth))
            emit toothClicked(tooth);
    });
}

ZoneGridView::ZoneGridView(TeethChartModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("ImgTooth"));
    connect(&m_model, &TeethChartModel::changed, this, qOverload<>(&QWidget::update));
}

void ZoneGridView::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

QSize ZoneGridView::sizeHint() const
{
    // The margins leave 6 px at each side and 30 px above and below the grid for the tooth
    // picture.
    return ZoneGridSize().grownBy(PictureMargins);
}

QRect ZoneGridView::zoneRect(int zone) const
{
    const QRect rect = ZoneRect(zone, layoutDirection());
    // Uses the same centring as zoneAt, so a drawn zone and a click on it name the same zone.
    return rect.isEmpty() ? rect : rect.translated(Centred(ZoneGridSize(), size()));
}

int ZoneGridView::zoneAt(const QPoint &point) const
{
    return ZoneAt(point - Centred(ZoneGridSize(), size()), layoutDirection());
}

bool ZoneGridView::event(QEvent *event)
{
    // Only tooltip events are handled here; all other events go to QWidget as usual.
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const int zone = zoneAt(help->pos());
    // Zones are numbered 1 to 9, so the caption index is zone - 1; zone 0 means the point is
    // outside every zone and gets no caption.
    const QString caption = zone ? m_model.zoneCaptions()[std::size_t(zone - 1)] : QString();
    if (caption.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), caption, this, zoneRect(zone));
    // The event is marked handled. The zone rect passed to showText makes the hint disappear once
    // the mouse leaves that zone, and an empty caption hides any hint already shown.
    return true;
}

void ZoneGridView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The picture is stretched over the whole widget, margins included; a null pixmap draws
    // nothing under the frames.
    if (!m_picture.isNull())
        painter.drawPixmap(rect(), m_picture);
    painter.setPen(palette().color(QPalette::WindowText));
    for (int zone = 1; zone <= ZoneCount; ++zone) {
        const QRect box = zoneRect(zone);
        // The frame is shrunk by one pixel so its right and bottom edges are drawn inside the
        // zone's box.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        // The caption gets 2 px of padding on each side, and the font is fitted to that narrower
        // width.
        const QRect textBox = box.adjusted(2, 0, -2, 0);
        const QString &caption = m_model.zoneCaptions()[std::size_t(zone - 1)];
        painter.setFont(FittingFont(font(), caption, textBox.width()));
        painter.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, caption);
    }
}

void ZoneGridView::mouseReleaseEvent(QMouseEvent *event)
{
    Guarded([&] {
        if (event->button() != Qt::LeftButton)
            return;
        // zoneAt answers 0 outside every zone, so such a click emits nothing.
        if (const int zone = zoneAt(event->position().toPoint()))
            emit zoneClicked(zone);
    });
}
