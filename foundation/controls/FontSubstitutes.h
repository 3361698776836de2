#pragma once

// Maps the Windows font families that the forms name (Tahoma, MS Sans Serif, Arial ...) to
// installed families that carry both Latin and Arabic glyphs, and makes Tahoma 8 points the
// application's default font, the size the forms are designed for. Both programs
// call it once at start, before the first window is made.
void InstallDesktopFonts();
