#pragma once

#include <functional>

class Field;
class FieldDataLink;
class QKeyEvent;
class QWidget;

// The rules of typing and leaving that the data-aware text controls share.

// Keys that change the text of an edit (Enter, which a memo takes as a line break, is no
// such key here); what they would do needs the dataset in edit state first.
bool ChangesText(const QKeyEvent *event);

// Whether a key that changes the text may go on: a typed character must be one the field
// takes, and startEditing must put the row into edit state. A refused key beeps.
bool MayChangeText(const Field *field, const QKeyEvent *event, const std::function<bool()> &startEditing);

// Text that reached the control without a key press (the context menu's paste, a drop)
// follows the rule of typing: the row is put into edit state and the new text stays, marked
// for writing; when the edit is refused, the field's value shows again. keepText is asked
// before the edit starts (which shows the field again) and answers how to put the text back.
void TakeUntypedText(FieldDataLink &link, const std::function<bool()> &startEditing,
                     const std::function<std::function<void()>()> &keepText, const std::function<void()> &showField);

// Has the control write its pending text as it is left. A write the field refuses puts the
// focus back on the control once the focus change is over and says why; the answer is then
// false. Runs inside the guard of the focus-out handler.
bool WriteOnExit(FieldDataLink &link, QWidget *control);
