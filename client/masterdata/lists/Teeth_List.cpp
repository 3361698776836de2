/*
 * Defines the teeth picture list window and its opener from TeethListDesign.
 */
#include "client/masterdata/lists/Teeth_List.h"

TTeethList::TTeethList(QWidget *parent) : TPictureListForm(TeethListDesign(), parent) {}

void OpenTeethList()
{
    OpenPictureList(TeethListDesign(), [] { return new TTeethList; });
}
