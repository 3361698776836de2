/*
 * Paints and drives the bilingual check box. The caption is drawn through DrawStyledText beside a
 * box bitmap taken from the library's resources. The checked state is mirrored into the linked
 * control's enabled state. A left click released inside the widget and the Space key both go
 * through Click(), while Enter moves the focus on. The style setters only store their value and
 * repaint, and the layout helpers place the box and the text at the leading edge of the present
 * direction.
 */
#include "foundation/controls/Tx11CheckBox.h"

#include "foundation/controls/FormFocus.h"
#include "foundation/controls/StyledText.h"
#include "foundation/uiutils/Guard.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionFocusRect>

namespace {

constexpr WinColor::Value clNavy = 0x800000;
constexpr int BoxSize = 16;
constexpr int TextIndent = 20;

} // namespace

// The bitmaps live in a static library, whose resources must be registered by name; the
// macro cannot stand inside a namespace.
static void initControlsResources()
{
    Q_INIT_RESOURCE(controls);
}

QPixmap CheckBoxBitmap(TxCheckBoxStyles style, bool checked)
{
    // The function-local static runs the registration exactly once, on the first bitmap asked for
    // and before its lookup.
    static const bool loaded = (initControlsResources(), true);
    (void)loaded;
    // The resource names count the styles from 1: cbsStyle_2 checked gives CHECKBOX2_ON.
    return QPixmap(QStringLiteral(":/bitmaps/CHECKBOX%1_%2").arg(int(style) + 1).arg(checked ? "ON" : "OFF"));
}

Tx11CheckBox::Tx11CheckBox(QWidget *parent)
    : QWidget(parent),
      BiDiCaptioned(this, {[this](const QString &caption) {
                               // A new caption changes the size hint, hence updateGeometry before
                               // the repaint.
                               m_caption = caption;
                               updateGeometry();
                               update();
                           },
                           [this](const QFont &font) { setFont(font); },
                           {}})
{
    setFocusPolicy(Qt::StrongFocus);
    resize(100, 16);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFont_a(font());
    setFont_e(font());
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, WinColor::toQColor(clNavy));
    setPalette(colors);
}

void Tx11CheckBox::setChecked(bool checked)
{
    // The same state returns early: no repaint, and the linked control is left untouched.
    if (checked == m_checked)
        return;
    m_checked = checked;
    followState();
    update();
}

void Tx11CheckBox::setControl(QWidget *control)
{
    // A new link takes the box's state at once, so linking an unchecked box disables the control.
    m_control = control;
    followState();
}

void Tx11CheckBox::followState()
{
    // A linked control that was deleted reads null through QPointer and is skipped.
    if (m_control)
        m_control->setEnabled(m_checked);
}

void Tx11CheckBox::setStyle(TxCheckBoxStyles style)
{
    m_style = style;
    update();
}

void Tx11CheckBox::setTextStyle(TxTextStyle style)
{
    m_textStyle = style;
    update();
}

void Tx11CheckBox::setTextShade(WinColor::Value color)
{
    m_textShade = color;
    update();
}

void Tx11CheckBox::setTextShadowPos(int pixels)
{
    m_textShadowPos = pixels;
    update();
}

QRect Tx11CheckBox::boxRect() const
{
    // In right-to-left the box sits at the right edge: a box 100 pixels wide puts it at left 84.
    const int left = layoutDirection() == Qt::RightToLeft ? width() - BoxSize : 0;
    return QRect(left, 0, BoxSize, BoxSize);
}

QRect Tx11CheckBox::textRect() const
{
    // The text keeps 20 pixels from the box's side, which is the 16-pixel box plus a gap of 4.
    return layoutDirection() == Qt::RightToLeft ? rect().adjusted(0, 0, -TextIndent, 0)
                                                : rect().adjusted(TextIndent, 0, 0, 0);
}

int Tx11CheckBox::textFlags() const
{
    // AlignAbsolute makes AlignLeft and AlignRight literal, so Qt does not mirror the side chosen
    // here a second time.
    return Qt::AlignAbsolute | Qt::AlignVCenter | Qt::TextWordWrap
           | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}

QSize Tx11CheckBox::sizeHint() const
{
    const QSize text = fontMetrics().size(0, m_caption);
    // The indent plus the text width plus 2 pixels. The height is at least the box's 16 pixels,
    // even for a small font.
    return QSize(TextIndent + text.width() + 2, qMax(BoxSize, text.height()));
}

void Tx11CheckBox::Click()
{
    // Unlike setChecked, a click always flips the state and repaints. clicked() goes out last,
    // once the linked control and the focus follow the new state.
    m_checked = !m_checked;
    followState();
    setFocus(Qt::MouseFocusReason);
    update();
    emit clicked();
}

void Tx11CheckBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    const QRect text = textRect();
    DrawStyledText(painter, text, textFlags(), m_caption, isEnabled(), {m_textStyle, m_textShade, m_textShadowPos},
                   palette().color(QPalette::WindowText));
    painter.drawPixmap(boxRect().topLeft(), CheckBoxBitmap(m_style, m_checked));
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // The focus frame goes round the caption's area, not round the box.
        option.rect = text;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void Tx11CheckBox::mousePressEvent(QMouseEvent *event)
{
    // Only a left press arms the release that clicks.
    m_pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void Tx11CheckBox::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the widget, or one without an armed press, clicks nothing and goes to the
    // base class.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        Guarded([this] { Click(); });
    else
        QWidget::mouseReleaseEvent(event);
}

void Tx11CheckBox::keyPressEvent(QKeyEvent *event)
{
    Guarded([&] {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter moves to the next control instead of toggling; only Space toggles.
            FocusNextControl(this);
            break;
        case Qt::Key_Space:
            Click();
            break;
        default:
            QWidget::keyPressEvent(event);
        }
    });
}

void Tx11CheckBox::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    m_pair.handleChange(event);
    // The painted look depends on the enabled state and on the direction, so a change of either
    // repaints.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::LayoutDirectionChange)
        update();
}

void Tx11CheckBox::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Repaints so that the focus frame appears, or disappears in focusOutEvent.
    update();
}

void Tx11CheckBox::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}
