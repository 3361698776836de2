#pragma once

#include "client/masterdata/lists/PictureListForm.h"

// The teeth and their pictures; the user types a tooth's number.
class TTeethList : public TPictureListForm
{
public:
    explicit TTeethList(QWidget *parent = nullptr);
};

// Opens a further window of the list in the main window when the user may open it.
void OpenTeethList();
