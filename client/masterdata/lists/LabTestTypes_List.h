/*
 * Declares the lab test types' reference-list form and the routine that shows it.
 */
#pragma once

#include "client/masterdata/lists/ReferenceListForm.h"

class TLabTestTypesList : public TReferenceListForm
{
    Q_OBJECT

public:
    explicit TLabTestTypesList(QWidget *parent = nullptr);
};

void OpenLabTestTypesList();
