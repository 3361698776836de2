/*
 * The internal colours' reference list: the shared form in its grid layout, shown by the shared
 * routine.
 */
#include "client/masterdata/lists/InternalColors_List.h"

#include "client/masterdata/lists/ReferenceListDesigns.h"

TInternalColorsList::TInternalColorsList(QWidget *parent)
    : TReferenceListForm(InternalColorsListDesign(), ListLayout::Grid, parent)
{
}

void OpenInternalColorsList()
{
    ShowReferenceList(new TInternalColorsList);
}
