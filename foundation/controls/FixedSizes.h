#pragma once

class QWidget;

// Edits and lookup combos are 21 pixels high; a fixed-size step of 1 to 6 makes them 101, 205,
// 309, 413, 517 or 621 pixels wide whatever a layout or the code asks, any other step leaves
// the width free.
constexpr int ControlHeight = 21;

bool IsFixedSizeStep(int step);
int FixedSizeWidth(int step);
void ApplyFixedSize(QWidget *control, int step);
