#include "client/masterdata/lists/ListDesigns.h"

#include "client/masterdata/lists/ReferenceListDesigns.h"

QList<ListDesign> AllListDesigns()
{
    QList<ListDesign> designs;
    designs << ReferenceListDesigns();
    return designs;
}
