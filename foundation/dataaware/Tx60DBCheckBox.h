#pragma once

#include "foundation/controls/Tx60CheckBox.h"
#include "foundation/dataaware/FieldBinding.h"

// The second generation's check box of a field of the current row (the drivers' "Active"
// flag), read and written by the rule of CheckBoxValues. It follows its field as the dataset
// scrolls or changes. A click or Space toggles it only when the row can be edited: the
// dataset goes into edit state and the field is written at once. A value the field refuses
// is shown in the error box and the box shows the field again.
class Tx60DBCheckBox : public Tx60CustomCheckBox, public CheckBoxBinding
{
    Q_OBJECT

public:
    explicit Tx60DBCheckBox(QWidget *parent = nullptr);

protected:
    void nextCheckState() override;
    void showField() override;
};
