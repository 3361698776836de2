#include "client/masterdata/lists/ListDesigns.h"

#include "client/masterdata/PictureListDesigns.h"

QList<ListDesign> AllListDesigns()
{
    return {
        TeethListDesign().list,
        TeethDescriptionListDesign().list,
        ContactPointsListDesign().list,
        SaddleRelationsListDesign().list,
    };
}
