#pragma once

#include "client/masterdata/lists/PickListForm.h"

class Tx11dbCheckBox;

// The laboratory's drivers; a new driver is active.
class TDriversList : public TPickListForm
{
    Q_OBJECT

public:
    explicit TDriversList(QWidget *parent = nullptr);

    Tx11dbEdit *xPhone;
    Tx11dbCheckBox *xIs_active;
};

// Lets the user add a driver or pick one; true with its id in driverId (0 for an empty list).
// False, with driverId as it was, without the "Open" right or when the dialog could not open.
bool PickDriver(int &driverId);
