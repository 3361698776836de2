/*
 * Declares the ceramic colours reference list window and the function that opens it.
 */
#pragma once

#include "client/masterdata/lists/ReferenceListForm.h"

class TCeramicColorsList : public TReferenceListForm
{
    Q_OBJECT

public:
    explicit TCeramicColorsList(QWidget *parent = nullptr);
};

void OpenCeramicColorsList();
