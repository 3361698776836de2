/*
 * Declares the gum colours' reference-list form and the routine that shows it.
 */
#pragma once

#include "client/masterdata/lists/ReferenceListForm.h"

class TGumColorsList : public TReferenceListForm
{
    Q_OBJECT

public:
    explicit TGumColorsList(QWidget *parent = nullptr);
};

void OpenGumColorsList();
