/*
 * Declares the units reference list window and the function that opens it.
 */
#pragma once

#include "client/masterdata/lists/ReferenceListForm.h"

class TUnitList : public TReferenceListForm
{
    Q_OBJECT

public:
    explicit TUnitList(QWidget *parent = nullptr);
};

void OpenUnitsList();
