/*
 * Declares the prepare-colours list form and the function that opens it.
 */
#pragma once

#include "client/masterdata/lists/ReferenceListForm.h"

class TPrepareColorsList : public TReferenceListForm
{
    Q_OBJECT

public:
    explicit TPrepareColorsList(QWidget *parent = nullptr);
};

void OpenPrepareColorsList();
