/*
 * Declares the internal colours' reference-list form and the routine that shows it.
 */
#pragma once

#include "client/masterdata/lists/ReferenceListForm.h"

class TInternalColorsList : public TReferenceListForm
{
    Q_OBJECT

public:
    explicit TInternalColorsList(QWidget *parent = nullptr);
};

void OpenInternalColorsList();
