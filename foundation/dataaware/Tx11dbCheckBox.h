#pragma once

#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/dataaware/FieldBinding.h"

// The check box of a field of the current row, read and written by the rule of
// CheckBoxValues (ValueChecked and ValueUnchecked). A click toggles only when the row can be
// edited; the box writes the field when it is left or when the dataset posts. A write the
// field refuses brings the focus back and says why.
class Tx11dbCheckBox : public Tx11CheckBox, public CheckBoxBinding
{
    Q_OBJECT

public:
    explicit Tx11dbCheckBox(QWidget *parent = nullptr);

protected:
    void Click() override;
    void focusOutEvent(QFocusEvent *event) override;
    void showField() override;

private:
    void writeField();
};
