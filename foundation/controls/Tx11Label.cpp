/*
 * Paints a bilingual caption by hand and keeps its size, its accelerator shortcut and its repaint
 * in step with the properties. Most setters store a value and call update(). Those that change how
 * the text measures (caption, word wrap, accelerator sign, auto size, font) also call
 * adjustBounds() and updateGeometry(), so an auto-sized label snaps to its text. textSize()
 * measures with the same flags from textFlags() that paintEvent() draws with, so measuring and
 * drawing agree. Mouse presses go to the window drag only while the label is movable.
 */
#include "foundation/controls/Tx11Label.h"

#include "foundation/controls/StyledText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>

namespace {

constexpr WinColor::Value clNavy = 0x800000;

// Large enough to measure a single line of any caption.
constexpr int UnboundedWidth = 1 << 20;

} // namespace

// The base receives the callbacks it uses to apply a caption and a font to this widget; the third
// entry is left empty.
Tx11CustomLabel::Tx11CustomLabel(QWidget *parent)
    : QWidget(parent),
      BiDiCaptioned(this, {[this](const QString &caption) { setCaption(caption); },
                           [this](const QFont &font) { setFont(font); },
                           {}})
{
    // The 21-pixel default height is the same floor that sizeHint() uses when auto size is off.
    resize(101, 21);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    // The colour goes into the WindowText palette role, which drawText() paints the caption in.
    setFontColor(clNavy);
}

// An unchanged caption returns early, so nothing is re-measured and the shortcut is not rebuilt.
// The accelerator follows the new mnemonic before adjustBounds() measures the new text.
void Tx11CustomLabel::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    updateAccelerator();
    adjustBounds();
    updateGeometry();
    update();
}

void Tx11CustomLabel::setTextStyle(TxTextStyle style)
{
    m_textStyle = style;
    update();
}

void Tx11CustomLabel::setTextShade(WinColor::Value color)
{
    m_textShade = color;
    update();
}

void Tx11CustomLabel::setTextShadowPos(int pixels)
{
    m_textShadowPos = pixels;
    update();
}

void Tx11CustomLabel::setRectangle(bool on)
{
    m_rectangle = on;
    update();
}

void Tx11CustomLabel::setRectColor(WinColor::Value color)
{
    m_rectColor = color;
    update();
}

void Tx11CustomLabel::setRectStyle(Qt::PenStyle style)
{
    m_rectStyle = style;
    update();
}

void Tx11CustomLabel::setAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    update();
}

void Tx11CustomLabel::setTextLayout(TTextLayout layout)
{
    m_textLayout = layout;
    update();
}

// Wrapping changes the measured height and width, so the bounds are recomputed.
void Tx11CustomLabel::setWordWrap(bool on)
{
    m_wordWrap = on;
    adjustBounds();
    updateGeometry();
    update();
}

// This changes the mnemonic flag in textFlags(), and with it the measured size, and it decides
// whether a shortcut exists.
void Tx11CustomLabel::setShowAccelChar(bool on)
{
    m_showAccelChar = on;
    updateAccelerator();
    adjustBounds();
    update();
}

void Tx11CustomLabel::setTransparent(bool on)
{
    m_transparent = on;
    update();
}

void Tx11CustomLabel::setColor(WinColor::Value color)
{
    m_color = color;
    update();
}

WinColor::Value Tx11CustomLabel::fontColor() const
{
    return WinColor::fromQColor(palette().color(QPalette::WindowText));
}

// Going through the palette means the repaint comes from the PaletteChange case in changeEvent().
void Tx11CustomLabel::setFontColor(WinColor::Value color)
{
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, WinColor::toQColor(color));
    setPalette(colors);
}

// adjustBounds() does nothing while auto size is off, so turning it off keeps the present
// geometry.
void Tx11CustomLabel::setAutoSize(bool on)
{
    m_autoSize = on;
    adjustBounds();
    updateGeometry();
}

// A null control removes the shortcut. m_focusControl is a QPointer, so a deleted control reads as
// null when the shortcut fires.
void Tx11CustomLabel::setFocusControl(QWidget *control)
{
    m_focusControl = control;
    updateAccelerator();
}

// For example, taLeftJustify in right-to-left gives AlignRight, and taCenter gives AlignHCenter in
// both directions.
Qt::Alignment Tx11CustomLabel::effectiveAlignment() const
{
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    switch (m_alignment) {
    case taLeftJustify:
        return rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    case taRightJustify:
        return rightToLeft ? Qt::AlignLeft : Qt::AlignRight;
    case taCenter:
        break;
    }
    return Qt::AlignHCenter;
}

int Tx11CustomLabel::textFlags() const
{
    // AlignAbsolute makes Qt take left and right literally, because effectiveAlignment() has
    // already swapped them for the direction. Text always starts at the top, and tabs are
    // expanded.
    int flags = Qt::AlignAbsolute | Qt::AlignTop | Qt::TextExpandTabs | int(effectiveAlignment());
    if (m_wordWrap)
        flags |= Qt::TextWordWrap;
    if (m_showAccelChar)
        flags |= Qt::TextShowMnemonic;
    return flags;
}

// The text as measured: an empty caption, or a lone accelerator sign, still measures as
// one line.
QString Tx11CustomLabel::measuredText() const
{
    // Only measurement gets the extra space; drawText() paints m_caption unchanged.
    if (m_caption.isEmpty() || (m_showAccelChar && m_caption == QLatin1String("&")))
        return m_caption + QLatin1Char(' ');
    return m_caption;
}

QSize Tx11CustomLabel::textSize(int width) const
{
    const QFontMetrics metrics(font());
    // Without word wrap the width is unbounded, so the result is the single-line extent. With
    // wrap, the current width bounds the text and the height grows with the number of lines.
    return metrics.boundingRect(QRect(0, 0, m_wordWrap ? width : UnboundedWidth, UnboundedWidth), textFlags(),
                                measuredText())
        .size();
}

QSize Tx11CustomLabel::sizeHint() const
{
    // For example, text of 60x13 without auto size gives 64x21, because 13 + 2 is raised to the
    // 21-pixel floor. With auto size the result is exactly 60x13.
    const QSize text = textSize(width());
    if (m_autoSize)
        return text;
    return QSize(text.width() + 4, qMax(text.height() + 2, 21));
}

QSize Tx11CustomLabel::minimumSizeHint() const
{
    // Without auto size only the text height is required, and the width may shrink to zero.
    return m_autoSize ? textSize(width()) : QSize(0, textSize(width()).height());
}

void Tx11CustomLabel::adjustBounds()
{
    if (!m_autoSize)
        return;
    const QSize size = textSize(width());
    int left = x();
    if (effectiveAlignment() & Qt::AlignRight)
        left += width() - size.width();
    setGeometry(left, y(), size.width(), size.height());
}

void Tx11CustomLabel::updateAccelerator()
{
    // QKeySequence::mnemonic() gives the Alt key sequence of the '&'-marked character, or an empty
    // sequence when the caption has none.
    const QKeySequence key = m_showAccelChar ? QKeySequence::mnemonic(m_caption) : QKeySequence();
    if (key.isEmpty() || !m_focusControl) {
        delete m_accelerator;
        m_accelerator = nullptr;
        return;
    }
    // The shortcut is created once and then reused. The lambda checks the focus control again when
    // it fires, because the control may have been deleted or disabled since.
    if (!m_accelerator) {
        m_accelerator = new QShortcut(this);
        connect(m_accelerator, &QShortcut::activated, this, [this] {
            if (m_focusControl && m_focusControl->isEnabled())
                m_focusControl->setFocus(Qt::ShortcutFocusReason);
        });
    }
    m_accelerator->setKey(key);
}

void Tx11CustomLabel::drawText(QPainter &painter, const QRect &rect, int flags) const
{
    DrawStyledText(painter, rect, flags, m_caption, isEnabled(), {m_textStyle, m_textShade, m_textShadowPos},
                   palette().color(QPalette::WindowText));
}

void Tx11CustomLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setLayoutDirection(layoutDirection());
    painter.setFont(font());
    if (!m_transparent)
        painter.fillRect(rect(), WinColor::toQColor(m_color));
    QRect area = rect();
    if (m_rectangle) {
        QPen pen(WinColor::toQColor(m_rectColor));
        pen.setStyle(m_rectStyle);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Adjusting by -1 keeps the 1-pixel pen inside the widget. The text area then shrinks 2
        // pixels at the sides and 1 pixel at the top and bottom.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        area.adjust(2, 1, -2, -1);
    }
    const int flags = textFlags();
    // Text is drawn from the area's top (AlignTop), so the layout shifts the area down by the free
    // room. With height 41, area top 0 and text 13 high, tlCenter moves it by 14 and tlBottom by
    // 28.
    if (m_textLayout != tlTop) {
        const int measuredBottom = area.top() + textSize(area.width()).height();
        const int room = height() - measuredBottom;
        area.translate(0, m_textLayout == tlBottom ? room : room / 2);
    }
    drawText(painter, area, flags);
}

void Tx11CustomLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The base handler runs first, then m_pair's handler, then the label's own reactions below.
    m_pair.handleChange(event);
    switch (event->type()) {
    // A font change alters the measured size, so the bounds and the size hint are refreshed; the
    // other changes only need a repaint.
    case QEvent::FontChange:
        adjustBounds();
        updateGeometry();
        update();
        break;
    case QEvent::LayoutDirectionChange:
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
        update();
        break;
    default:
        break;
    }
}

void Tx11CustomLabel::mousePressEvent(QMouseEvent *event)
{
    // The drag takes the press only when the label is movable and m_drag.press() accepts it;
    // otherwise normal handling continues.
    if (m_movable && m_drag.press(this, event))
        return;
    QWidget::mousePressEvent(event);
}

void Tx11CustomLabel::mouseMoveEvent(QMouseEvent *event)
{
    // Move and release go to m_drag whatever m_movable is, and its result decides whether the base
    // handler runs.
    if (!m_drag.move(event))
        QWidget::mouseMoveEvent(event);
}

void Tx11CustomLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_drag.release())
        QWidget::mouseReleaseEvent(event);
}
