/*
 * Pairs the radio button's caption and font with the bilingual caption pair, and keeps the linked
 * control's enabled state equal to the checked state on each toggle and whenever a control is
 * linked.
 */
#include "foundation/controls/Tx11RadioButton.h"

#include "foundation/uiutils/Guard.h"

Tx11RadioButton::Tx11RadioButton(QWidget *parent)
    : QRadioButton(parent),
      BiDiCaptioned(this, {[this](const QString &caption) { setText(caption); },
                           [this](const QFont &font) { setFont(font); },
                           {}})
{
    ConnectGuarded(this, &QRadioButton::toggled, this, &Tx11RadioButton::followState);
}

void Tx11RadioButton::setControl(QWidget *control)
{
    m_control = control;
    // Applies the current state at once, so a control linked to an unchecked button starts
    // disabled.
    followState(isChecked());
}

void Tx11RadioButton::followState(bool checked)
{
    if (m_control)
        m_control->setEnabled(checked);
}

void Tx11RadioButton::changeEvent(QEvent *event)
{
    QRadioButton::changeEvent(event);
    m_pair.handleChange(event);
}
