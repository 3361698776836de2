/*
 * Draws the panel by hand, with an inner Tx11Label as its caption. paintEvent() works from the
 * outside in on a shrinking rectangle: the gradient goes under everything, then the outer bevel,
 * the border ring and the inner bevel, and finally the panel colour in what is left.
 * updateMargins() sets the contents margins to the same total width and places the label over
 * contentsRect(), lowered beneath the other children. Caption and text setters forward to the
 * label, and drag presses depend on the label's Movable flag.
 */
#include "foundation/controls/Tx11Panel.h"

#include "foundation/controls/GradientPainter.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr WinColor::Value clBtnFace = 0xFF00000F;
constexpr WinColor::Value clBtnShadow = 0xFF000010;
constexpr WinColor::Value clBtnHighlight = 0xFF000014;

// A raised or lowered frame of the given width, drawn ring by ring from the outside; the
// rectangle shrinks by each ring.
void Frame3D(QPainter &painter, QRect &rect, const QColor &topLeft, const QColor &bottomRight, int width)
{
    // The loop stops early once the rectangle is used up, so a frame wider than half the panel
    // never draws past it. The bottom and right edges are drawn last, so the top-right and
    // bottom-left corner pixels take the bottom-right colour.
    for (int ring = 0; ring < width && rect.width() > 0 && rect.height() > 0; ++ring) {
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), topLeft);
        painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), topLeft);
        painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
        painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);
        rect.adjust(1, 1, -1, -1);
    }
}

void drawBevel(QPainter &painter, QRect &rect, TPanelBevel bevel, int width)
{
    if (bevel == bvNone)
        return;
    QColor light = WinColor::toQColor(clBtnHighlight);
    QColor dark = WinColor::toQColor(clBtnShadow);
    // A lowered bevel only swaps the colours, which puts the light edge at the bottom right.
    if (bevel == bvLowered)
        std::swap(light, dark);
    Frame3D(painter, rect, light, dark, width);
}

// Maps the panel's vertical alignment to the label's text layout; the vertical centre maps to
// tlCenter.
TTextLayout labelLayoutOf(TVerticalAlignment alignment)
{
    switch (alignment) {
    case taAlignTop:
        return tlTop;
    case taAlignBottom:
        return tlBottom;
    case taVerticalCenter:
        break;
    }
    return tlCenter;
}

} // namespace

Tx11CustomPanel::Tx11CustomPanel(QWidget *parent) : QWidget(parent), m_label(new Tx11Label(this)), m_color(clBtnFace)
{
    resize(185, 41);
    m_label->setAlignment(taCenter);
    // A transparent label lets the panel's own painting show behind the caption.
    m_label->setTransparent(true);
    m_label->setColor(0xC0C0C0);
    m_label->setCaption_a(QStringLiteral("أكتب العنوان"));
    m_label->setCaption_e(QStringLiteral("Type the caption"));
    // With the default raised outer bevel of width 1 and no border, the margins start at 1 on
    // every side.
    updateMargins();
}

void Tx11CustomPanel::setCaption_a(const QString &caption)
{
    m_label->setCaption_a(caption);
    update();
}

void Tx11CustomPanel::setCaption_e(const QString &caption)
{
    m_label->setCaption_e(caption);
    update();
}

void Tx11CustomPanel::setTextTransparent(bool on)
{
    m_label->setTransparent(on);
    update();
}

void Tx11CustomPanel::setTextBackColor(WinColor::Value color)
{
    m_label->setColor(color);
    update();
}

void Tx11CustomPanel::setGradFill(bool on)
{
    if (on == m_gradFill)
        return;
    m_gradFill = on;
    // Turning the gradient on also clears parent background, and setParentBackground() refuses to
    // set it again while the gradient stays on.
    if (on)
        m_parentBackground = false;
    update();
}

void Tx11CustomPanel::setColorFrom(WinColor::Value color)
{
    m_colorFrom = color;
    update();
}

void Tx11CustomPanel::setColorTo(WinColor::Value color)
{
    m_colorTo = color;
    update();
}

void Tx11CustomPanel::setDirection(TxGradDir direction)
{
    m_direction = direction;
    update();
}

void Tx11CustomPanel::setShowCaption(bool on)
{
    m_label->setVisible(on);
    update();
}

void Tx11CustomPanel::setBevelOuter(TPanelBevel bevel)
{
    m_bevelOuter = bevel;
    updateMargins();
}

void Tx11CustomPanel::setBevelInner(TPanelBevel bevel)
{
    m_bevelInner = bevel;
    updateMargins();
}

void Tx11CustomPanel::setBevelWidth(int width)
{
    // The bevel width is kept at least 1 and the border width at least 0.
    m_bevelWidth = qMax(1, width);
    updateMargins();
}

void Tx11CustomPanel::setBorderWidth(int width)
{
    m_borderWidth = qMax(0, width);
    updateMargins();
}

void Tx11CustomPanel::setColor(WinColor::Value color)
{
    m_color = color;
    update();
}

void Tx11CustomPanel::setParentBackground(bool on)
{
    if (m_gradFill)
        return;
    m_parentBackground = on;
    update();
}

void Tx11CustomPanel::setVerticalAlignment(TVerticalAlignment alignment)
{
    m_verticalAlignment = alignment;
    m_label->setTextLayout(labelLayoutOf(alignment));
}

QSize Tx11CustomPanel::sizeHint() const
{
    return QSize(185, 41);
}

void Tx11CustomPanel::updateMargins()
{
    // Each bevel counts only when it is not bvNone. For example, a raised outer bevel, border 2
    // and a lowered inner bevel with bevel width 1 give margins of 1 + 2 + 1 = 4.
    const int margin = (m_bevelOuter != bvNone ? m_bevelWidth : 0) + m_borderWidth
                       + (m_bevelInner != bvNone ? m_bevelWidth : 0);
    setContentsMargins(margin, margin, margin, margin);
    placeLabel();
    update();
}

void Tx11CustomPanel::placeLabel()
{
    m_label->setGeometry(contentsRect());
    // lower() puts the label beneath its siblings, so it never covers controls placed on the
    // panel.
    m_label->lower();
}

void Tx11CustomPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The gradient covers the whole widget and stays visible inside the frame, because the final
    // fill is skipped when a gradient is on.
    if (m_gradFill)
        PaintGradient(painter, width(), height(), m_colorFrom, m_colorTo, m_direction);
    QRect area = rect();
    drawBevel(painter, area, m_bevelOuter, m_bevelWidth);
    const QColor fill = WinColor::toQColor(m_color);
    // With parent background, the border is left unpainted so the parent's drawing shows through;
    // otherwise the border is a ring in the panel colour.
    if (m_parentBackground)
        area.adjust(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
    else
        Frame3D(painter, area, fill, fill, m_borderWidth);
    drawBevel(painter, area, m_bevelInner, m_bevelWidth);
    if (!m_parentBackground && !m_gradFill)
        painter.fillRect(area, fill);
}

void Tx11CustomPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The label follows the new contentsRect().
    placeLabel();
}

void Tx11CustomPanel::mousePressEvent(QMouseEvent *event)
{
    // A drag starts only while the inner label is movable and m_drag.press() accepts the press.
    if (m_label->Movable() && m_drag.press(this, event))
        return;
    QWidget::mousePressEvent(event);
}

void Tx11CustomPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_drag.move(event))
        QWidget::mouseMoveEvent(event);
}

void Tx11CustomPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_drag.release())
        QWidget::mouseReleaseEvent(event);
}
