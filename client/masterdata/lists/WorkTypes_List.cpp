/*
 * Defines the work types reference list window, shown as a grid, and its opener.
 */
#include "client/masterdata/lists/WorkTypes_List.h"

#include "client/masterdata/lists/ReferenceListDesigns.h"

TWorkTypesList::TWorkTypesList(QWidget *parent)
    : TReferenceListForm(WorkTypesListDesign(), ListLayout::Grid, parent)
{
}

void OpenWorkTypesList()
{
    // Each call makes a new window, which ShowReferenceList then shows.
    ShowReferenceList(new TWorkTypesList);
}
