/*
 * Defines the saddle relations picture list window and its opener, both built from
 * SaddleRelationsListDesign.
 */
#include "client/masterdata/lists/SaddleRelations_List.h"

TSaddleRelationsList::TSaddleRelationsList(QWidget *parent) : TPictureListForm(SaddleRelationsListDesign(), parent) {}

void OpenSaddleRelationsList()
{
    OpenPictureList(SaddleRelationsListDesign(), [] { return new TSaddleRelationsList; });
}
