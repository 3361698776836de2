/*
 * Makes the prepare-colours list a grid-edited reference list of its design and opens it through
 * ShowReferenceList.
 */
#include "client/masterdata/lists/PrepareColors_List.h"

#include "client/masterdata/lists/ReferenceListDesigns.h"

TPrepareColorsList::TPrepareColorsList(QWidget *parent)
    : TReferenceListForm(PrepareColorsListDesign(), ListLayout::Grid, parent)
{
}

void OpenPrepareColorsList()
{
    ShowReferenceList(new TPrepareColorsList);
}
