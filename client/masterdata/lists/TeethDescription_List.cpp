/*
 * Defines the teeth description picture list window and its opener, both built from
 * TeethDescriptionListDesign.
 */
#include "client/masterdata/lists/TeethDescription_List.h"

TTeethDescriptionList::TTeethDescriptionList(QWidget *parent) : TPictureListForm(TeethDescriptionListDesign(), parent) {}

void OpenTeethDescriptionList()
{
    OpenPictureList(TeethDescriptionListDesign(), [] { return new TTeethDescriptionList; });
}
