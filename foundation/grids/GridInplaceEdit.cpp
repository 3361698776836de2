/*
 * A line edit placed on the grid's viewport over the current cell, with a tool button and a popup
 * list as its children. The button runs the grid's ellipsis action or opens and closes the list.
 * Choosing an item sets the text, or for a lookup list stores that item's key, and then calls
 * editorListClosed. Each key first goes to the grid's editorKeyPress, flagged with whether it
 * moves within the grid. Editing keys must then pass CanEditAcceptKey and CanEditModify before the
 * edit takes them.
 */
#include "foundation/grids/GridInplaceEdit.h"

#include "foundation/grids/CustomDBGrid.h"
#include "foundation/uiutils/Guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QToolButton>

TDBGridInplaceEdit::TDBGridInplaceEdit(TxCustomDBGrid *grid)
    : QLineEdit(grid->viewport()), m_grid(grid), m_button(new QToolButton(this)), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("InplaceEdit"));
    setFrame(false);
    hide();
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->hide();
    connect(m_button, &QToolButton::clicked, this, [this] {
        Guarded([this] {
            if (m_style == esEllipsis)
                m_grid->editButtonClicked();
            else if (listVisible())
                CloseUp(false);
            else
                DropDown();
        });
    });
    // As a Qt::Popup the list is a separate top-level window: it is placed in global coordinates
    // and closes on a click outside it. The filter catches its Enter and Escape.
    m_list->setWindowFlags(Qt::Popup);
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemClicked, this, [this] { Guarded([this] { CloseUp(true); }); });
}

void TDBGridInplaceEdit::setEditStyle(EditStyle style)
{
    m_style = style;
    if (style == esEllipsis) {
        m_button->setArrowType(Qt::NoArrow);
        m_button->setText(QStringLiteral("…"));
    } else {
        m_button->setArrowType(Qt::DownArrow);
        m_button->setText(QString());
    }
    m_button->setVisible(style != esSimple);
    placeButton();
}

void TDBGridInplaceEdit::setListItems(const QStringList &items, const QVariantList &keys)
{
    m_list->clear();
    m_list->addItems(items);
    m_keys = keys;
}

bool TDBGridInplaceEdit::listVisible() const
{
    return m_list->isVisible();
}

void TDBGridInplaceEdit::DropDown()
{
    if (m_style != esPickList || listVisible())
        return;
    int current = -1;
    for (int i = 0; i < m_list->count(); ++i) {
        // Preselects, for a lookup list, the item whose key equals the chosen key, and otherwise
        // the item whose text equals the edit's; -1 when none match.
        const bool match = m_useDataList ? i < m_keys.size() && m_keys[i] == m_chosenKey : m_list->item(i)->text() == text();
        if (match) {
            current = i;
            break;
        }
    }
    m_list->setCurrentRow(current);
    // Shows between 1 and m_dropDownRows rows. For example, 20 items with 7 drop-down rows give 7
    // times the row height plus 4 pixels; the width is never less than the edit's.
    const int rows = std::clamp(m_list->count(), 1, std::max(1, m_dropDownRows));
    const int rowHeight = std::max(m_list->sizeHintForRow(0), fontMetrics().height() + 2);
    const QPoint below = mapToGlobal(QPoint(0, height()));
    m_list->setGeometry(below.x(), below.y(), std::max(width(), m_list->sizeHintForColumn(0) + 8), rows * rowHeight + 4);
    m_list->show();
    m_list->setFocus(Qt::PopupFocusReason);
}

void TDBGridInplaceEdit::CloseUp(bool accept)
{
    if (!listVisible())
        return;
    const int row = m_list->currentRow();
    m_list->hide();
    // Focus returns to the edit either way. Cancelling, or having no current row, leaves the text
    // and the key unchanged and doesn't notify the grid.
    setFocus(Qt::PopupFocusReason);
    if (!accept || row < 0)
        return;
    if (m_useDataList)
        m_chosenKey = m_keys.value(row);
    else
        setText(m_list->item(row)->text());
    m_grid->editorListClosed(true);
}

bool TDBGridInplaceEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Guarded([this] { CloseUp(true); });
            return true;
        }
        if (key == Qt::Key_Escape) {
            CloseUp(false);
            return true;
        }
    }
    return QLineEdit::eventFilter(watched, event);
}

// A key changes the text if it is a paste, cut, undo or redo shortcut, Backspace or Delete, or a
// printable character typed without Control or Alt.
bool TDBGridInplaceEdit::keyWouldModify(const QKeyEvent *event) const
{
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo)
        || event->matches(QKeySequence::Redo))
        return true;
    const int key = event->key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
        return true;
    const QString typed = event->text();
    return !typed.isEmpty() && typed.front().isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

void TDBGridInplaceEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // The keypad flag is masked out, so keypad arrows and Enter count as the plain keys with no
    // modifier.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Down && modifiers == Qt::AltModifier) || key == Qt::Key_F4) {
        Guarded([this] { DropDown(); });
        return;
    }
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // With all the text selected, the caret counts as both at the start and at the end, so Left or
    // Right leaves the cell at once.
    const bool wholeSelected = selectedText().size() == text().size();
    const bool atStart = (cursorPosition() == 0 && !hasSelectedText()) || wholeSelected;
    const bool atEnd = (cursorPosition() == text().size() && !hasSelectedText()) || wholeSelected;
    bool toGrid = false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_F2:
        toGrid = true;
        break;
    case Qt::Key_Insert:
        toGrid = modifiers == Qt::NoModifier;
        break;
    case Qt::Key_Left:
        toGrid = modifiers == Qt::ControlModifier || (modifiers == Qt::NoModifier && (rightToLeft ? atEnd : atStart));
        break;
    case Qt::Key_Right:
        toGrid = modifiers == Qt::ControlModifier || (modifiers == Qt::NoModifier && (rightToLeft ? atStart : atEnd));
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Delete:
        toGrid = modifiers == Qt::ControlModifier;
        break;
    default:
        break;
    }
    // Every key goes to the grid's hook and the form's handler first; the moving keys also to
    // the grid's keys. The edit keeps the rest, so that nothing reaches the grid twice.
    event->accept();
    // A true result means the grid has handled the key and the edit must not.
    if (m_grid->editorKeyPress(event, toGrid))
        return;
    if (keyWouldModify(event)) {
        bool allowed = true;
        Guarded([&] {
            const QString typed = event->text();
            allowed = (typed.isEmpty() || !typed.front().isPrint() || m_grid->CanEditAcceptKey(typed.front()))
                      && m_grid->CanEditModify();
        });
        // A refused key is accepted and dropped, so it doesn't reach the text or the parent.
        if (!allowed || isReadOnly()) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
    event->accept();
}

// The editor stands over the cell that was double-clicked: the double click is the grid's.
void TDBGridInplaceEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        m_grid->editorDoubleClicked();
}

bool TDBGridInplaceEdit::focusNextPrevChild(bool)
{
    // Tab belongs to the grid, which walks its columns.
    return false;
}

void TDBGridInplaceEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Opening the popup list or switching windows doesn't end editing. Any other loss of focus is
    // reported to the grid along with the widget that now has focus.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason && !listVisible())
        m_grid->editorFocusLost(QApplication::focusWidget());
}

void TDBGridInplaceEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    placeButton();
}

// Makes the button a square as high as the edit on the trailing side (left when right to left).
// The text margin on that side keeps typed text out from under the button, and is 0 while the
// button is hidden.
void TDBGridInplaceEdit::placeButton()
{
    const int side = height();
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    m_button->setGeometry(rightToLeft ? 0 : width() - side, 0, side, side);
    const int margin = m_button->isVisible() ? side : 0;
    setTextMargins(rightToLeft ? margin : 0, 0, rightToLeft ? 0 : margin, 0);
}
