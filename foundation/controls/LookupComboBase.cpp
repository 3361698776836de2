#include "foundation/controls/LookupComboBase.h"

#include "foundation/controls/FormFocus.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/utils/TextUtils.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

Qt::KeyboardModifiers shiftState(const QKeyEvent *event)
{
    return event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A key that types a character into the edit (Space included).
bool typesCharacter(const QKeyEvent *event)
{
    const QString text = event->text();
    return !text.isEmpty() && text[0].category() != QChar::Other_Control
           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

LookupComboBase::LookupComboBase(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    // Typed text must never become an item: the items and the values would fall out of step.
    setInsertPolicy(QComboBox::NoInsert);
    // Completion is our own: the list may be open while the user types, and Qt's completer
    // does not work then.
    setCompleter(nullptr);
    setMaxVisibleItems(8);
    view()->installEventFilter(this);
    ConnectGuarded(lineEdit(), &QLineEdit::textEdited, this, [this] { emit changed(); });
    ConnectGuarded(this, &QComboBox::activated, this, [this] { emit changed(); });
}

int LookupComboBase::findItem(const QString &text) const
{
    for (int index = 0; index < count(); ++index)
        if (itemText(index).compare(text, Qt::CaseInsensitive) == 0)
            return index;
    return -1;
}

QString LookupComboBase::Data() const
{
    if (m_values.isEmpty())
        return {};
    const QString shown = currentText();
    int index = currentIndex();
    if (index < 0 || itemText(index) != shown)
        index = findItem(shown);
    return index >= 0 && index < m_values.size() ? m_values[index] : QString();
}

void LookupComboBase::setData(const QString &value)
{
    int index = -1;
    for (int i = 0; i < m_values.size() && index < 0; ++i)
        if (m_values[i].compare(value, Qt::CaseInsensitive) == 0)
            index = i;
    if (index >= count())
        index = -1;
    setCurrentIndex(index);
    setEditText(index >= 0 ? itemText(index) : QString());
}

bool LookupComboBase::IsEmpty() const
{
    return IsBlank(Data());
}

void LookupComboBase::Clear()
{
    clear();
    m_values.clear();
}

void LookupComboBase::setItems(const QStringList &items)
{
    clear();
    addItems(items);
    setCurrentIndex(-1);
    setEditText(QString());
}

void LookupComboBase::RestoreText()
{
    if (IsBlank(m_enterText)) {
        setCurrentIndex(-1);
        setEditText(QString());
        return;
    }
    if (m_enterIndex >= 0 && m_enterIndex < count() && itemText(m_enterIndex) == m_enterText)
        setCurrentIndex(m_enterIndex);
    setEditText(m_enterText);
}

void LookupComboBase::clearChoice()
{
    setCurrentIndex(-1);
    setEditText(QString());
    emit changed();
}

// Opening the list takes the focus from the edit, which drops its selection; typed text must
// still replace what was selected.
void LookupComboBase::openListKeepingSelection()
{
    QLineEdit *edit = lineEdit();
    const int start = edit ? edit->selectionStart() : -1;
    const int length = edit ? int(edit->selectedText().size()) : 0;
    showPopup();
    if (start >= 0)
        edit->setSelection(start, length);
}

// Sends a typing key to the edit, also while the open list holds the keyboard, completes the
// text to the first item it begins, and lets the list mark the item the text now names.
void LookupComboBase::typeIntoEdit(QKeyEvent *event)
{
    QLineEdit *edit = lineEdit();
    if (!edit)
        return;
    QApplication::sendEvent(edit, event);
    if (typesCharacter(event))
        completeTyped(edit);
    followTextInList();
}

// The rest of the item's name follows the typed text, selected, so that typing on replaces it.
// The completed name is a change of its own: the typed part alone named no item.
void LookupComboBase::completeTyped(QLineEdit *edit)
{
    const QString typed = edit->text();
    if (typed.isEmpty() || edit->hasSelectedText() || edit->cursorPosition() != typed.size())
        return;
    for (int index = 0; index < count(); ++index) {
        const QString name = itemText(index);
        if (name.startsWith(typed, Qt::CaseInsensitive)) {
            edit->setText(name);
            edit->setSelection(int(typed.size()), int(name.size() - typed.size()));
            if (name != typed)
                emit changed();
            return;
        }
    }
}

void LookupComboBase::followTextInList()
{
    if (!view()->isVisible())
        return;
    const int index = findItem(currentText());
    view()->setCurrentIndex(index >= 0 ? model()->index(index, modelColumn(), rootModelIndex()) : QModelIndex());
}

void LookupComboBase::keyPressEvent(QKeyEvent *event)
{
    Guarded([&] {
        const int key = event->key();
        const bool plain = shiftState(event) == Qt::NoModifier;
        switch (key) {
        case Qt::Key_Insert:
            QComboBox::keyPressEvent(event);
            return;
        case Qt::Key_Backspace:
            clearChoice();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            FocusNextControl(this);
            return;
        case Qt::Key_Escape:
            if (plain) {
                RestoreText();
                hidePopup();
                return;
            }
            break;
        case Qt::Key_Delete:
            setEditText(QString());
            return;
        case Qt::Key_Space:
            if (plain) {
                showPopup();
                return;
            }
            break;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (plain) {
                FocusNextControl(this, key == Qt::Key_Down);
                return;
            }
            break;
        default:
            break;
        }
        if (plain)
            openListKeepingSelection();
        if (typesCharacter(event) || key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home
            || key == Qt::Key_End)
            typeIntoEdit(event);
        else
            QComboBox::keyPressEvent(event);
    });
}

// The keys that reach the open list. Typing keeps going into the edit; the arrows, Page Up
// and Page Down move in the list.
bool LookupComboBase::handleOpenListKey(QKeyEvent *event)
{
    const int key = event->key();
    const bool plain = shiftState(event) == Qt::NoModifier;
    if (key == Qt::Key_Backspace) {
        clearChoice();
    } else if (isEnter(key)) {
        const QModelIndex marked = view()->currentIndex();
        if (marked.isValid()) {
            const int row = marked.row();
            const bool other = row != currentIndex() || currentText() != itemText(row);
            setCurrentIndex(row);
            setEditText(itemText(row));
            if (other)
                emit changed();
        }
        hidePopup();
    } else if (key == Qt::Key_Escape && plain) {
        RestoreText();
        hidePopup();
    } else if (key == Qt::Key_Delete) {
        setEditText(QString());
        followTextInList();
    } else if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        hidePopup();
        FocusNextControl(this, key == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
    } else if (typesCharacter(event) || key == Qt::Key_Left || key == Qt::Key_Right) {
        typeIntoEdit(event);
    } else {
        return false;
    }
    return true;
}

bool LookupComboBase::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::KeyPress) {
        bool taken = false;
        Guarded([&] { taken = handleOpenListKey(static_cast<QKeyEvent *>(event)); });
        if (taken)
            return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void LookupComboBase::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    if (IsMoveWithinForm(event)) {
        m_enterText = currentText();
        m_enterIndex = currentIndex();
    }
}

void LookupComboBase::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    if (!IsMoveWithinForm(event))
        return;
    Guarded([&] {
        if (m_limitToList && !IsBlank(currentText()) && findItem(currentText()) < 0) {
            QApplication::beep();
            RefuseExit(this, QString());
        }
    });
}
