#pragma once

#include "client/masterdata/lists/ListDesign.h"

// The lists that the order screens pick a centre, a doctor or a driver from: each is edited in
// a dialog beside its grid, and the row current when the dialog closes is the one picked.
ListDesign CentersListDesign();
ListDesign DoctorsListDesign();
ListDesign DriversListDesign();
