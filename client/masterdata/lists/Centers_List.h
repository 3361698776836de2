#pragma once

#include "client/masterdata/lists/PickListForm.h"

class Tx11dbMemo;

// The dental centres that send orders.
class TCentersList : public TPickListForm
{
    Q_OBJECT

public:
    explicit TCentersList(QWidget *parent = nullptr);

    Tx11dbMemo *xAddress;
    Tx11dbEdit *xPhone;
};

// Lets the user add a centre or pick one; true with its id in centerId (0 for an empty list).
// False, with centerId as it was, without the "Open" right or when the dialog could not open.
bool PickCenter(int &centerId);
