#pragma once

#include "foundation/controls/Tx11LookupCombo.h"
#include "foundation/dataaware/FieldBinding.h"

// The pick list of a field of the current row: it chooses the item whose value is the
// field's text ("-1" and "0" stand for True and False), and a choice of the user is written
// to the field at once when the row can be edited (a refused edit shows the field's value
// again); a text that names no item empties it. Only the items of the list can be chosen.
class Tx11dbFixedDropList : public Tx11FixedDropList, public FieldBinding
{
    Q_OBJECT

public:
    explicit Tx11dbFixedDropList(QWidget *parent = nullptr);

protected:
    void showField() override;

private:
    void writeChoice();

    bool m_writing = false;
};
