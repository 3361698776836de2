/*
 * Shows the abutment types as a grid reference list and opens a new window of it through
 * ShowReferenceList.
 */
#include "client/masterdata/lists/AbutmentTypes_List.h"

#include "client/masterdata/lists/ReferenceListDesigns.h"

TAbutmentTypesList::TAbutmentTypesList(QWidget *parent)
    : TReferenceListForm(AbutmentTypesListDesign(), ListLayout::Grid, parent)
{
}

void OpenAbutmentTypesList()
{
    ShowReferenceList(new TAbutmentTypesList);
}
