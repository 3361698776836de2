#pragma once

#include "client/core/LauncherForm.h"

// The customers launcher: the delivered orders' dues and a centre's statement. Enter opens the
// statement, whose button is the last to carry it. An open launcher is brought forward.
const LauncherDesign &CustomersListDesign();
