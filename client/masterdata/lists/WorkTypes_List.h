/*
 * Declares the work types reference list window and the function that opens it.
 */
#pragma once

#include "client/masterdata/lists/ReferenceListForm.h"

class TWorkTypesList : public TReferenceListForm
{
    Q_OBJECT

public:
    explicit TWorkTypesList(QWidget *parent = nullptr);
};

void OpenWorkTypesList();
