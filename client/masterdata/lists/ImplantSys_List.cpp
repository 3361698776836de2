/*
 * The implant systems' reference list: the shared form in its grid layout, shown by the shared
 * routine.
 */
#include "client/masterdata/lists/ImplantSys_List.h"

#include "client/masterdata/lists/ReferenceListDesigns.h"

TImplantSysList::TImplantSysList(QWidget *parent)
    : TReferenceListForm(ImplantSysListDesign(), ListLayout::Grid, parent)
{
}

void OpenImplantSysList()
{
    ShowReferenceList(new TImplantSysList);
}
