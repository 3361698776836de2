/*
 * Wires a check box to its field link. A data change sets the check state; the dataset posting, or
 * focus leaving within the form, writes the state to the field. A click first puts the row into
 * edit state.
 */
#include "foundation/dataaware/Tx11dbCheckBox.h"

#include "foundation/controls/FormFocus.h"
#include "foundation/dataaware/FieldEditing.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"

#include <QFocusEvent>

Tx11dbCheckBox::Tx11dbCheckBox(QWidget *parent) : Tx11CheckBox(parent)
{
    m_link.onDataChange = [this] { showField(); };
    m_link.onUpdateData = [this] { writeField(); };
    m_link.onFocusControl = [this] { MoveFocusTo(this); };
}

void Tx11dbCheckBox::showField()
{
    setChecked(m_values.isChecked(field()));
}

void Tx11dbCheckBox::writeField()
{
    if (Field *target = field())
        m_values.write(*target, Checked());
}

void Tx11dbCheckBox::Click()
{
    // A refused edit swallows the click, so the box never shows a state that the field lacks.
    if (!m_link.edit())
        return;
    // Marked before the click is announced: a handler of clicked() that writes the row's
    // pending values then takes the new state.
    m_link.setModified();
    Tx11CheckBox::Click();
}

void Tx11dbCheckBox::focusOutEvent(QFocusEvent *event)
{
    Tx11CheckBox::focusOutEvent(event);
    // Focus that leaves the form writes nothing.
    if (!IsMoveWithinForm(event))
        return;
    Guarded([this] { WriteOnExit(m_link, this); });
}
