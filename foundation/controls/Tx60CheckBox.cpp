/*
 * Gives the second-generation check boxes their bilingual caption and font pair, a linked control
 * that follows the checked state, and Enter moving the focus on. The data-bound box registers its
 * Checked property with a data store.
 */
#include "foundation/controls/Tx60CheckBox.h"

#include "foundation/controls/FormFocus.h"
#include "foundation/controls/Tx60Controls.h"
#include "foundation/uiutils/Guard.h"

#include <QKeyEvent>

Tx60CustomCheckBox::Tx60CustomCheckBox(QWidget *parent)
    : QCheckBox(parent),
      BiDiCaptioned(this, {[this](const QString &caption) { setText(caption); },
                           [this](const QFont &font) { setFont(font); },
                           {}})
{
    // The bold English font takes effect at the first switch of language; until then the plain font shows.
    const QFont plain = font();
    // The bold copy goes to the pair as the English font, and the plain font is set back so it
    // stays in use until the language changes.
    QFont bold = plain;
    bold.setBold(true);
    m_pair.setFont_e(bold);
    setFont(plain);
    ConnectGuarded(this, &QCheckBox::toggled, this, &Tx60CustomCheckBox::followState);
}

QString Tx60CustomCheckBox::About() const
{
    return Tx60About();
}

void Tx60CustomCheckBox::setControl(QWidget *control)
{
    m_control = control;
    // Applies the current state at once, so a control linked to an unchecked box starts disabled.
    followState();
}

void Tx60CustomCheckBox::followState()
{
    if (m_control)
        m_control->setEnabled(isChecked());
}

void Tx60CheckBox::setDataStore(Tx60DataStore *store)
{
    m_dataStore = store;
    if (store)
        store->AddControl(this, QStringLiteral("Checked"));
}

void Tx60CustomCheckBox::keyPressEvent(QKeyEvent *event)
{
    // Return or Enter moves the focus to the next control instead of reaching QCheckBox, so it
    // never toggles the box.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Guarded([this] { FocusNextControl(this); });
        return;
    }
    QCheckBox::keyPressEvent(event);
}

void Tx60CustomCheckBox::changeEvent(QEvent *event)
{
    QCheckBox::changeEvent(event);
    // The base handles the event first; the pair then reacts to it.
    m_pair.handleChange(event);
}
