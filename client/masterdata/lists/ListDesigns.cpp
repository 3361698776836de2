#include "client/masterdata/lists/ListDesigns.h"

#include "client/masterdata/LabProcRules.h"
#include "client/masterdata/MaterialRules.h"
#include "client/masterdata/PickListDesigns.h"

QList<ListDesign> AllListDesigns()
{
    return {
        MaterialProcsListDesign(),
        LabProcsListDesign(),
        CentersListDesign(),
        DoctorsListDesign(),
        DriversListDesign(),
    };
}
