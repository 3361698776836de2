#pragma once

#include "client/core/LauncherForm.h"

// The reports launcher: the orders list and the order details reports. Its three hidden buttons
// take no action; since the last of them carries Enter too, Enter does nothing here. An open
// launcher is brought forward.
const LauncherDesign &ReportsListDesign();
