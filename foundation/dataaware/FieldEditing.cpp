/*
 * Shared key and focus rules for the data-aware text controls, which pass in their link and
 * callbacks for starting the edit, keeping the text and showing the field.
 */
#include "foundation/dataaware/FieldEditing.h"

#include "foundation/controls/FormFocus.h"
#include "foundation/uiutils/Guard.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataLink.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// One printable character typed without Ctrl or Alt.
bool isCharacter(const QKeyEvent *event)
{
    const QString text = event->text();
    return text.size() == 1 && text[0].category() != QChar::Other_Control
           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

bool ChangesText(const QKeyEvent *event)
{
    return isCharacter(event) || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete
           || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)
           || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo);
}

bool MayChangeText(const Field *field, const QKeyEvent *event, const std::function<bool()> &startEditing)
{
    // Only a typed character that the field refuses is not taken, and then startEditing is never
    // called; Backspace, paste or a null field all count as taken.
    const bool taken = !(isCharacter(event) && field && !field->isValidChar(event->text().at(0)));
    if (taken && startEditing())
        return true;
    QApplication::beep();
    return false;
}

void TakeUntypedText(FieldDataLink &link, const std::function<bool()> &startEditing,
                     const std::function<std::function<void()>()> &keepText, const std::function<void()> &showField)
{
    if (link.isEditing() && link.canModify()) {
        link.setModified();
        return;
    }
    // Asked before startEditing, because starting the edit shows the field again and would
    // overwrite the new text.
    const std::function<void()> restoreText = keepText();
    bool editing = false;
    // An exception while starting the edit counts as a refusal.
    const bool ok = Guarded([&] { editing = startEditing(); });
    if (!ok || !editing) {
        showField();
        return;
    }
    restoreText();
    link.setModified();
}

bool WriteOnExit(FieldDataLink &link, QWidget *control)
{
    try {
        // Exceptions of other kinds pass on to the caller's guard.
        link.updateOwnData();
        return true;
    } catch (const AppError &error) {
        RefuseExit(control, error.message());
    } catch (const SilentAbort &) {
        RefuseExit(control, QString());
    }
    return false;
}
