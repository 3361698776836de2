#include "client/masterdata/lists/ListDesigns.h"

QList<ListDesign> AllListDesigns()
{
    return {};
}
