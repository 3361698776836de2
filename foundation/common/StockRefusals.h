#pragma once

#include "foundation/common/SharedRefusals.h"

// The refusals of a stock document's lines, which the stock screens show and the server, checking
// the document again, answers in both languages.

// A line without its material.
SharedRefusal IncorrectMaterialRefusal();
// A line whose material is missing or has no unit.
SharedRefusal IncorrectUnitRefusal();
// A document that would take a material's stock below zero. The two blanks are the screens'.
SharedRefusal StockShortRefusal();
