#include "client/masterdata/lists/ListDesigns.h"

#include "client/masterdata/LabProcRules.h"
#include "client/masterdata/MaterialRules.h"
#include "client/masterdata/PickListDesigns.h"
#include "client/masterdata/PictureListDesigns.h"
#include "client/masterdata/lists/ReferenceListDesigns.h"

QList<ListDesign> AllListDesigns()
{
    QList<ListDesign> designs = ReferenceListDesigns();
    designs << MaterialProcsListDesign() << LabProcsListDesign() << CentersListDesign() << DoctorsListDesign()
            << DriversListDesign() << TeethListDesign().list << TeethDescriptionListDesign().list
            << ContactPointsListDesign().list << SaddleRelationsListDesign().list;
    return designs;
}
