#include "client/masterdata/lists/ListDesigns.h"

#include "client/masterdata/LabProcRules.h"
#include "client/masterdata/MaterialRules.h"
#include "client/masterdata/PickListDesigns.h"
#include "client/masterdata/PictureListDesigns.h"

QList<ListDesign> AllListDesigns()
{
    return {
        MaterialProcsListDesign(),
        LabProcsListDesign(),
        CentersListDesign(),
        DoctorsListDesign(),
        DriversListDesign(),
        TeethListDesign().list,
        TeethDescriptionListDesign().list,
        ContactPointsListDesign().list,
        SaddleRelationsListDesign().list,
    };
}
