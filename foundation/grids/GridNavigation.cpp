// How the user works inside the grid: the keyboard, the mouse, the scroll bar, the in-place
// editor and the selection of several rows.
#include "foundation/grids/CustomDBGrid.h"
#include "foundation/grids/GridDataLink.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/VirtualKeys.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/KeyboardLayouts.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScrollBar>

namespace {

// Every key of a lookup field's key fields exists in the dataset and can be written.
bool lookupKeysWritable(const Field &field)
{
    const DataSet *set = field.dataSet();
    // Key field names are split at ';' and trimmed, so "A; B" gives A and B; an empty list or a
    // missing dataset counts as not writable.
    const QStringList keys = field.lookupDefinition().keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (!set || keys.isEmpty())
        return false;
    for (const QString &name : keys) {
        const Field *key = set->findField(name.trimmed());
        if (!key || !key->canModify())
            return false;
    }
    return true;
}

// A lookup cell is written through its key fields, so it counts as modifiable only when all of
// them are; any other field answers for itself.
bool canModifyCellField(const Field &field)
{
    return field.fieldKind() == FieldKind::Lookup ? lookupKeysWritable(field) : field.canModify();
}

// The user's answer to the delete prompt in a plain "Confirm" box (OK or Cancel).
bool confirmDelete(const QString &text)
{
    // Where boxes cannot be shown, the delete goes ahead without asking.
    if (!CanShowBoxes())
        return true;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text, QMessageBox::Ok | QMessageBox::Cancel,
                    QApplication::activeWindow());
    // OK is the default, so Enter confirms the delete.
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

} // namespace

// ---- columns and the editor ------------------------------------------------------------

void TxCustomDBGrid::MoveCol(int rawCol, int direction)
{
    // Pending editor text is written to the old cell's field before any column change.
    linkUpdateData();
    const int count = m_columns->Count();
    if (count == 0)
        return;
    // The raw view column is turned into a Columns index and held in 0..count-1.
    int col = std::clamp(RawToDataColumn(rawCol), 0, count - 1);
    // With a direction, columns of zero or negative width are stepped over that way. For example,
    // from 2 moving +1 past a hidden column 3 lands on 4; running off either end leaves the column
    // as it was.
    if (direction != 0) {
        while (col >= 0 && col < count && m_columns->Items(col)->Width() <= 0)
            col += direction;
        if (col < 0 || col >= count)
            return;
    }
    if (col == m_col)
        return;
    const int old = m_col;
    // m_inColExit keeps a handler that moves the column itself from running ColExit again. If the
    // handler did move the column, that move stands and this one is dropped.
    if (!m_inColExit) {
        m_inColExit = true;
        const auto done = qScopeGuard([this] { m_inColExit = false; });
        ColExit();
        if (m_col != old)
            return;
    }
    if (!m_options.testFlag(dgAlwaysShowEditor))
        HideEditor();
    m_col = col;
    syncCurrentIndex();
    viewport()->update();
    ColEnter();
    // An editor that stayed shown (dgAlwaysShowEditor) is reloaded with the new cell's style, list
    // and text.
    if (m_editor->isVisible())
        prepareEditor();
}

void TxCustomDBGrid::ColEnter()
{
    // Only Tx11 grids change the keyboard layout by column; on exit the layout kept in
    // m_keyboardLayout, if any, is activated again.
    if (m_kind == GridKind::Tx11)
        enterColumnKeyboard();
    if (m_onColEnter)
        m_onColEnter(this);
}

void TxCustomDBGrid::ColExit()
{
    if (m_kind == GridKind::Tx11 && !m_keyboardLayout.isEmpty())
        KeyboardLayouts::instance().ActivateLayout(m_keyboardLayout);
    if (m_onColExit)
        m_onColExit(this);
}

void TxCustomDBGrid::ShowEditor()
{
    // The editor opens only with no layout lock held, editing on, whole-row selection off, an
    // active link, a current column that shows, and at least one record.
    if (m_layoutLock > 0 || !m_options.testFlag(dgEditing) || m_options.testFlag(dgRowSelect) || !linkActive() || m_col < 0
        || !m_columns->Items(m_col)->Showing() || dataSet()->recordCount() == 0)
        return;
    // An editor already shown keeps its text and any typed changes.
    if (m_editor->isVisible())
        return;
    prepareEditor();
    m_editor->show();
    // Placed once shown: a hidden editor is left where it last was.
    updateEditorGeometries();
    // Focus goes to the editor only when the grid itself had it.
    if (hasFocus())
        m_editor->setFocus(Qt::OtherFocusReason);
    m_editor->selectAll();
}

void TxCustomDBGrid::HideEditor()
{
    if (!m_editor || !m_editor->isVisible())
        return;
    // Any open drop-down list is closed without taking its choice.
    m_editor->CloseUp(false);
    // Focus comes back to the grid before the editor is hidden, so it does not leave the grid when
    // the focused widget disappears.
    if (m_editor->hasFocus())
        setFocus(Qt::OtherFocusReason);
    m_editor->hide();
}

// The edit style, list, text and limits of the current cell.
void TxCustomDBGrid::prepareEditor()
{
    TxColumn *column = m_columns->Items(m_col);
    Field *field = column->field();
    m_editor->setUseDataList(false);
    TDBGridInplaceEdit::EditStyle style = TDBGridInplaceEdit::esSimple;
    // With automatic style, a lookup field whose keys, column, field and link are all writable
    // gets a list from the lookup dataset. Otherwise a column that is not read-only gets a pick
    // list from its own strings. Anything else stays a plain text box.
    if (column->ButtonStyle() == cbsEllipsis) {
        style = TDBGridInplaceEdit::esEllipsis;
    } else if (column->ButtonStyle() == cbsAuto && field) {
        const bool lookupList = field->fieldKind() == FieldKind::Lookup && lookupKeysWritable(*field)
                                && !column->AssignedValues().testFlag(cvReadOnly) && !field->isReadOnly()
                                && !m_link->isReadOnly();
        if (lookupList) {
            style = TDBGridInplaceEdit::esPickList;
            m_editor->setUseDataList(true);
        } else if (!column->PickList().isEmpty() && !column->ReadOnly()) {
            style = TDBGridInplaceEdit::esPickList;
        }
    }
    m_editor->setEditStyle(style);
    m_editor->setDropDownRows(column->DropDownRows());
    if (m_editor->usesDataList()) {
        const LookupDefinition &lookup = field->lookupDefinition();
        QStringList items;
        QVariantList keys;
        // Each record of the active lookup dataset is visited under a RowScope, pairing the result
        // field's display text with its key value. An inactive source or a missing key or result
        // field leaves the list empty.
        if (DataSet *source = lookup.lookupDataSet; source && source->isActive()) {
            Field *key = source->findField(lookup.lookupKeyFields);
            Field *result = source->findField(lookup.resultField);
            for (int row = 0; key && result && row < source->recordCount(); ++row) {
                const DataSet::RowScope scope(*source, row);
                items.append(result->displayText());
                keys.append(key->value());
            }
        }
        m_editor->setListItems(items, keys);
        // The entry marked as chosen is the current value of the grid dataset's own key field, or
        // none when that field is missing.
        const Field *ownKey = dataSet()->findField(lookup.keyFields);
        m_editor->setChosenKey(ownKey ? ownKey->value() : QVariant());
    } else if (style == TDBGridInplaceEdit::esPickList) {
        m_editor->setListItems(column->PickList());
    }
    // A lookup-list editor takes no typing; its value changes only by picking from the list, in
    // editorListClosed.
    m_editor->setReadOnly(!field || column->ReadOnly() || m_readOnly || m_editor->usesDataList());
    // A text field with a positive size caps the editor at that size, so a 20-character string
    // allows 20. Every other case allows 32767.
    m_editor->setMaxLength(field && IsTextFieldType(field->dataType()) && field->size() > 0 ? field->size() : 32767);
    m_editor->setFont(column->Font().font);
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Base, WinColor::toQColor(column->Color()));
    palette.setColor(QPalette::Text, WinColor::toQColor(column->Font().color));
    m_editor->setPalette(palette);
    // AlignAbsolute keeps left and right from swapping in right-to-left layouts, so the column's
    // alignment is where the text shows on screen.
    m_editor->setAlignment(column->Alignment() == taRightJustify ? Qt::AlignRight | Qt::AlignAbsolute
                           : column->Alignment() == taCenter     ? Qt::AlignHCenter
                                                                 : Qt::AlignLeft | Qt::AlignAbsolute);
    m_editor->setText(field ? field->text() : QString());
    // The fresh text matches the field, so it is not yet counted as modified by refreshEditorText,
    // resetLink or UpdateData callers.
    m_link->modified = false;
    updateEditorGeometries();
}

void TxCustomDBGrid::refreshEditorText()
{
    // Only a visible, unmodified editor is refreshed, so text the user typed is never overwritten
    // by a change in the field; new text is left unselected.
    if (!m_editor->isVisible() || m_link->modified)
        return;
    const Field *field = SelectedField();
    const QString text = field ? field->text() : QString();
    if (text != m_editor->text()) {
        m_editor->setText(text);
        m_editor->deselect();
    }
}

void TxCustomDBGrid::updateEditorGeometries()
{
    QTableView::updateEditorGeometries();
    if (!m_editor || !m_editor->isVisible() || m_col < 0 || !dataSet())
        return;
    // recNo counts from 1, so the current record's row in the model is recNo - 1.
    const QRect cell = visualRect(m_model->index(dataSet()->recNo() - 1, m_col));
    // The editor is one pixel short of the cell at the bottom and at its right edge, or at its
    // left edge in right-to-left layouts.
    m_editor->setGeometry(cell.adjusted(isRightToLeft() ? 1 : 0, 0, isRightToLeft() ? 0 : -1, -1));
}

bool TxCustomDBGrid::CanEditModify()
{
    // Besides these checks, the link is put into edit mode. true comes back only when the dataset
    // really enters editing, and only then is the editor marked modified.
    if (m_readOnly || !linkActive() || m_link->isReadOnly() || m_col < 0)
        return false;
    const TxColumn *column = m_columns->Items(m_col);
    const Field *field = column->field();
    if (column->ReadOnly() || !field || !canModifyCellField(*field))
        return false;
    // Blob and memo fields take text only through an onSetText handler.
    const bool textless = field->dataType() == FieldType::Blob || field->dataType() == FieldType::Memo;
    if (textless && !field->events.onSetText)
        return false;
    m_link->edit();
    const bool editing = m_link->isEditing();
    if (editing)
        m_link->modified = true;
    return editing;
}

bool TxCustomDBGrid::CanEditAcceptKey(QChar key) const
{
    const Field *field = SelectedField();
    return linkActive() && field && field->isValidChar(key);
}

void TxCustomDBGrid::UpdateData()
{
    Field *field = SelectedField();
    // Lookup fields are never written from editor text; their keys are set in editorListClosed.
    if (!field || field->fieldKind() == FieldKind::Lookup)
        return;
    const QString text = m_editor->text();
    // Tx11 grids skip unchanged text, so an untouched cell does not call setText.
    if (m_kind == GridKind::Tx11 && field->text() == text)
        return;
    field->setText(text);
}

void TxCustomDBGrid::editorListClosed(bool accept)
{
    // A list closed without a choice changes nothing.
    if (!accept)
        return;
    Field *field = SelectedField();
    if (!field)
        return;
    // For a lookup list, the chosen key goes into the grid dataset's key field once the link is
    // editing. The editor then shows the field's resulting text, which matches the field, so
    // modified is cleared.
    if (m_editor->usesDataList()) {
        Field *key = dataSet()->findField(field->lookupDefinition().keyFields);
        if (key && key->canModify() && m_link->edit())
            key->setAsVariant(m_editor->chosenKey());
        m_editor->setText(field->text());
        m_link->modified = false;
        return;
    }
    // The text is taken before CanEditModify, which may put the record into edit mode. After
    // setText the editor shows the field's own text back.
    const QString value = m_editor->text();
    if (!CanEditModify())
        return;
    field->setText(value);
    m_editor->setText(field->text());
    m_link->modified = false;
}

void TxCustomDBGrid::editButtonClicked()
{
    if (m_onEditButtonClick)
        m_onEditButtonClick(this);
}

bool TxCustomDBGrid::isGridWidget(const QWidget *widget) const
{
    // The editor's drop-down list counts as part of the grid even when it is not a descendant, so
    // focus moving into it is not an exit.
    return widget && (widget == this || isAncestorOf(widget) || widget == static_cast<const QWidget *>(m_editor->list()));
}

// ---- keyboard --------------------------------------------------------------------------

void TxCustomDBGrid::keyPressEvent(QKeyEvent *event)
{
    // Navigation handling runs first, and only a key it leaves may open the editor and be typed
    // into it. If the lambda does not finish, used keeps its initial true and the key counts as
    // handled.
    bool used = true;
    Guarded([&] { used = dispatchKey(event, true) || typeIntoEditor(event); });
    event->setAccepted(used);
}

bool TxCustomDBGrid::editorKeyPress(QKeyEvent *event, bool navigation)
{
    bool used = true;
    // Keys from the editor come here. With navigation false, only the hook and the Enter handling
    // see them, leaving arrows and the like to the editor.
    Guarded([&] { used = dispatchKey(event, navigation); });
    return used;
}

bool TxCustomDBGrid::dispatchKey(const QKeyEvent *event, bool navigation)
{
    // Only Shift, Ctrl and Alt are passed on. Qt reports Shift+Tab as Backtab, so Shift is added
    // back for it.
    Qt::KeyboardModifiers shift = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    int key = VirtualKeyOfQtKey(event->key(), event->modifiers());
    if (event->key() == Qt::Key_Backtab)
        shift |= Qt::ShiftModifier;
    // Keys with no virtual key are not handled here, which leaves them to typeIntoEditor.
    if (key == 0)
        return false;
    // GridKeyDown consumes a key by setting it to 0, which ends the handling.
    GridKeyDown(key, shift);
    if (key == 0)
        return true;
    if (navigation && KeyDown(key, shift))
        return true;
    // Enter that the hook left (with a modifier or whole-row selection) writes the text.
    if (key == VirtualKey::Return && !m_options.testFlag(dgAlwaysShowEditor))
        linkUpdateData();
    return false;
}

bool TxCustomDBGrid::typeIntoEditor(const QKeyEvent *event)
{
    const QString text = event->text();
    // Only printable text typed without Ctrl or Alt counts as typing into a cell.
    const bool typed = !text.isEmpty() && text.front().isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!typed || !m_options.testFlag(dgEditing) || !CanEditAcceptKey(text.front()))
        return false;
    ShowEditor();
    if (!m_editor->isVisible())
        return false;
    m_editor->setFocus(Qt::OtherFocusReason);
    // The key is sent again to the now-focused editor, so the first character typed over a cell
    // starts the edit instead of being lost.
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), text);
    QApplication::sendEvent(m_editor, &copy);
    return true;
}

bool TxCustomDBGrid::GridKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // Plain Enter without row selection moves to the next column. At the last column it acts as
    // Tab, run through this hook and then KeyDown, which can wrap to the next row.
    if (key == VirtualKey::Return && shift == Qt::NoModifier && !m_options.testFlag(dgRowSelect)) {
        key = 0;
        if (m_col + 1 < m_columns->Count()) {
            setSelectedIndex(m_col + 1);
        } else {
            int tab = VirtualKey::Tab;
            GridKeyDown(tab, Qt::NoModifier);
            if (tab != 0)
                KeyDown(tab, Qt::NoModifier);
        }
    }
    // In Tx60 grids, Space on a writable lookup column opens the editor and drops its list down.
    if (m_kind == GridKind::Tx60 && key == VirtualKey::Space && shift == Qt::NoModifier && m_col >= 0) {
        const TxColumn *column = m_columns->Items(m_col);
        const Field *field = column->field();
        if (!column->ReadOnly() && field && field->fieldKind() == FieldKind::Lookup) {
            key = 0;
            ShowEditor();
            m_editor->DropDown();
        }
    }
    // The user's handler sees the key after these rules and may set it to 0 to consume it; the
    // result tells whether it was consumed.
    if (m_onKeyDown)
        m_onKeyDown(this, key, shift);
    return key == 0;
}

bool TxCustomDBGrid::KeyDown(int key, Qt::KeyboardModifiers shift)
{
    DataSet *set = dataSet();
    if (!linkActive() || !set)
        return false;
    // In right-to-left layouts, Left and Right are swapped so the arrows move the way they point
    // on screen.
    if (isRightToLeft()) {
        if (key == VirtualKey::Left)
            key = VirtualKey::Right;
        else if (key == VirtualKey::Right)
            key = VirtualKey::Left;
    }
    const int current = set->recNo() - 1;
    if (shift.testFlag(Qt::ControlModifier)) {
        switch (key) {
        case VirtualKey::Up:
        case VirtualKey::Prior:
            ClearSelection();
            // Ctrl+Up or Ctrl+PgUp goes to the first visible row: current 12 with row 10 first on
            // screen moves by -2.
            set->moveBy(firstVisibleRow() - current);
            return true;
        case VirtualKey::Down:
        case VirtualKey::Next:
            ClearSelection();
            // Ctrl+Down or Ctrl+PgDn goes to the last visible row, capped at the last record. With
            // first visible 10, 15 rows, 20 records and current 12, min(25,20)-1-12 = 7, which
            // lands on index 19.
            set->moveBy(std::min(firstVisibleRow() + visibleRowCount(), set->recordCount()) - 1 - current);
            return true;
        case VirtualKey::Left:
            // Ctrl+Left and Ctrl+Right go to the first or last column, stepping inward past hidden
            // ones.
            MoveCol(DataToRawColumn(0), 1);
            return true;
        case VirtualKey::Right:
            MoveCol(DataToRawColumn(m_columns->Count() - 1), -1);
            return true;
        case VirtualKey::Home:
            ClearSelection();
            set->first();
            return true;
        case VirtualKey::End:
            ClearSelection();
            set->last();
            return true;
        case VirtualKey::Delete:
            deleteWithPrompt();
            return true;
        default:
            return false;
        }
    }
    const bool rowSelect = m_options.testFlag(dgRowSelect);
    switch (key) {
    case VirtualKey::Up:
        PriorRow(true, shift);
        return true;
    case VirtualKey::Down:
        NextRow(true, shift);
        return true;
    case VirtualKey::Left:
        // With whole-row selection, Left and Right move between rows without extending a
        // selection.
        if (rowSelect)
            PriorRow(false, shift);
        else
            MoveCol(DataToRawColumn(m_col - 1), -1);
        return true;
    case VirtualKey::Right:
        if (rowSelect)
            NextRow(false, shift);
        else
            MoveCol(DataToRawColumn(m_col + 1), 1);
        return true;
    case VirtualKey::Home:
    case VirtualKey::End:
        // Home and End go to the first or last record when there is one column or whole-row
        // selection, and to the first or last shown column otherwise.
        if (m_columns->Count() == 1 || rowSelect) {
            ClearSelection();
            if (key == VirtualKey::Home)
                set->first();
            else
                set->last();
        } else if (key == VirtualKey::Home) {
            MoveCol(DataToRawColumn(0), 1);
        } else {
            MoveCol(DataToRawColumn(m_columns->Count() - 1), -1);
        }
        return true;
    case VirtualKey::Next:
        ClearSelection();
        // Page keys move by the number of whole default-height rows the viewport holds.
        set->moveBy(visibleRowCount());
        return true;
    case VirtualKey::Prior:
        ClearSelection();
        set->moveBy(-visibleRowCount());
        return true;
    case VirtualKey::Insert:
        // Insert adds a record only when the dataset, the grid and dgEditing allow it, but the key
        // is consumed either way.
        if (set->canModify() && !m_readOnly && m_options.testFlag(dgEditing)) {
            ClearSelection();
            set->insert();
        }
        return true;
    case VirtualKey::Tab:
        // Alt+Tab, and Tab without dgTabs, are left unhandled for the window's focus chain.
        if (shift.testFlag(Qt::AltModifier) || !m_options.testFlag(dgTabs))
            return false;
        Tab(!shift.testFlag(Qt::ShiftModifier));
        return true;
    case VirtualKey::Escape:
        // Escape first undoes typed editor text and, only when there was none, cancels the
        // record's edit.
        resetLink();
        ClearSelection();
        if (!m_options.testFlag(dgAlwaysShowEditor))
            HideEditor();
        return true;
    // The function key after F1 opens the editor.
    case VirtualKey::F1 + 1:
        ShowEditor();
        return true;
    default:
        return false;
    }
}

bool TxCustomDBGrid::insertingUntouched() const
{
    const DataSet *set = dataSet();
    // This is a newly inserted record that neither the dataset nor the editor has changed yet.
    return set->state() == DataSetState::Insert && !set->isModified() && !m_link->modified;
}

bool TxCustomDBGrid::atEnd() const
{
    const DataSet *set = dataSet();
    // While inserting, the end is reached when the new record is last by number, such as record 5
    // of 5.
    if (set->state() == DataSetState::Insert)
        return set->recNo() == set->recordCount();
    return set->eof();
}

void TxCustomDBGrid::NextRow(bool select, Qt::KeyboardModifiers shift)
{
    DataSet *set = dataSet();
    // Down from an untouched new record stays put at the end, and elsewhere cancels that record
    // instead of moving.
    if (insertingUntouched()) {
        if (atEnd())
            return;
        set->cancel();
    } else {
        DoSelection(select, 1, shift);
    }
    // Moving down past the last record appends a new one when the dataset, the grid and dgEditing
    // allow it.
    if (set->eof() && set->canModify() && !m_readOnly && m_options.testFlag(dgEditing))
        set->append();
}

void TxCustomDBGrid::PriorRow(bool select, Qt::KeyboardModifiers shift)
{
    // Up from an untouched new record at the end cancels it; any other case moves up one row.
    if (insertingUntouched() && atEnd())
        dataSet()->cancel();
    else
        DoSelection(select, -1, shift);
}

void TxCustomDBGrid::DoSelection(bool select, int direction, Qt::KeyboardModifiers shift)
{
    DataSet *set = dataSet();
    BeginUpdate();
    // The scope guard runs EndUpdate even when the move throws.
    const auto done = qScopeGuard([this] { EndUpdate(); });
    bool addAfter = false;
    if (m_options.testFlag(dgMultiSelect) && linkActive()) {
        // The first Shift move sets the anchor at the current row, selects it, and selects the row
        // moved onto as well.
        if (select && shift.testFlag(Qt::ShiftModifier)) {
            if (!m_selecting) {
                m_selectionAnchor = m_bookmarks.CurrentRow();
                m_bookmarks.setCurrentRowSelected(true);
                m_selecting = true;
                addAfter = true;
            } else {
                // A later Shift move shrinks the range when the current row lies before the anchor
                // while moving down, or after it while moving up. For example, anchor 5, current
                // 3, moving down clears row 3 and keeps row 4.
                addAfter = set->compareBookmarks(m_bookmarks.CurrentRow(), m_selectionAnchor) != -direction;
                if (!addAfter)
                    m_bookmarks.setCurrentRowSelected(false);
            }
        } else {
            // Any move without Shift, or not meant to select, drops the multi-selection.
            ClearSelection();
        }
    }
    set->moveBy(direction);
    if (addAfter)
        m_bookmarks.setCurrentRowSelected(true);
}

void TxCustomDBGrid::Tab(bool forward)
{
    const int count = m_columns->Count();
    if (m_col < 0 || count == 0)
        return;
    BeginUpdate();
    const auto done = qScopeGuard([this] { EndUpdate(); });
    // Columns are walked in the given direction, wrapping to the next or previous row at either
    // end, until a tab-stop column is found. Coming back to the start column stops without a
    // column change, though the row may have moved.
    const int original = m_col;
    int col = original;
    for (;;) {
        col += forward ? 1 : -1;
        if (col >= count) {
            NextRow(false, Qt::NoModifier);
            col = 0;
        } else if (col < 0) {
            PriorRow(false, Qt::NoModifier);
            col = count - 1;
        }
        if (col == original)
            return;
        if (isTabStop(col)) {
            MoveCol(DataToRawColumn(col), 0);
            return;
        }
    }
}

void TxCustomDBGrid::ClearSelection()
{
    // Selection state exists only with dgMultiSelect.
    if (!m_options.testFlag(dgMultiSelect))
        return;
    m_bookmarks.Clear();
    m_selecting = false;
}

void TxCustomDBGrid::deleteWithPrompt()
{
    DataSet *set = dataSet();
    if (m_readOnly || !set || set->isEmpty() || !set->canModify())
        return;
    // The prompt speaks of all selected records when more than one bookmark is set.
    if (m_options.testFlag(dgConfirmDelete)
        && !confirmDelete(m_bookmarks.Count() > 1 ? QStringLiteral("Delete all selected records?") : QStringLiteral("Delete record?")))
        return;
    // With any bookmark set, the selected records are deleted instead of the current one.
    if (m_bookmarks.Count() > 0)
        m_bookmarks.Delete();
    else
        set->deleteRecord();
}

void TxCustomDBGrid::resetLink()
{
    // Typed text is undone first. Only when there is none is a pending record edit cancelled.
    if (m_link->modified) {
        m_link->modified = false;
        const Field *field = SelectedField();
        m_editor->setText(field ? field->text() : QString());
        m_editor->selectAll();
    } else if (dataSet()->isEditing()) {
        dataSet()->cancel();
    }
}

int TxCustomDBGrid::visibleRowCount() const
{
    // The count is of whole default-height rows, at least 1: 300 px at 20 px gives 15. A row
    // height of zero counts as 1.
    return std::max(1, viewport()->height() / std::max(1, m_defaultRowHeight));
}

int TxCustomDBGrid::firstVisibleRow() const
{
    // rowAt gives -1 when no row is at the top, which counts as row 0.
    return std::max(0, rowAt(0));
}

// ---- mouse and scroll bar --------------------------------------------------------------

bool TxCustomDBGrid::AcquireFocus()
{
    // When the grid takes no focus on clicks, or cannot take it, the click goes on as if it had
    // focus.
    if (!m_acquireFocus || !isVisible() || !isEnabled() || focusPolicy() == Qt::NoFocus)
        return true;
    if (!hasFocusInside())
        setFocus(Qt::MouseFocusReason);
    const QWidget *focus = window()->focusWidget();
    // The caller drops the click when focus stayed outside both the grid and its editor.
    return hasFocusInside() || focus == this || focus == m_editor;
}

void TxCustomDBGrid::cellPressed(int row, int dataCol, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (!AcquireFocus() || !linkActive())
        return;
    DataSet *set = dataSet();
    // A partly shown row stays where it was clicked, so that the next click of a double click
    // lands on it again.
    m_clickMove = true;
    const auto moved = qScopeGuard([this] { m_clickMove = false; });
    BeginUpdate();
    const auto done = qScopeGuard([this] { EndUpdate(); });
    // This is checked before moving, so only a click on the cell that was already current opens
    // the editor.
    const bool wasCurrent = row == set->recNo() - 1 && dataCol == m_col;
    // The old cell's text is written and its editor closed before the cursor moves.
    linkUpdateData();
    HideEditor();
    if (row >= 0 && row != set->recNo() - 1)
        set->moveBy(row - (set->recNo() - 1));
    if (dataCol >= 0)
        MoveCol(DataToRawColumn(dataCol), 0);
    // Other buttons still move the cursor but change no selection and open no editor.
    if (button != Qt::LeftButton)
        return;
    if (m_options.testFlag(dgMultiSelect)) {
        m_selecting = false;
        // Ctrl+click toggles only this row; a plain click leaves just this row selected.
        if (modifiers.testFlag(Qt::ControlModifier)) {
            m_bookmarks.setCurrentRowSelected(!m_bookmarks.CurrentRowSelected());
        } else {
            m_bookmarks.Clear();
            m_bookmarks.setCurrentRowSelected(true);
        }
    }
    if (wasCurrent || m_options.testFlag(dgAlwaysShowEditor))
        ShowEditor();
    else
        viewport()->update();
}

void TxCustomDBGrid::mousePressEvent(QMouseEvent *event)
{
    // The base QTableView press handling is not run, so the current cell is set only through the
    // dataset and MoveCol.
    event->accept();
    const QModelIndex index = indexAt(event->position().toPoint());
    // A click outside every cell still takes focus.
    if (!index.isValid()) {
        Guarded([this] { AcquireFocus(); });
        return;
    }
    Guarded([&] { cellPressed(index.row(), index.column(), event->button(), event->modifiers()); });
}

void TxCustomDBGrid::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const QModelIndex index = indexAt(event->position().toPoint());
    // The handler gets the current column (m_col), not the column under the pointer.
    if (event->button() != Qt::LeftButton || !index.isValid() || !m_onCellClick || m_col < 0)
        return;
    Guarded([this] { m_onCellClick(m_columns->Items(m_col)); });
}

void TxCustomDBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        editorDoubleClicked();
}

void TxCustomDBGrid::editorDoubleClicked()
{
    if (m_onDblClick)
        Guarded([this] { m_onDblClick(this); });
}

void TxCustomDBGrid::mouseMoveEvent(QMouseEvent *event)
{
    // No drag selection: rows are selected by the rules of the keyboard and the clicks.
    event->accept();
}

void TxCustomDBGrid::titleClicked(int section)
{
    if (!m_onTitleClick || section < 0 || section >= m_columns->Count())
        return;
    // Tx11 grids also need dgTitleClick before title clicks reach the handler.
    if (m_kind == GridKind::Tx11 && !m_options.testFlag(dgTitleClick))
        return;
    Guarded([this, section] { m_onTitleClick(m_columns->Items(section)); });
}

void TxCustomDBGrid::wheelEvent(QWheelEvent *event)
{
    // Each wheel event moves one record whatever its angle: down for a negative delta, up for a
    // positive one. A zero vertical delta or an inactive link scrolls the view as usual.
    const int steps = event->angleDelta().y();
    if (steps == 0 || !linkActive()) {
        QTableView::wheelEvent(event);
        return;
    }
    event->accept();
    Guarded([this, steps] {
        if (AcquireFocus())
            dataSet()->moveBy(steps < 0 ? 1 : -1);
    });
}

void TxCustomDBGrid::scrollActionTriggered(int action)
{
    QScrollBar *bar = verticalScrollBar();
    Guarded([&] {
        if (!linkActive() || !AcquireFocus())
            return;
        DataSet *set = dataSet();
        const int current = set->recNo() - 1;
        const int count = set->recordCount();
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            // A single step up goes to the record just above the visible rows, so the view follows
            // it up one row; with row 10 first on screen that is index 9.
            set->moveBy(firstVisibleRow() - 1 - current);
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            // A single step down goes to the record just below the visible rows; with first row 10
            // and 15 rows that is index 25.
            set->moveBy(firstVisibleRow() + visibleRowCount() - current);
            break;
        case QAbstractSlider::SliderPageStepSub:
            set->moveBy(-visibleRowCount());
            break;
        case QAbstractSlider::SliderPageStepAdd:
            set->moveBy(visibleRowCount());
            break;
        case QAbstractSlider::SliderToMinimum:
            set->first();
            break;
        case QAbstractSlider::SliderToMaximum:
            set->last();
            break;
        case QAbstractSlider::SliderMove: {
            // The thumb stands for a record number from 1 to the record count.
            const int range = bar->maximum() - bar->minimum();
            // The slider is mapped linearly onto 1..count. For minimum 0, maximum 100, position 50
            // and 21 records, that gives 1 + round(50*20/100) = 11.
            const int position = range <= 0 ? 1 : 1 + int(std::lround(double(bar->sliderPosition() - bar->minimum()) * (count - 1) / range));
            if (position <= 1)
                set->first();
            else if (position >= count)
                set->last();
            else
                set->setRecNo(position);
            return;
        }
        default:
            return;
        }
    });
    // The view follows the current record; the bar itself scrolls nothing.
    if (action != QAbstractSlider::SliderMove)
        bar->setSliderPosition(bar->value());
}

void TxCustomDBGrid::sectionResizedByUser(int logical, int, int newSize)
{
    // Resizes the grid makes itself while m_applyingGeometry is set are ignored.
    if (m_applyingGeometry || logical < 0 || logical >= m_columns->Count())
        return;
    // Without an active link, a width is stored only when the columns are customized.
    if (!linkActive() && m_columns->State() != csCustomized)
        return;
    Guarded([&] {
        const GridLayoutScope lock(this);
        m_columns->Items(logical)->setWidth(newSize);
    });
}

void TxCustomDBGrid::sectionMovedByUser(int, int oldVisual, int newVisual)
{
    if (m_applyingGeometry)
        return;
    // The moved column takes its new place in Columns; the header goes back to showing the
    // columns in their order, once its own mouse handling is over.
    QMetaObject::invokeMethod(
        this,
        [this, oldVisual, newVisual] {
            // m_applyingGeometry keeps this undoing move from being handled as a user move.
            m_applyingGeometry = true;
            horizontalHeader()->moveSection(newVisual, oldVisual);
            m_applyingGeometry = false;
            Guarded([&] {
                // The current column is tracked by its object, so after the move m_col is that
                // column's new index.
                const TxColumn *selected = m_col >= 0 ? m_columns->Items(m_col) : nullptr;
                m_columns->move(oldVisual, newVisual);
                if (selected)
                    m_col = selected->Index();
                syncCurrentIndex();
                if (m_onColumnMoved)
                    m_onColumnMoved(this, oldVisual, newVisual);
            });
        },
        Qt::QueuedConnection);
}

void TxCustomDBGrid::contextMenuEvent(QContextMenuEvent *event)
{
    const int column = columnAt(event->pos().x());
    // Only a column's own popup menu is shown; elsewhere the ignored event goes on to the parent.
    QMenu *menu = column >= 0 && column < m_columns->Count() ? m_columns->Items(column)->PopupMenu() : nullptr;
    if (!menu) {
        event->ignore();
        return;
    }
    event->accept();
    menu->popup(event->globalPos());
}

// ---- focus -----------------------------------------------------------------------------

void TxCustomDBGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    viewport()->update();
}

void TxCustomDBGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
    // A window that loses its activation (to a message box) keeps its focused control.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        handleExit(QApplication::focusWidget());
}

void TxCustomDBGrid::editorFocusLost(QWidget *newFocus)
{
    viewport()->update();
    handleExit(newFocus);
}

void TxCustomDBGrid::handleExit(QWidget *newFocus)
{
    // Focus moving within the grid, its editor or its list is not an exit. m_exiting keeps work
    // done during an exit from starting another.
    if (isGridWidget(newFocus) || m_exiting)
        return;
    // The default keyboard layout comes back on leaving, even without an active link.
    if (m_kind == GridKind::Tx11)
        KeyboardLayouts::instance().ActivateDefaultLayout();
    if (!linkActive())
        return;
    m_exiting = true;
    const auto done = qScopeGuard([this] { m_exiting = false; });
    try {
        // With dgCancelOnExit an untouched new record is dropped; otherwise pending text is
        // written.
        if (insertingUntouched() && m_options.testFlag(dgCancelOnExit))
            dataSet()->cancel();
        else
            linkUpdateData();
    } catch (const std::exception &error) {
        // A failure is passed to reportLater instead of leaving the focus handler.
        reportLater(error, true);
    }
}
