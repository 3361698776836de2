/*
 * Shows the ceramic colours as a grid reference list and opens a new window of it through
 * ShowReferenceList.
 */
#include "client/masterdata/lists/CeramicColors_List.h"

#include "client/masterdata/lists/ReferenceListDesigns.h"

TCeramicColorsList::TCeramicColorsList(QWidget *parent)
    : TReferenceListForm(CeramicColorsListDesign(), ListLayout::Grid, parent)
{
}

void OpenCeramicColorsList()
{
    ShowReferenceList(new TCeramicColorsList);
}
