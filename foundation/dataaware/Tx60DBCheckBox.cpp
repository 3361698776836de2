#include "foundation/dataaware/Tx60DBCheckBox.h"

#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"

Tx60DBCheckBox::Tx60DBCheckBox(QWidget *parent) : Tx60CustomCheckBox(parent)
{
    m_link.onDataChange = [this] { showField(); };
    m_link.onFocusControl = [this] { MoveFocusTo(this); };
}

void Tx60DBCheckBox::showField()
{
    setChecked(m_values.isChecked(field()));
}

// The class library calls this for a click of the mouse or Space, before clicked().
void Tx60DBCheckBox::nextCheckState()
{
    const bool written = Guarded([this] {
        if (!m_link.edit())
            return;
        Tx60CustomCheckBox::nextCheckState();
        m_values.write(*field(), isChecked());
    });
    if (!written)
        showField();
}
