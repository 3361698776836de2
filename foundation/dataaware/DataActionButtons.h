#pragma once

#include "foundation/controls/Tx11Buttons.h"
#include "platform/dataset/DataLink.h"

#include <functional>
#include <type_traits>

class DataActionBinding;
class QAbstractButton;

// What a click of a data-action button does to the dataset of its data source.
enum TxActionType {
    atUserOnClick,
    atSave,
    atCancel,
    atAdd,
    atEdit,
    atDelete,
    atCloseForm,
    atFirst,
    atPrior,
    atNext,
    atLast,
    atRefresh,
    atApplyUpdates,
};

// In which states of the dataset a data-action button is enabled: open; being edited or
// inserted; open and not edited; open, not edited and holding a row.
enum TxEnabledWhenType { txAllways, txEditing, txBrowsing, txBrowsingNotEmpty };

// Feeds the dataset's opening and closing, its changes and its editing state to the button.
class Tx11dbButtonDataLink : public DataLink
{
public:
    explicit Tx11dbButtonDataLink(DataActionBinding &binding) : m_binding(binding) {}

protected:
    void activeChanged() override;
    void dataSetChanged() override;
    void editingChanged() override;

private:
    DataActionBinding &m_binding;
};

// What both data-action buttons share: the link, the enabling rule and the click.
//
// A click first has the bound controls write their pending text into the fields, then does
// the action; with ApplyUpdates the changes go to the server right after a user click, a
// save, a delete or a move. A failure of the action or of that apply shows in the error box
// (the changes stay pending); the silent abort stays silent. A delete of a stored row asks
// for confirmation unless ConfirmDelete is off (for screens whose before-delete handler asks
// its own question).
class DataActionBinding
{
public:
    // Whether a change of the rows or of the current row applies the whole enabling rule, or
    // only looks at the dataset being open (and, for txEditing and txBrowsingNotEmpty, at
    // editing and at holding a row).
    enum class RowChangeRule { Full, Reduced };

    DataActionBinding(QAbstractButton *button, RowChangeRule rowChangeRule);

    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource *source);
    TxEnabledWhenType EnabledWhen() const { return m_enabledWhen; }
    void setEnabledWhen(TxEnabledWhenType when);
    TxActionType DataAction() const { return m_action; }
    // Every action but atUserOnClick brings the enabling rule that goes with it.
    void setDataAction(TxActionType action);
    bool ApplyUpdates() const { return m_applyUpdates; }
    void setApplyUpdates(bool apply) { m_applyUpdates = apply; }
    bool ConfirmDelete() const { return m_confirmDelete; }
    void setConfirmDelete(bool confirm) { m_confirmDelete = confirm; }
    // A further condition of the screen's own that the enabling rule must meet; it answers from
    // what the screen already knows and calls nothing remote. Empty: none.
    void setCondition(std::function<bool()> condition) { m_condition = std::move(condition); }

    // Disabled while the dataset is closed, else enabled by the rule.
    void evaluate();
    void rowsChanged();

    // takeFocus moves the focus off the current control; inheritedClick is the button's own
    // click, the action of atUserOnClick.
    void click(const std::function<void()> &takeFocus, const std::function<void()> &inheritedClick);

private:
    void applyRule(bool reduced);
    // Answers whether the changes go to the server afterwards.
    bool perform(const std::function<void()> &inheritedClick);
    bool confirmDelete(const DataSet &dataSet) const;
    void closeOwnerForm() const;

    QAbstractButton *m_button;
    RowChangeRule m_rowChangeRule;
    Tx11dbButtonDataLink m_link;
    TxEnabledWhenType m_enabledWhen = txAllways;
    TxActionType m_action = atUserOnClick;
    bool m_applyUpdates = false;
    bool m_confirmDelete = true;
    std::function<bool()> m_condition;
};

// A bilingual button of the library bound to a data source, acting on its dataset.
template <class Button>
class Tx11dbButton : public Button
{
public:
    Tx11dbButton(QWidget *parent, DataActionBinding::RowChangeRule rowChangeRule)
        : Button(parent), m_binding(this, rowChangeRule)
    {
    }

    DataSource *dataSource() const { return m_binding.dataSource(); }
    void setDataSource(DataSource *source) { m_binding.setDataSource(source); }
    TxEnabledWhenType EnabledWhen() const { return m_binding.EnabledWhen(); }
    void setEnabledWhen(TxEnabledWhenType when) { m_binding.setEnabledWhen(when); }
    TxActionType DataAction() const { return m_binding.DataAction(); }
    void setDataAction(TxActionType action) { m_binding.setDataAction(action); }
    bool ApplyUpdates() const { return m_binding.ApplyUpdates(); }
    void setApplyUpdates(bool apply) { m_binding.setApplyUpdates(apply); }
    bool ConfirmDelete() const { return m_binding.ConfirmDelete(); }
    void setConfirmDelete(bool confirm) { m_binding.setConfirmDelete(confirm); }
    void setCondition(std::function<bool()> condition) { m_binding.setCondition(std::move(condition)); }
    // Applies the enabling rule again, after the condition's answer changed.
    void evaluate() { m_binding.evaluate(); }

    void Click() override
    {
        m_binding.click(
            [this] {
                if constexpr (std::is_base_of_v<Tx11SpeedButton, Button>)
                    this->TakeFocusOffControl();
            },
            [this] { Button::Click(); });
    }

private:
    DataActionBinding m_binding;
};

// The tool-bar button of the screens' save, cancel, add, delete and close actions.
class Tx11dbSpeedButton : public Tx11dbButton<Tx11SpeedButton>
{
    Q_OBJECT

public:
    explicit Tx11dbSpeedButton(QWidget *parent = nullptr);
};

// The data-action button of the dialogs. A change of the rows enables it by the reduced rule,
// so an add or close button of this kind may light up while a row is being edited; the end
// of the edit applies the whole rule again.
class Tx11dbBitBtn : public Tx11dbButton<Tx11BitBtn>
{
    Q_OBJECT

public:
    explicit Tx11dbBitBtn(QWidget *parent = nullptr);
};
