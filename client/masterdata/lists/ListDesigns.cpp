#include "client/masterdata/lists/ListDesigns.h"

#include "client/masterdata/LabProcRules.h"
#include "client/masterdata/MaterialRules.h"

QList<ListDesign> AllListDesigns()
{
    return {
        MaterialProcsListDesign(),
        LabProcsListDesign(),
    };
}
