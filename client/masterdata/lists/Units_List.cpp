/*
 * Defines the units reference list window, shown as a grid, and its opener.
 */
#include "client/masterdata/lists/Units_List.h"

#include "client/masterdata/lists/ReferenceListDesigns.h"

TUnitList::TUnitList(QWidget *parent)
    : TReferenceListForm(UnitsListDesign(), ListLayout::Grid, parent)
{
}

void OpenUnitsList()
{
    // Each call makes a new window, which ShowReferenceList then shows.
    ShowReferenceList(new TUnitList);
}
