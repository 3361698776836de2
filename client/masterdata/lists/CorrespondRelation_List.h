/*
 * Declares the correspond relations reference list window and the function that opens it, as the
 * file's only two members.
 */
#pragma once

#include "client/masterdata/lists/ReferenceListForm.h"

class TCorrespondRelationList : public TReferenceListForm
{
    Q_OBJECT

public:
    explicit TCorrespondRelationList(QWidget *parent = nullptr);
};

void OpenCorrespondRelationList();
