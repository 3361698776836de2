/*
 * Binds data-action buttons to a dataset. The link forwards the dataset's opening, editing and row
 * changes to the binding. The binding enables the button by its rule and condition. On a click it
 * writes pending edits, runs the action and, if ApplyUpdates is on, sends the changes.
 * Tx11dbButton owns one binding and routes its properties and Click through it. The speed button
 * applies the full rule on row changes and the bit button the reduced one.
 */
#include "foundation/dataaware/DataActionButtons.h"

#include "foundation/controls/FormFocus.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/TextUtils.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"

#include <QAbstractButton>
#include <QMdiSubWindow>

void Tx11dbButtonDataLink::activeChanged()
{
    m_binding.evaluate();
}

void Tx11dbButtonDataLink::dataSetChanged()
{
    // Only a change of rows goes through the button kind's row-change rule; opening, closing and
    // editing changes always apply the full rule.
    m_binding.rowsChanged();
}

void Tx11dbButtonDataLink::editingChanged()
{
    m_binding.evaluate();
}

DataActionBinding::DataActionBinding(QAbstractButton *button, RowChangeRule rowChangeRule)
    : m_button(button), m_rowChangeRule(rowChangeRule), m_link(*this)
{
    evaluate();
}

void DataActionBinding::setDataSource(DataSource *source)
{
    m_link.setDataSource(source);
    evaluate();
}

void DataActionBinding::setEnabledWhen(TxEnabledWhenType when)
{
    m_enabledWhen = when;
    evaluate();
}

void DataActionBinding::setDataAction(TxActionType action)
{
    m_action = action;
    // The rule chosen here replaces any earlier setEnabledWhen, and a later setEnabledWhen
    // replaces it in turn, so the order of the two setters decides.
    switch (action) {
    case atSave:
    case atCancel:
        m_enabledWhen = txEditing;
        break;
    case atAdd:
    case atEdit:
    case atCloseForm:
    case atFirst:
    case atPrior:
    case atNext:
    case atLast:
    case atRefresh:
        m_enabledWhen = txBrowsing;
        break;
    case atDelete:
        m_enabledWhen = txBrowsingNotEmpty;
        break;
    case atApplyUpdates:
        m_enabledWhen = txAllways;
        break;
    case atUserOnClick:
        break;
    }
    evaluate();
}

void DataActionBinding::evaluate()
{
    applyRule(false);
}

void DataActionBinding::rowsChanged()
{
    // With the Reduced rule a row change skips the editing check, so txBrowsing then enables
    // whenever the dataset is open.
    applyRule(m_rowChangeRule == RowChangeRule::Reduced);
}

void DataActionBinding::applyRule(bool reduced)
{
    const DataSet *dataSet = m_link.dataSet();
    bool enabled = false;
    if (m_link.isActive() && dataSet) {
        const bool editing = dataSet->isEditing();
        switch (m_enabledWhen) {
        case txAllways:
            enabled = true;
            break;
        case txEditing:
            // Editing alone is not enough; a dataset that cannot be modified keeps Save and Cancel
            // disabled.
            enabled = dataSet->canModify() && editing;
            break;
        case txBrowsing:
            enabled = reduced || !editing;
            break;
        case txBrowsingNotEmpty:
            enabled = (reduced || !editing) && !dataSet->isEmpty();
            break;
        }
    }
    // The condition is asked only when the rule already enables the button.
    m_button->setEnabled(enabled && (!m_condition || m_condition()));
}

// The pending text goes into the fields before the focus moves, so that a refused value is
// reported once, here, and the action does not run. A mouse press on the button may already have
// taken the focus from a box in the MDI area, which then refuses the same text itself.
void DataActionBinding::click(const std::function<void()> &takeFocus, const std::function<void()> &inheritedClick)
{
    try {
        m_link.updateRecord();
        takeFocus();
        // Only an action for which perform answers true goes on to applyUpdates. The ApplyUpdates
        // action sends the changes itself and answers false, so nothing is sent twice.
        if (perform(inheritedClick) && m_applyUpdates) {
            if (DataSet *dataSet = m_link.dataSet())
                dataSet->applyUpdates(0);
        }
    } catch (const AppError &error) {
        // An AppError from the action, the apply or the close is shown unless
        // IsExitRefusalOnItsWay answers true for the button and message. A SilentAbort ends the
        // click with no message.
        if (!IsExitRefusalOnItsWay(m_button, error.message()))
            ShowError(error.message());
    } catch (const SilentAbort &) {
    }
}

bool DataActionBinding::perform(const std::function<void()> &inheritedClick)
{
    if (m_action == atUserOnClick) {
        inheritedClick();
        return true;
    }
    DataSet *dataSet = m_link.dataSet();
    if (!dataSet)
        return false;
    switch (m_action) {
    case atSave:
        dataSet->post();
        return true;
    case atCancel:
        // Errors of the cancel are swallowed, and no apply follows.
        try {
            dataSet->cancel();
        } catch (const AppError &) {
        } catch (const SilentAbort &) {
        }
        return false;
    case atAdd:
        // Add and Edit only open a row for editing, so there is nothing to send yet.
        dataSet->append();
        return false;
    case atEdit:
        dataSet->edit();
        return false;
    case atDelete:
        // A refused confirmation leaves the row and sends nothing.
        if (!confirmDelete(*dataSet))
            return false;
        dataSet->deleteRecord();
        return true;
    case atCloseForm:
        closeOwnerForm();
        return false;
    case atFirst:
        dataSet->first();
        return true;
    case atPrior:
        dataSet->prior();
        return true;
    case atNext:
        dataSet->next();
        return true;
    case atLast:
        dataSet->last();
        return true;
    case atRefresh:
        dataSet->refresh();
        return false;
    case atApplyUpdates:
        dataSet->applyUpdates(0);
        return false;
    case atUserOnClick:
        break;
    }
    return false;
}

// A row being inserted is only dropped, so it needs no question.
bool DataActionBinding::confirmDelete(const DataSet &dataSet) const
{
    // No question is asked when confirmation is off, the row is being inserted, or the dataset is
    // empty; otherwise the answer from Sure decides.
    if (!m_confirmDelete || dataSet.state() == DataSetState::Insert || dataSet.isEmpty())
        return true;
    return Sure(
        BiDiText(QStringLiteral("Attempt to delete the current record."), QStringLiteral("سيتم إلغاء السجل الحالى.")));
}

// The form that owns the data source; a screen in the MDI area closes with its sub-window.
void DataActionBinding::closeOwnerForm() const
{
    // The owner is the data source's parent widget. A missing source or a parent that is not a
    // widget throws, and the click shows that error.
    auto *owner = qobject_cast<QWidget *>(dataSource() ? dataSource()->parent() : nullptr);
    if (!owner)
        throw AppError(QStringLiteral("Invalid class typecast"));
    QWidget *form = TopFormOf(owner);
    // A form inside an MDI sub-window closes through the frame, so the frame goes too.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        frame->close();
    else
        form->close();
}

Tx11dbSpeedButton::Tx11dbSpeedButton(QWidget *parent)
    : Tx11dbButton<Tx11SpeedButton>(parent, DataActionBinding::RowChangeRule::Full)
{
}

Tx11dbBitBtn::Tx11dbBitBtn(QWidget *parent) : Tx11dbButton<Tx11BitBtn>(parent, DataActionBinding::RowChangeRule::Reduced)
{
}
