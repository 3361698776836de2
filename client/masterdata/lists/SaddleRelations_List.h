#pragma once

#include "client/masterdata/lists/PictureListForm.h"

// The saddle relations with their names and pictures, under the contact points' rights.
class TSaddleRelationsList : public TPictureListForm
{
public:
    explicit TSaddleRelationsList(QWidget *parent = nullptr);
};

// Opens a further window of the list in the main window when the user may open it.
void OpenSaddleRelationsList();
