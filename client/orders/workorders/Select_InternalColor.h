#pragma once

#include "client/core/PickDialog.h"

// The internal colours' pick list: "Select_InternalColor" over InternalColors, by Color_id.
TPickListDesign InternalColorPickDesign();

// Lets the user pick an internal colour, starting from colorId. Ok stores the chosen Color_id
// in colorId and answers it (0 for an empty list); Cancel (the button, Esc, the close box)
// stores -1 and answers -1, which is no colour: a caller stores none for it; any other end
// answers 0 and leaves colorId.
int PickInternalColor(int &colorId);
