#include "foundation/dataaware/Tx11dbMemo.h"

#include "foundation/controls/FormFocus.h"
#include "foundation/dataaware/FieldEditing.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/vocabulary/TextBounds.h"
#include "platform/dataset/Field.h"

#include <QApplication>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTextCursor>

namespace {

bool isLineBreak(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

Tx11dbMemo::Tx11dbMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    followDirection();
    m_link.onDataChange = [this] { showField(); };
    m_link.onUpdateData = [this] { writeField(); };
    m_link.onFocusControl = [this] { MoveFocusTo(this); };
    ConnectGuarded(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_putting)
            return;
        keepWithinLongest();
        typed();
    });
}

// The field's own size for a string, LongestMemoText for a memo: the server takes no more.
int Tx11dbMemo::longest() const
{
    const Field *shown = field();
    if (!shown)
        return 0;
    if (shown->dataType() == FieldType::String && shown->size() > 0)
        return shown->size();
    return shown->dataType() == FieldType::Memo ? LongestMemoText : 0;
}

// Typing or pasting past the longest text keeps its beginning, as an edit with a length does.
void Tx11dbMemo::keepWithinLongest()
{
    const int limit = longest();
    const QString text = toPlainText();
    if (limit <= 0 || text.size() <= limit)
        return;
    QApplication::beep();
    putText(text.left(limit), textCursor().position());
}

// The text is put in only when it differs, so that the cursor stays where the user put it.
void Tx11dbMemo::showField()
{
    const Field *shown = field();
    const QString text = shown ? shown->text() : QString();
    if (toPlainText() != text)
        putText(text, 0);
}

void Tx11dbMemo::putText(const QString &text, int cursor)
{
    const QScopedValueRollback putting(m_putting, true);
    setPlainText(text);
    QTextCursor place = textCursor();
    place.setPosition(qMin(cursor, int(text.size())));
    setTextCursor(place);
}

bool Tx11dbMemo::startEditing()
{
    return !isReadOnly() && m_link.edit();
}

// Typed keys reach here with the row already in edit state; other text (the context menu's
// paste, a drop) starts the edit now.
void Tx11dbMemo::typed()
{
    const auto keepText = [this] {
        return std::function<void()>([this, text = toPlainText(), cursor = textCursor().position()] {
            if (toPlainText() != text)
                putText(text, cursor);
        });
    };
    TakeUntypedText(m_link, [this] { return startEditing(); }, keepText, [this] { showField(); });
}

void Tx11dbMemo::writeField()
{
    if (Field *target = field())
        target->setText(toPlainText());
}

void Tx11dbMemo::keyPressEvent(QKeyEvent *event)
{
    Guarded([&] {
        if (event->key() == Qt::Key_Escape) {
            m_link.reset();
            return;
        }
        if (!isReadOnly() && (ChangesText(event) || isLineBreak(event))
            && !MayChangeText(field(), event, [this] { return startEditing(); }))
            return;
        QPlainTextEdit::keyPressEvent(event);
    });
}

void Tx11dbMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (!IsMoveWithinForm(event))
        return;
    Guarded([this] {
        if (WriteOnExit(m_link, this))
            showField();
    });
}

void Tx11dbMemo::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        followDirection();
}

// Lines without a direction of their own start at the side where the form's text starts.
void Tx11dbMemo::followDirection()
{
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(layoutDirection());
    document()->setDefaultTextOption(option);
}
