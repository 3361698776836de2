#pragma once

#include "client/masterdata/lists/PictureListForm.h"

// The contact points with their names and pictures.
class TContactPointsList : public TPictureListForm
{
public:
    explicit TContactPointsList(QWidget *parent = nullptr);
};

// Opens a further window of the list in the main window when the user may open it.
void OpenContactPointsList();
