#pragma once

// Registers every screen whose rights can be granted, in the catalogue's fixed order. Runs
// once at start, before the data module and the main window; a second call adds nothing.
void RegisterAllScreens();
