#pragma once

#include "foundation/utils/AmountEntry.h"

#include <functional>

class QKeyEvent;
class QLineEdit;

// A key press in an amount's box (AmountEntry.h): a typed character goes in as the amount holds
// it, once startEditing allows a change, or is refused with a beep and the hint shown beside the
// box. Answers false for a key that types no character, which the box handles as usual.
bool TypeAmountKey(QLineEdit *box, const QKeyEvent *event, const AmountFormat &format,
                   const std::function<bool()> &startEditing);
