/*
 * Shows the contact points as a picture list; opening passes the list's design and a window
 * factory.
 */
#include "client/masterdata/lists/ContactPoints_List.h"

TContactPointsList::TContactPointsList(QWidget *parent) : TPictureListForm(ContactPointsListDesign(), parent) {}

void OpenContactPointsList()
{
    OpenPictureList(ContactPointsListDesign(), [] { return new TContactPointsList; });
}
