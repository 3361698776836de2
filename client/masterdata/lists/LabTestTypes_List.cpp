/*
 * The lab test types' reference list: the shared form in its grid layout, shown by the shared
 * routine.
 */
#include "client/masterdata/lists/LabTestTypes_List.h"

#include "client/masterdata/lists/ReferenceListDesigns.h"

TLabTestTypesList::TLabTestTypesList(QWidget *parent)
    : TReferenceListForm(LabTestTypesListDesign(), ListLayout::Grid, parent)
{
}

void OpenLabTestTypesList()
{
    ShowReferenceList(new TLabTestTypesList);
}
