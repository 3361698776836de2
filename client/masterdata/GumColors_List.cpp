/*
 * Shows the gum colours reference list, a TReferenceListForm on GumColorsListDesign laid out as a
 * grid.
 */
#include "client/masterdata/GumColors_List.h"

#include "client/masterdata/lists/ReferenceListDesigns.h"

TGumColorsList::TGumColorsList(QWidget *parent)
    : TReferenceListForm(GumColorsListDesign(), ListLayout::Grid, parent)
{
}

void OpenGumColorsList()
{
    ShowReferenceList(new TGumColorsList);
}
