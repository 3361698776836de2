#pragma once

#include "client/masterdata/lists/PickListForm.h"

class Tx11dbFixedDropList;

// The doctors of the centres. A doctor added here belongs to the centre the dialog was given.
class TDoctorsList : public TPickListForm
{
    Q_OBJECT

public:
    TDoctorsList(int centerId, QWidget *parent = nullptr);

    Tx11dbEdit *xDr_Phone;
    Tx11dbFixedDropList *xCenter_id;
    Tx11dbEdit *xNurse_Phone;

private:
    void FormBeforeOpen() override;
};

// Lets the user add a doctor of the centre or pick any doctor; true with its id in doctorId (0
// for an empty list). False, with doctorId as it was, without the "Open" right or when the
// dialog could not open.
bool PickDoctor(int &doctorId, int centerId);
