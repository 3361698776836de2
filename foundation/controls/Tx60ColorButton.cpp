/*
 * Draws a push button by hand in the button colours of WinColor, using its own face, caption and
 * hover colours, with a frame when it is default or focused. It keeps the tip set on it across a
 * change of layout direction. Hovering swaps the face for the hover colour and restores it on
 * leave. A click first takes the focus off any other control on the window.
 */
#include "foundation/controls/Tx60ColorButton.h"

#include "foundation/controls/Tx60Controls.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

namespace {

constexpr WinColor::Value clBtnFace = 0xFF00000F;
constexpr WinColor::Value clBtnText = 0xFF000012;
constexpr WinColor::Value clBtnShadow = 0xFF000010;
constexpr WinColor::Value clBtnHighlight = 0xFF000014;
constexpr WinColor::Value clWindowFrame = 0xFF000006;

} // namespace

Tx60ColorButton::Tx60ColorButton(QWidget *parent)
    : Tx11Button<QPushButton>(parent), m_backColor(clBtnFace), m_foreColor(clBtnText), m_hoverColor(clBtnFace),
      m_colorBeforeHover(clBtnFace)
{
    setCursor(Qt::PointingHandCursor);
    // Off so that a focused button does not turn into the default button; that would draw the
    // frame and focus rectangle.
    setAutoDefault(false);
    setAttribute(Qt::WA_Hover);
    const QFont plain = font();
    QFont bold = plain;
    bold.setBold(true);
    setFont_e(bold);
    setFont(plain);
}

QString Tx60ColorButton::About() const
{
    return Tx60About();
}

void Tx60ColorButton::setBackColor(WinColor::Value color)
{
    m_backColor = color;
    update();
}

void Tx60ColorButton::setForeColor(WinColor::Value color)
{
    m_foreColor = color;
    update();
}

void Tx60ColorButton::setHoverColor(WinColor::Value color)
{
    m_hoverColor = color;
    update();
}

void Tx60ColorButton::Click()
{
    // Any focused control other than this button loses the focus before the inherited click runs.
    if (QWidget *focus = window()->focusWidget(); focus && focus != this)
        focus->clearFocus();
    Tx11Button<QPushButton>::Click();
}

void Tx60ColorButton::enterEvent(QEnterEvent *event)
{
    Tx11Button<QPushButton>::enterEvent(event);
    // The face colour in use is kept so that leaving can restore it.
    m_colorBeforeHover = m_backColor;
    setBackColor(m_hoverColor);
}

void Tx60ColorButton::leaveEvent(QEvent *event)
{
    Tx11Button<QPushButton>::leaveEvent(event);
    setBackColor(m_colorBeforeHover);
}

void Tx60ColorButton::changeEvent(QEvent *event)
{
    // The tip is read before the base handles the event. After a change of layout direction, when
    // neither bilingual hint is set, it is put back, so a plain tip survives the switch.
    const QString hint = toolTip();
    Tx11Button<QPushButton>::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange && Hint_a().isEmpty() && Hint_e().isEmpty())
        setToolTip(hint);
}

void Tx60ColorButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect whole = rect();
    QRect face = whole;
    const bool pressed = isDown();
    // A default or focused button gets a one-pixel frame and the face shrinks by one pixel on each
    // side. For a 75x25 button the face becomes 73x23 at (1,1).
    if (isDefault() || hasFocus()) {
        painter.setPen(WinColor::toQColor(clWindowFrame));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(face.adjusted(0, 0, -1, -1));
        face.adjust(1, 1, -1, -1);
    }
    if (pressed) {
        painter.setPen(WinColor::toQColor(clBtnShadow));
        painter.setBrush(WinColor::toQColor(clBtnFace));
        painter.drawRect(face.adjusted(0, 0, -1, -1));
        face.adjust(1, 1, -1, -1);
        // When pressed, the face is outlined flat and shifted by (1,1), so the caption moves down
        // and right.
        face.translate(1, 1);
    } else {
        qDrawWinButton(&painter, face, palette(), false);
        // The raised bevel takes two pixels on each side, so the 73x23 face becomes 69x19 at
        // (3,3).
        face.adjust(2, 2, -2, -2);
    }
    painter.fillRect(face, WinColor::toQColor(m_backColor));

    painter.setFont(font());
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    if (isEnabled()) {
        painter.setPen(WinColor::toQColor(m_foreColor));
        painter.drawText(face, flags, text());
    } else {
        painter.setPen(WinColor::toQColor(clBtnHighlight));
        painter.drawText(face.translated(1, 1), flags, text());
        painter.setPen(WinColor::toQColor(clBtnShadow));
        painter.drawText(face, flags, text());
    }
    // The dotted focus rectangle sits four pixels inside the whole button and shows only when the
    // button is both default and focused.
    if (isDefault() && hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = whole.adjusted(4, 4, -4, -4);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}
