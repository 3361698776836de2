/*
 * The gum colours' reference list: the shared form in its grid layout, shown by the shared
 * routine.
 */
#include "client/masterdata/lists/GumColors_List.h"

#include "client/masterdata/lists/ReferenceListDesigns.h"

TGumColorsList::TGumColorsList(QWidget *parent)
    : TReferenceListForm(GumColorsListDesign(), ListLayout::Grid, parent)
{
}

void OpenGumColorsList()
{
    ShowReferenceList(new TGumColorsList);
}
