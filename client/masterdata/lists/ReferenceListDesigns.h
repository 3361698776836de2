#pragma once

#include "client/masterdata/lists/ListDesign.h"

// The simple reference lists opened from the Setup List: one design each.
ListDesign UnitsListDesign();
ListDesign WorkTypesListDesign();
ListDesign LabTestTypesListDesign();
ListDesign AbutmentTypesListDesign();
ListDesign ImplantSysListDesign();
ListDesign InternalColorsListDesign();
ListDesign CeramicColorsListDesign();
ListDesign PrepareColorsListDesign();
ListDesign GumColorsListDesign();
ListDesign CorrespondRelationListDesign();
ListDesign PrimaryMaterialsListDesign();

// All of the above, in the Setup List's order of their tables.
QList<ListDesign> ReferenceListDesigns();
