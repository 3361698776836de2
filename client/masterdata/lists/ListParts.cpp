/*
 * Builds the controls that the list screens share. ListButtonBar makes a gradient panel of data
 * buttons on one data source, laid down the side or across, and sizes the panel from its buttons.
 * ListGrid makes a grid on the source from a design's columns, either editable in place or
 * read-only with whole-row selection. FieldPanel lays out captioned controls in a form layout.
 */
#include "client/masterdata/lists/ListParts.h"

#include "client/core/ScreenParts.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Panel.h"
#include "foundation/grids/DBGridColumns.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/dataaware/DataActionButtons.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QPalette>

namespace {

constexpr TShortCut KeyF2 = 0x71;
constexpr TShortCut KeyF4 = 0x73;
constexpr TShortCut KeyF6 = 0x75;
constexpr TShortCut KeyEsc = 0x1B;
constexpr TShortCut KeyCtrlDelete = ShortCutFlag::Ctrl | 0x2E;

// The bar's gradient and the buttons' text colour ($00BBGGRR).
constexpr WinColor::Value BarColorFrom = 16382709;
constexpr WinColor::Value BarColorTo = 14931654;
constexpr WinColor::Value ButtonTextColor = 8535040;
// The grid's background and the key column's.
constexpr WinColor::Value GridColor = 14739692;
constexpr WinColor::Value KeyColumnColor = 15790320;

// Makes one data button on the source, with its action, the state that enables it and its hot key,
// in the bar's text colour.
Tx11dbSpeedButton *ActionButton(QWidget *bar, DataSource *source, const char *name, const char *arabic,
                                const char *english, TxActionType action, TxEnabledWhenType enabledWhen, TShortCut hotKey)
{
    Tx11dbSpeedButton *button = DataSpeedButton(bar, QString::fromLatin1(name), QString::fromUtf8(arabic),
                                                QString::fromUtf8(english), enabledWhen, hotKey);
    // Disabled buttons keep the palette's grey.
    QPalette colors = button->palette();
    // Only the Active and Inactive groups are recoloured, so the Disabled group keeps its own
    // colour.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        colors.setColor(group, QPalette::ButtonText, WinColor::toQColor(ButtonTextColor));
    button->setPalette(colors);
    button->setDataAction(action);
    // The button asks nothing before a deletion, because the list's rules put their own question.
    button->setConfirmDelete(false);
    button->setDataSource(source);
    return button;
}

} // namespace

ListButtons ListButtonBar(QWidget *parent, DataSource *source, ButtonBar kind)
{
    auto *panel = new Tx11Panel(parent);
    // The object name tells a detail bar from a list's own bar.
    panel->setObjectName(kind == ButtonBar::Detail ? QStringLiteral("DetailBar") : QStringLiteral("Toolbar"));
    panel->setShowCaption(false);
    panel->setGradFill(true);
    panel->setColorFrom(BarColorFrom);
    panel->setColorTo(BarColorTo);
    // Only the Toolbar kind runs top to bottom; TopBar and Detail run left to right.
    const bool down = kind == ButtonBar::Toolbar;
    auto *layout = new QBoxLayout(down ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, panel);
    layout->setContentsMargins(4, 4, 4, 4);

    ListButtons buttons;
    buttons.bar = panel;
    buttons.btnSave = ActionButton(panel, source, "btnSave", "تخزين", "Save", atSave, txEditing, KeyF2);
    buttons.btnCancel = ActionButton(panel, source, "btnCancel", "إهمال", "Cancel", atCancel, txEditing, KeyEsc);
    buttons.btnAdd = ActionButton(panel, source, "btnAdd", "إضافة", "Add", atAdd, txBrowsing, KeyF4);
    buttons.btnDel =
        ActionButton(panel, source, "btnDel", "إلغاء", "Delete", atDelete, txBrowsingNotEmpty, KeyCtrlDelete);
    for (QWidget *button : {buttons.btnSave, buttons.btnCancel, buttons.btnAdd, buttons.btnDel})
        layout->addWidget(button);
    // Both the Toolbar and the TopBar kinds get Close after a stretch, so Close sits at the far
    // end. The Refresh button is made but never added to the layout.
    if (kind != ButtonBar::Detail) {
        buttons.btnClose = ActionButton(panel, source, "btnClose", "خروج", "Close", atCloseForm, txBrowsing, KeyEsc);
        buttons.btnRefresh = SpeedButton(panel, QStringLiteral("btnRefresh"), QStringLiteral("تحديث"),
                                         QStringLiteral("Refresh"), KeyF6);
        // It stays hidden, and no action is bound to it.
        buttons.btnRefresh->hide();
        layout->addStretch(1);
        layout->addWidget(buttons.btnClose);
    } else {
        // The stretch keeps the four buttons at the start of the bar.
        layout->addStretch(1);
    }
    // The panel's own size hint is a fixed default: the bar takes the size its buttons need,
    // and down the side every button is as wide as the widest.
    if (down) {
        // Expanding width with a fixed height lets each button fill the column, so all of them
        // match the widest.
        for (QWidget *button : panel->findChildren<Tx11dbSpeedButton *>())
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The width is taken from the layout's hint once the buttons are in; buttons added later
        // would not widen the bar.
        panel->setFixedWidth(layout->sizeHint().width());
    } else {
        panel->setFixedHeight(layout->sizeHint().height());
    }
    return buttons;
}

Tx60DBGrid *ListGrid(QWidget *parent, DataSource *source, const QList<ListColumn> &columns, bool editable)
{
    auto *grid = new Tx60DBGrid(parent);
    // The object name is set here, and callers may rename it, as the departments screen does with
    // G and G2.
    grid->setObjectName(editable ? QStringLiteral("G") : QStringLiteral("G1"));
    grid->setColor(GridColor);
    grid->setDefaultRowHeight(20);
    TDBGridOptions options = dgTitles | dgColLines | dgRowLines | dgTabs | dgAlwaysShowSelection | dgCancelOnExit;
    // An editable grid edits cells in place; a read-only grid selects whole rows.
    options |= editable ? dgEditing : dgRowSelect;
    grid->setOptions(options);
    grid->setReadOnly(!editable);
    for (const ListColumn &item : columns) {
        // Each column carries its field and caption in both languages, and its width.
        TxColumn *column = AddGridColumn(grid, {item.fieldA, item.fieldE, item.captionA, item.captionE, item.width});
        if (item.amount)
            FitAmountColumn(column);
        // A key column cannot be edited even in an editable grid.
        if (item.key) {
            column->setReadOnly(true);
            column->setAlignment(taCenter);
            column->setColor(KeyColumnColor);
        }
    }
    // The source is attached only after the columns exist, and then the grid is told it has
    // loaded.
    grid->setDataSource(source);
    grid->loaded();
    return grid;
}

// Non-fixed controls grow to the panel's width.
FieldPanel::FieldPanel(QWidget *parent) : QWidget(parent), m_form(new QFormLayout(this))
{
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
}

void FieldPanel::addRow(const QString &arabic, const QString &english, QWidget *control)
{
    // The control is re-parented to the panel before its row is added.
    control->setParent(this);
    // The caption is built for this control.
    m_form->addRow(ControlCaption(this, arabic, english, control), control);
}

void FieldPanel::addUnlabelled(QWidget *control)
{
    control->setParent(this);
    // A null label leaves the caption cell empty, so the control sits in the controls' column.
    m_form->addRow(static_cast<QWidget *>(nullptr), control);
}
