#pragma once

#include "client/core/LauncherForm.h"

// The stock launcher: the current stock, the period reports of the materials received and
// issued, and the stock-in and stock-out documents. Each opening makes a new launcher.
const LauncherDesign &StockListDesign();
