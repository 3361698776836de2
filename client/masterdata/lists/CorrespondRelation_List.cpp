/*
 * Shows the correspond relations as a grid reference list and opens a new window of it through
 * ShowReferenceList.
 */
#include "client/masterdata/lists/CorrespondRelation_List.h"

#include "client/masterdata/lists/ReferenceListDesigns.h"

TCorrespondRelationList::TCorrespondRelationList(QWidget *parent)
    : TReferenceListForm(CorrespondRelationListDesign(), ListLayout::Grid, parent)
{
}

void OpenCorrespondRelationList()
{
    ShowReferenceList(new TCorrespondRelationList);
}
