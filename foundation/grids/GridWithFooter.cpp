// What only the grid with footer does: alternating rows, record numbers, the footer, the free
// width shared among columns, saved column widths, keyboard layouts per column, dropped files.
#include "foundation/controls/Tx11Form.h"
#include "foundation/grids/CustomDBGrid.h"
#include "foundation/grids/Tx11dbGridFooter.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/IniFile.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/KeyboardLayouts.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QScopeGuard>
#include <QUrl>

namespace {

QStringList droppedFiles(const QMimeData *data)
{
    QStringList names;
    if (!data || !data->hasUrls())
        return names;
    for (const QUrl &url : data->urls()) {
        // The handler splits the names at "|", so a name holding one cannot be passed.
        if (url.isLocalFile() && !url.toLocalFile().contains(QLatin1Char('|')))
            names.append(url.toLocalFile());
    }
    return names;
}

} // namespace

// Stores the setting and repaints the viewport at once; nothing else is laid out again.
void TxCustomDBGrid::setRowBiColor(bool on)
{
    m_rowBiColor = on;
    viewport()->update();
}

void TxCustomDBGrid::setTitleHeight(int height)
{
    m_titleHeight = height;
    updateRowHeights();
}

// Turning the numbers on also sets dgIndicator; turning them off leaves dgIndicator as it was.
// LayoutChanged then applies both.
void TxCustomDBGrid::setViewRecordNo(bool on)
{
    m_viewRecordNo = on;
    if (on)
        m_options |= dgIndicator;
    LayoutChanged();
}

// Widths stay between 20 and 200: 5 becomes 20, and 300 becomes 200.
void TxCustomDBGrid::setViewRecNoWidth(int width)
{
    m_viewRecNoWidth = std::clamp(width, 20, 200);
    LayoutChanged();
}

Tx11dbGridFooter *TxCustomDBGrid::Footer() const
{
    return m_footer;
}

// The old footer lets go first. The new footer is taken from any grid that held it, so two grids
// never share one. setGrid must come before BuildColumns, which builds nothing without a grid.
// Passing nullptr only detaches.
void TxCustomDBGrid::setFooter(Tx11dbGridFooter *footer)
{
    if (footer == m_footer)
        return;
    if (m_footer)
        m_footer->setGrid(nullptr);
    m_footer = footer;
    if (!footer)
        return;
    if (TxCustomDBGrid *previous = footer->DbGrid())
        previous->m_footer = nullptr;
    footer->setGrid(this);
    footer->BuildColumns();
    footer->update();
}

// Only the grid with footer does this. m_busyCalc stops a nested call from building or totalling
// again, and the scope guard clears it even when the totals throw. Saved widths are read back
// afterwards when layout saving is on.
void TxCustomDBGrid::footerBuildAndTotal()
{
    if (m_kind != GridKind::Tx11 || m_busyCalc)
        return;
    m_busyCalc = true;
    const auto done = qScopeGuard([this] { m_busyCalc = false; });
    if (m_footer) {
        m_footer->BuildColumns();
        m_footer->CalcColumnsTotal();
    }
    if (m_saveLayout)
        LoadLayout();
}

// Totals only, keeping the labels as built. It shares the busy flag, so it does nothing while a
// build runs.
void TxCustomDBGrid::footerTotal()
{
    if (m_kind != GridKind::Tx11 || m_busyCalc || !m_footer)
        return;
    m_busyCalc = true;
    const auto done = qScopeGuard([this] { m_busyCalc = false; });
    m_footer->CalcColumnsTotal();
}

// Shares the width left by fixed columns among AutoSize columns in proportion to their fields'
// display widths. An AutoSize column without a field counts as fixed. Example: client 500, fixed
// widths 100 and 80, four visible columns, column lines and indicator on: free = 500 - 180 - 8 -
// 11 = 301. Weights 10 and 20 then give 100 and 200.
void TxCustomDBGrid::SetupColumnsWidths()
{
    if (m_kind != GridKind::Tx11 || m_loading || m_columns->Count() == 0 || !linkActive())
        return;
    const GridLayoutScope lock(this);
    int fixed = 0;
    int weight = 0;
    int visible = 0;
    for (int i = 0; i < m_columns->Count(); ++i) {
        const TxColumn *column = m_columns->Items(i);
        if (!column->Showing())
            continue;
        ++visible;
        const Field *field = column->field();
        if (column->AutoSize() && field)
            weight += field->displayWidth();
        else
            fixed += column->Width();
    }
    // The client width holds the indicator and record-number columns, which the row header shows.
    const int client = viewport()->width() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0);
    int free = client - fixed;
    if (m_options.testFlag(dgColLines))
        free -= visible + 4;
    if (m_options.testFlag(dgIndicator))
        free -= 11;
    if (m_viewRecordNo)
        free -= m_viewRecNoWidth;
    // With no weighted column there is nothing to share, so no error box is shown either.
    if (weight <= 0)
        return;
    // A free width of exactly zero posts an error box through the event queue, so it appears after
    // the current event returns. A negative width is clamped to 0 without a message.
    if (free == 0) {
        const QString text = objectName() + QStringLiteral(".SetupColumnsWidths: Illegal columns widths.") + QString::number(free);
        QMetaObject::invokeMethod(this, [text] { ShowError(text); }, Qt::QueuedConnection);
    }
    free = std::max(free, 0);
    for (int i = 0; i < m_columns->Count(); ++i) {
        TxColumn *column = m_columns->Items(i);
        const Field *field = column->field();
        // The product is taken in 64 bits, so display width times free width cannot overflow int
        // before the division.
        if (column->Showing() && column->AutoSize() && field)
            column->setWidth(int(qint64(field->displayWidth()) * free / weight));
    }
}

// The ini section is the form's name and the grid's joined by a dot. Without a Tx11Form around the
// grid, the top-level window's name is used.
QString TxCustomDBGrid::layoutSection() const
{
    const QWidget *form = Tx11Form::FormOf(this);
    if (!form)
        form = window();
    return form->objectName() + QLatin1Char('.') + objectName();
}

// Each width is read from key Column_<index>, defaulting to the current width. Text that is no
// whole number after trimming leaves the width unchanged. The section is kept so SaveLayout writes
// where this read.
void TxCustomDBGrid::LoadLayout()
{
    if (m_columns->Count() == 0)
        return;
    m_layoutSectionName = layoutSection();
    const GridLayoutScope lock(this);
    for (int i = m_columns->Count() - 1; i >= 0; --i) {
        TxColumn *column = m_columns->Items(i);
        bool ok = false;
        const int width = ReadIniValue(m_layoutSectionName, QStringLiteral("Column_%1").arg(i), column->Width()).toString().trimmed().toInt(&ok);
        if (ok)
            column->setWidth(width);
    }
}

void TxCustomDBGrid::SaveLayout()
{
    if (m_columns->Count() == 0)
        return;
    const QString section = m_layoutSectionName.isEmpty() ? layoutSection() : m_layoutSectionName;
    for (int i = 0; i < m_columns->Count(); ++i)
        WriteIniValue(section, QStringLiteral("Column_%1").arg(i), m_columns->Items(i)->Width());
}

// Before each switch the active layout is recorded. A kxSystem column returns to that recorded
// layout, or changes nothing if none was recorded.
void TxCustomDBGrid::enterColumnKeyboard()
{
    if (m_col < 0)
        return;
    const TxColumn *column = m_columns->Items(m_col);
    const Field *field = column->field();
    if (!field)
        return;
    KeyboardLayouts &layouts = KeyboardLayouts::instance();
    // Numbers and dates are typed on the English keyboard whatever the column says.
    if (IsNumericFieldType(field->dataType()) || field->dataType() == FieldType::DateTime) {
        m_keyboardLayout = layouts.ActiveLayoutName();
        layouts.ActivateLayout(QString::fromLatin1(KeyboardLayoutName::English));
        return;
    }
    const auto switchTo = [&](const char *name) {
        m_keyboardLayout = layouts.ActiveLayoutName();
        layouts.ActivateLayout(QString::fromLatin1(name));
    };
    switch (column->BiDiField().Keyboard()) {
    case kxArabic:
        switchTo(KeyboardLayoutName::Arabic);
        break;
    case kxEnglish:
        switchTo(KeyboardLayoutName::English);
        break;
    case kxBiDiMode:
        switchTo(biDiMode() == bdRightToLeft ? KeyboardLayoutName::Arabic : KeyboardLayoutName::English);
        break;
    case kxSystem:
        if (!m_keyboardLayout.isEmpty())
            layouts.ActivateLayout(m_keyboardLayout);
        break;
    }
}

// The base class resizes first, so the viewport has its new width when the free width is shared.
void TxCustomDBGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    SetupColumnsWidths();
    if (m_footer)
        m_footer->RefreshColumns();
}

// Accepts only for the grid with footer, with a drop handler set and at least one usable file.
// Move events repeat the same test.
void TxCustomDBGrid::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_kind == GridKind::Tx11 && m_onDropFile && !droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TxCustomDBGrid::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_kind == GridKind::Tx11 && m_onDropFile && !droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

// Dropping a.txt and b.txt passes 2 and "a.txt|b.txt" to the handler.
void TxCustomDBGrid::dropEvent(QDropEvent *event)
{
    const QStringList names = droppedFiles(event->mimeData());
    if (m_kind != GridKind::Tx11 || !m_onDropFile || names.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Guarded([&] { m_onDropFile(this, int(names.size()), names.join(QLatin1Char('|'))); });
}
