#pragma once

#include "client/masterdata/lists/ListDesign.h"

// Every list design of the reference-data screens, for the tests that run over all of them.
// A screen whose rows follow a design adds it here.
QList<ListDesign> AllListDesigns();
