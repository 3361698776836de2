#include "client/core/ScreenLookups.h"

ScreenLookups::~ScreenLookups() = default;
