#pragma once

#include "foundation/controls/ControlTypes.h"
#include "foundation/utils/WinColor.h"

class QPainter;

// Fills the rectangle (0, 0, width, height) of the painter's device with 255 bands running
// from one colour to the other in the given direction; reversed directions start from
// colorTo. The colours are read as raw $00BBGGRR bytes: the high byte is ignored and a
// system colour constant is not resolved. Each band (a rectangle or an ellipse) is filled without
// an outline: right and bottom edges excluded, one pixel less in width and height.
void PaintGradient(QPainter &painter, int width, int height, WinColor::Value colorFrom, WinColor::Value colorTo,
                   TxGradDir direction);

// Multiply-then-divide: a·b/c in 64 bits, rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);
