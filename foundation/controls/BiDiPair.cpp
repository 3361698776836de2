/*
 * Keeps the Arabic and English caption, font and hint of one control and pushes those of the
 * control's present layout direction through the Display callbacks. Each setter stores its member
 * and shows it at once only while its language is the one shown. handleChange calls showLanguage
 * on a direction change, so the caption, font and hint of the other language are shown together.
 */
#include "foundation/controls/BiDiPair.h"

#include "foundation/utils/TextUtils.h"

#include <QEvent>
#include <QWidget>

BiDiPair::BiDiPair(QWidget *control, Display display)
    : m_control(control), m_display(std::move(display)), m_fontA(control->font()), m_fontE(control->font())
{
}

bool BiDiPair::isArabic() const
{
    // The language is read from the widget each time and never stored, so the setters and
    // showLanguage always agree with the control's present direction.
    return m_control->layoutDirection() == Qt::RightToLeft;
}

void BiDiPair::setCaption_a(const QString &caption)
{
    m_captionA = caption;
    if (isArabic())
        m_display.setCaption(caption);
}

void BiDiPair::setCaption_e(const QString &caption)
{
    m_captionE = caption;
    if (!isArabic())
        m_display.setCaption(caption);
}

void BiDiPair::setFont_a(const QFont &font)
{
    m_fontA = font;
    if (isArabic())
        m_display.setFont(font);
}

void BiDiPair::setFont_e(const QFont &font)
{
    m_fontE = font;
    if (!isArabic())
        m_display.setFont(font);
}

void BiDiPair::setHint_a(const QString &hint)
{
    m_hintA = hint;
    // setHint may be empty for a control with no hint, hence the test before calling it.
    if (isArabic() && m_display.setHint)
        m_display.setHint(hint);
}

void BiDiPair::setHint_e(const QString &hint)
{
    m_hintE = hint;
    if (!isArabic() && m_display.setHint)
        m_display.setHint(hint);
}

void BiDiPair::handleChange(const QEvent *event)
{
    // Every other event type is ignored, so the control may pass all its change events.
    if (event->type() == QEvent::LayoutDirectionChange)
        showLanguage();
}

void BiDiPair::showLanguage()
{
    const bool arabic = isArabic();
    const QString &caption = arabic ? m_captionA : m_captionE;
    if (!IsBlank(caption)) {
        m_display.setCaption(caption);
        // The font changes only with a caption, so a blank caption also keeps the current font.
        m_display.setFont(arabic ? m_fontA : m_fontE);
    }
    if (m_display.setHint)
        m_display.setHint(arabic ? m_hintA : m_hintE);
}
