/*
 * Declares the abutment types reference list window and the function that opens it.
 */
#pragma once

#include "client/masterdata/lists/ReferenceListForm.h"

class TAbutmentTypesList : public TReferenceListForm
{
    Q_OBJECT

public:
    explicit TAbutmentTypesList(QWidget *parent = nullptr);
};

void OpenAbutmentTypesList();
