#pragma once

#include "client/core/LauncherForm.h"

// The launcher of the reference lists: one button per list, each opening a new window of its
// list, which checks its own "Open" right. Each opening makes a new launcher.
const LauncherDesign &SetupListDesign();
