/*
 * Checks a key press in an amount box before the box sees it. TypedAmount works out the text the
 * box would hold after the character, from the box's text, cursor and selection. A press is
 * refused when no such text exists, when it is longer than the box allows, or when startEditing
 * declines; otherwise the character goes in.
 */
#include "foundation/controls/AmountTyping.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

namespace {

// Control characters and Ctrl or Alt chords count as no typed character, so shortcuts and editing
// keys fall through to the box.
bool IsTypedCharacter(const QKeyEvent *event)
{
    const QString text = event->text();
    return text.size() == 1 && text[0].category() != QChar::Other_Control
           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

bool TypeAmountKey(QLineEdit *box, const QKeyEvent *event, const AmountFormat &format,
                   const std::function<bool()> &startEditing)
{
    if (!IsTypedCharacter(event))
        return false;
    // The selection is passed too, because a typed character replaces a selection rather than
    // adding to it.
    const std::optional<QString> next = TypedAmount(box->text(), box->cursorPosition(), box->selectionStart(),
                                                    int(box->selectedText().size()), event->text().at(0), format);
    if (!next || next->size() > box->maxLength()) {
        QApplication::beep();
        QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), AmountTypingHint(), box);
        return true;
    }
    // startEditing is asked only once the amount is known to be acceptable, and a refusal there
    // beeps without the hint.
    if (!startEditing()) {
        QApplication::beep();
        return true;
    }
    // Hides a hint left by an earlier refused key.
    QToolTip::hideText();
    box->insert(QString(AmountCharacter(event->text().at(0))));
    return true;
}
