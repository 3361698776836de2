#pragma once

#include "client/masterdata/lists/PictureListForm.h"

// The descriptions of teeth (dental status) with their names and pictures.
class TTeethDescriptionList : public TPictureListForm
{
public:
    explicit TTeethDescriptionList(QWidget *parent = nullptr);
};

// Opens a further window of the list in the main window when the user may open it.
void OpenTeethDescriptionList();
