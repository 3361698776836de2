/*
 * Binds the label's data link to the Arabic field name in right-to-left layout and to the English
 * one otherwise. Each setter stores its name but rebinds only for the current direction, and a
 * direction change rebinds to the other stored name.
 */
#include "foundation/dataaware/Tx11dbText.h"

#include "platform/dataset/Field.h"

#include <QEvent>

Tx11dbText::Tx11dbText(QWidget *parent) : Tx11CustomLabel(parent)
{
    setAutoSize(false);
    setShowAccelChar(false);
    // No field: empty caption.
    m_link.onDataChange = [this] { setCaption(field() ? field()->displayText() : QString()); };
}

void Tx11dbText::setDataField_a(const QString &name)
{
    m_dataFieldA = name;
    if (isArabic())
        m_link.setFieldName(name);
}

void Tx11dbText::setDataField_e(const QString &name)
{
    m_dataFieldE = name;
    if (!isArabic())
        m_link.setFieldName(name);
}

// A blank name of the new language keeps the field shown so far.
void Tx11dbText::changeEvent(QEvent *event)
{
    Tx11CustomLabel::changeEvent(event);
    if (event->type() != QEvent::LayoutDirectionChange)
        return;
    const QString &name = isArabic() ? m_dataFieldA : m_dataFieldE;
    if (!name.trimmed().isEmpty())
        m_link.setFieldName(name);
}
