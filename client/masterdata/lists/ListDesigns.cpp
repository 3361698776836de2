#include "client/masterdata/lists/ListDesigns.h"

#include "client/masterdata/PickListDesigns.h"

QList<ListDesign> AllListDesigns()
{
    return {
        CentersListDesign(),
        DoctorsListDesign(),
        DriversListDesign(),
    };
}
