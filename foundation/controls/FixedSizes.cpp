/*
 * Sizes edits and combos: they always get the fixed height, and a step from 1 to 6 also gets a
 * width 104 pixels wider for each step past the first.
 */
#include "foundation/controls/FixedSizes.h"

#include <QWidget>

bool IsFixedSizeStep(int step)
{
    return step >= 1 && step <= 6;
}

int FixedSizeWidth(int step)
{
    // Step 3 gives 101 + 104 * 2 = 309.
    return 101 + 104 * (step - 1);
}

void ApplyFixedSize(QWidget *control, int step)
{
    control->setFixedHeight(ControlHeight);
    if (IsFixedSizeStep(step)) {
        control->setFixedWidth(FixedSizeWidth(step));
    } else {
        // Clearing both limits undoes a fixed width set by an earlier step.
        control->setMinimumWidth(0);
        control->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}
