/*
 * Declares the implant systems' reference-list form and the routine that shows it.
 */
#pragma once

#include "client/masterdata/lists/ReferenceListForm.h"

class TImplantSysList : public TReferenceListForm
{
    Q_OBJECT

public:
    explicit TImplantSysList(QWidget *parent = nullptr);
};

void OpenImplantSysList();
