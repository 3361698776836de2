/*
 * A QGroupBox whose bilingual caption pair sets its title and font, and which hands it every
 * change event after the box's own handling.
 */
#include "foundation/controls/Tx11GroupBox.h"

Tx11GroupBox::Tx11GroupBox(QWidget *parent)
    : QGroupBox(parent),
      BiDiCaptioned(this, {[this](const QString &caption) { setTitle(caption); },
                           [this](const QFont &font) { setFont(font); },
                           {}})
{
}

void Tx11GroupBox::changeEvent(QEvent *event)
{
    QGroupBox::changeEvent(event);
    m_pair.handleChange(event);
}
