#pragma once

#include "client/core/LauncherForm.h"

// The job orders launcher: one button per order list of the laboratory's stages, the approval
// list and the held list, each opening its list, which checks its own "Open" right. An open
// launcher is brought forward.
const LauncherDesign &JobOrdersListDesign();
