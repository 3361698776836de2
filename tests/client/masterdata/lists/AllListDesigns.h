#pragma once

#include "client/masterdata/lists/LabProcRules.h"
#include "client/masterdata/lists/MaterialRules.h"
#include "client/masterdata/lists/PickListDesigns.h"
#include "client/masterdata/lists/PictureListDesigns.h"
#include "client/masterdata/lists/ReferenceListDesigns.h"

// Every list design of the reference-data screens, for the tests that run over all of them.
// A screen whose rows follow a design adds it here.
inline QList<ListDesign> AllListDesigns()
{
    QList<ListDesign> designs = ReferenceListDesigns();
    designs << MaterialProcsListDesign() << LabProcsListDesign() << CentersListDesign() << DoctorsListDesign()
            << DriversListDesign() << TeethListDesign().list << TeethDescriptionListDesign().list
            << ContactPointsListDesign().list << SaddleRelationsListDesign().list;
    return designs;
}
