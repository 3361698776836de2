/*
 * Implements the data grid on a QTableView. A DataSetModel supplies the cells, TxDBGridColumns
 * describes the columns, and the notification methods below react to the dataset through the Link.
 * Every layout change funnels into InternalLayout under a lock counter. Nested BeginLayout and
 * EndLayout calls lay out once, at the outermost EndLayout: they rebuild automatic columns, give
 * the model its field names, and reapply widths, the current cell, the scroll bar and the footer.
 * The current cell is the m_col column of the dataset's current record. Tx11 grids add a footer, a
 * record number column and saving of their layout.
 */
#include "foundation/grids/CustomDBGrid.h"

#include "foundation/grids/GridDataLink.h"
#include "foundation/grids/GridHeaders.h"
#include "foundation/grids/Tx11dbGridFooter.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/Log.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QScopeGuard>
#include <QScrollBar>

namespace {

// Width in pixels of the row indicator column.
constexpr int IndicatorWidth = 11;

// Toggling any of these options in setOptions runs a full layout; other options only repaint.
constexpr TDBGridOptions LayoutOptions = dgEditing | dgAlwaysShowEditor | dgTitles | dgIndicator | dgColLines | dgRowLines
                                         | dgRowSelect | dgAlwaysShowSelection;

} // namespace

TxCustomDBGrid::TxCustomDBGrid(GridKind kind, QWidget *parent)
    : QTableView(parent),
      m_kind(kind),
      m_model(std::make_unique<DataSetModel>()),
      m_link(std::make_unique<Link>(*this)),
      m_columns(std::make_unique<TxDBGridColumns>(this)),
      m_bookmarks(this)
{
    setHorizontalHeader(new GridTitleHeader(this));
    setVerticalHeader(new GridRowHeader(this));
    setItemDelegate(new GridCellDelegate(this));
    setModel(m_model.get());
    // Qt's own selection and editing stay off. syncCurrentIndex moves the current index with the
    // dataset, and editing goes through m_editor.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // updateScrollBar shows the bar once the dataset holds more than one record.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabKeyNavigation(true);
    setAutoScroll(false);
    setFocusPolicy(Qt::StrongFocus);
    if (auto *corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly))
        new GridCornerPainter(this, corner);

    m_editor = new TDBGridInplaceEdit(this);
    // Typing marks the link modified, and RecordChanged acts only when this flag is set.
    connect(m_editor, &QLineEdit::textEdited, this, [this] { m_link->modified = true; });

    const bool withFooter = kind == GridKind::Tx11;
    // Each kind starts from its own option set. Tx11 grids also get the larger grid font and
    // accept drops.
    m_options = withFooter ? TDBGridOptions(27901) : TDBGridOptions(3325);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsMovable(true);
    setFont(QFont(QStringLiteral("Tahoma"), withFooter ? 10 : 8));
    setColor(GridColors::LightGrey);
    m_titleFont.font = QFont(withFooter ? QStringLiteral("Microsoft Sans Serif") : QStringLiteral("MS Sans Serif"), 8);
    m_titleFont.color = GridColors::Purple;

    // A reset brings new header sections, so widths and visibility are applied again and the
    // current cell is reselected.
    connect(m_model.get(), &QAbstractItemModel::modelReset, this, [this] {
        applyColumnGeometry();
        syncCurrentIndex();
    });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, &TxCustomDBGrid::scrollActionTriggered);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TxCustomDBGrid::sectionResizedByUser);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &TxCustomDBGrid::sectionMovedByUser);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TxCustomDBGrid::titleClicked);
    connect(verticalHeader(), &QHeaderView::sectionPressed, this, [this](int row) {
        cellPressed(row, m_col, Qt::LeftButton, QApplication::keyboardModifiers());
    });

    // The first call sets m_defaultRowHeight from the font. The title height copies it, and the
    // second call uses that for Tx11 titles.
    updateRowHeights();
    m_titleHeight = m_defaultRowHeight;
    updateRowHeights();
    if (withFooter) {
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
    }
}

TxCustomDBGrid::~TxCustomDBGrid()
{
    // The flag is read first and then cleared, so a LinkActive(false) raised while the source is
    // detached below cannot save as well. The one save runs after detaching.
    const bool save = m_kind == GridKind::Tx11 && m_saveLayout;
    m_saveLayout = false;
    if (m_footer)
        m_footer->setGrid(nullptr);
    m_link->setDataSource(nullptr);
    m_model->setDataSource(nullptr);
    if (save) {
        // A destructor must not throw, so a failed save is only logged.
        try {
            SaveLayout();
        } catch (const std::exception &error) {
            WriteLogLine(QString::fromUtf8(error.what()));
        }
    }
    delete m_editor;
    m_editor = nullptr;
    setModel(nullptr);
}

// ---- data source -----------------------------------------------------------------------

DataSource *TxCustomDBGrid::dataSource() const
{
    return m_link->dataSource();
}

void TxCustomDBGrid::setDataSource(DataSource *source)
{
    // Setting the current source again does nothing, and does not clear the selection either.
    if (source == m_link->dataSource())
        return;
    ClearSelection();
    // The model hears of every change before the grid does.
    m_link->setDataSource(nullptr);
    m_model->setDataSource(source);
    m_link->setDataSource(source);
    // LinkActive lays the grid out when the link becomes active; otherwise the layout runs here.
    if (!linkActive())
        LayoutChanged();
}

DataSet *TxCustomDBGrid::dataSet() const
{
    return m_link->dataSet();
}

bool TxCustomDBGrid::linkActive() const
{
    return m_link->isActive();
}

void TxCustomDBGrid::setColumns(const TxDBGridColumns &columns)
{
    m_columns->Assign(columns);
}

Field *TxCustomDBGrid::fieldOfColumn(const TxColumn *column) const
{
    // Null while the link is inactive or the column has no field name.
    if (!linkActive() || column->FieldName().isEmpty())
        return nullptr;
    const int index = column->Index();
    const QStringList &names = m_model->columns();
    // Fast path when the model's column at the same index already has this field; otherwise the
    // dataset is searched by name.
    if (index >= 0 && index < names.size() && names[index] == column->FieldName())
        return m_model->fieldAt(index);
    return dataSet()->findField(column->FieldName());
}

// ---- properties ------------------------------------------------------------------------

void TxCustomDBGrid::setOptions(TDBGridOptions options)
{
    // Tx60 grids never keep title clicking or hot tracking. Row selection drops editing:
    // dgRowSelect | dgEditing | dgAlwaysShowEditor is kept as dgRowSelect alone.
    if (m_kind == GridKind::Tx60)
        options &= ~TDBGridOptions(dgTitleClick | dgTitleHotTrack);
    if (options.testFlag(dgRowSelect))
        options &= ~TDBGridOptions(dgAlwaysShowEditor | dgEditing);
    if (options == m_options)
        return;
    const TDBGridOptions old = m_options;
    m_options = options;
    // Leaving multi-select drops every bookmarked row.
    if (old.testFlag(dgMultiSelect) && !options.testFlag(dgMultiSelect)) {
        m_bookmarks.Clear();
        m_selecting = false;
    }
    horizontalHeader()->setSectionResizeMode(options.testFlag(dgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
    horizontalHeader()->setSectionsMovable(options.testFlag(dgColumnResize));
    if (!options.testFlag(dgEditing))
        HideEditor();
    // XOR keeps the options that changed; only a change among LayoutOptions lays out again.
    if ((old ^ options) & LayoutOptions)
        LayoutChanged();
    viewport()->update();
}

void TxCustomDBGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    viewport()->update();
}

void TxCustomDBGrid::setColor(WinColor::Value color)
{
    m_color = color;
    // Below and beside the cells the grid shows its own colour.
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, WinColor::toQColor(color));
    viewport()->setPalette(palette);
    viewport()->update();
}

void TxCustomDBGrid::setFixedColor(WinColor::Value color)
{
    m_fixedColor = color;
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
}

void TxCustomDBGrid::setFontColor(WinColor::Value color)
{
    m_fontColor = color;
    viewport()->update();
}

void TxCustomDBGrid::setTitleFont(const GridFont &font)
{
    m_titleFont = font;
    if (m_options.testFlag(dgTitles))
        LayoutChanged();
}

void TxCustomDBGrid::setDefaultRowHeight(int height)
{
    m_defaultRowHeight = height;
    verticalHeader()->setDefaultSectionSize(height);
}

bool TxCustomDBGrid::hasFooter() const
{
    return m_footer != nullptr;
}

int TxCustomDBGrid::rowHeaderWidth() const
{
    // 11 with the indicator alone. Tx11 grids showing record numbers add m_viewRecNoWidth, and a
    // width of 0 hides the row header in InternalLayout.
    int width = m_options.testFlag(dgIndicator) ? IndicatorWidth : 0;
    if (m_kind == GridKind::Tx11 && m_viewRecordNo)
        width += m_viewRecNoWidth;
    return width;
}

// ---- language --------------------------------------------------------------------------

TBiDiMode TxCustomDBGrid::biDiMode() const
{
    return layoutDirection() == Qt::RightToLeft ? bdRightToLeft : bdLeftToRight;
}

void TxCustomDBGrid::setBiDiMode(TBiDiMode mode)
{
    // Holds off the rebind in changeEvent, so the rebind runs once, after the direction is set.
    m_settingBiDi = true;
    setLayoutDirection(mode == bdRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    m_settingBiDi = false;
    rebindLanguage();
}

void TxCustomDBGrid::rebindLanguage()
{
    // Nothing to rebind while loading or without columns; loaded() and LinkActive call this again.
    if (m_loading || m_columns->Count() == 0)
        return;
    {
        const GridLayoutScope lock(this);
        for (int i = 0; i < m_columns->Count(); ++i) {
            TxColumn *column = m_columns->Items(i);
            // An automatic column shows its dataset field in both languages.
            if (!column->IsStored())
                continue;
            column->BiDiField().SetBiDiField();
            column->Title().SetBiDiCaption();
        }
    }
    // Tx11 grids then set their column widths up again.
    if (m_kind == GridKind::Tx11)
        SetupColumnsWidths();
}

void TxCustomDBGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    switch (event->type()) {
    case QEvent::LayoutDirectionChange:
        // A direction change from outside setBiDiMode rebinds here; setBiDiMode rebinds itself.
        if (!m_settingBiDi)
            rebindLanguage();
        if (m_footer)
            m_footer->placeLabels();
        break;
    case QEvent::FontChange:
        // Row and title heights follow the font, so a font change lays out.
        LayoutChanged();
        break;
    case QEvent::EnabledChange:
        viewport()->update();
        break;
    default:
        break;
    }
}

void TxCustomDBGrid::loaded()
{
    // Runs once: the first call clears m_loading, whether it comes from the first showEvent or
    // elsewhere.
    if (!m_loading)
        return;
    m_loading = false;
    LayoutChanged();
    // The saved layout is loaded after the first layout, and only then are languages bound and the
    // footer filled.
    if (m_kind == GridKind::Tx11 && m_saveLayout)
        LoadLayout();
    if (linkActive()) {
        rebindLanguage();
        footerBuildAndTotal();
    }
}

void TxCustomDBGrid::showEvent(QShowEvent *event)
{
    loaded();
    QTableView::showEvent(event);
}

// ---- layout ----------------------------------------------------------------------------

void TxCustomDBGrid::EndUpdate()
{
    // An unmatched EndUpdate leaves the count at zero.
    if (m_updateLock > 0)
        --m_updateLock;
}

void TxCustomDBGrid::BeginLayout()
{
    BeginUpdate();
    ++m_layoutLock;
}

void TxCustomDBGrid::EndLayout()
{
    // An unmatched EndLayout does nothing.
    if (m_layoutLock == 0)
        return;
    // Only the outermost lock lays out. With two nested BeginLayout calls, the inner EndLayout
    // takes the count from 2 to 1, and the outer one runs InternalLayout before taking it to 0.
    if (m_layoutLock == 1)
        InternalLayout();
    --m_layoutLock;
    EndUpdate();
}

void TxCustomDBGrid::CancelLayout()
{
    // Releases a lock without laying out.
    if (m_layoutLock == 0)
        return;
    --m_layoutLock;
    EndUpdate();
}

bool TxCustomDBGrid::AcquireLayoutLock()
{
    // Fails inside any update or layout lock. A LayoutChanged inside a layout lock is covered by
    // its outermost EndLayout; one inside an update lock alone is dropped.
    if (m_updateLock != 0 || m_layoutLock != 0)
        return false;
    BeginLayout();
    return true;
}

void TxCustomDBGrid::LayoutChanged()
{
    if (AcquireLayoutLock())
        EndLayout();
}

void TxCustomDBGrid::columnsChanged()
{
    LayoutChanged();
}

void TxCustomDBGrid::columnChanged(TxColumn *column)
{
    // Inside a layout lock or while loading, the coming InternalLayout applies every column, so
    // this column is not applied on its own.
    if (m_layoutLock > 0 || m_loading)
        return;
    const int index = column->Index();
    if (index >= 0 && index < horizontalHeader()->count()) {
        // Raised around resizes made here rather than by the user.
        m_applyingGeometry = true;
        horizontalHeader()->setSectionHidden(index, !column->Showing());
        if (column->Showing())
            horizontalHeader()->resizeSection(index, column->Width());
        m_applyingGeometry = false;
    }
    updateRowHeights();
    viewport()->update();
    horizontalHeader()->viewport()->update();
    if (m_footer)
        m_footer->placeLabels();
}

// Never throws: it runs from the end of every layout lock.
void TxCustomDBGrid::InternalLayout()
{
    // loaded() lays out once loading ends.
    if (m_loading)
        return;
    try {
        auto &items = m_columns->m_items;
        // A customized collection drops its automatic columns and keeps only those stored with the
        // form.
        if (m_columns->State() == csCustomized)
            std::erase_if(items, [](const auto &column) { return !column->IsStored(); });
        // The number of fixed columns before the data columns: one for the indicator and one more
        // for Tx11 record numbers, so 0 to 2.
        m_indicatorOffset = (m_options.testFlag(dgIndicator) ? 1 : 0) + (m_kind == GridKind::Tx11 && m_viewRecordNo ? 1 : 0);
        if (m_columns->State() == csDefault)
            resetAutomaticColumns();
        QStringList names;
        for (const auto &column : items)
            names.append(column->FieldName());
        // Only a change of field names resets the model, and the model's modelReset handler then
        // applies the geometry. Otherwise the geometry is applied here directly.
        if (names != m_model->columns() || m_model->columnCount() != names.size())
            m_model->setColumns(names);
        else
            applyColumnGeometry();
        updateRowHeights();
        verticalHeader()->setVisible(rowHeaderWidth() > 0);
        // Keeps the current column in range: 5 with three columns becomes 2, and no columns give
        // -1.
        m_col = m_columns->Count() == 0 ? -1 : std::clamp(m_col, 0, m_columns->Count() - 1);
        updateGeometries();
        syncCurrentIndex();
        updateScrollBar();
        // The footer is rebuilt and totalled only when its columns no longer match the grid's.
        if (m_footer && !m_footer->matchesColumns()) {
            m_footer->BuildColumns();
            footerTotal();
        }
        viewport()->update();
        horizontalHeader()->viewport()->update();
        verticalHeader()->viewport()->update();
    } catch (const std::exception &error) {
        // Errors are reported later from the event loop, so this method never throws.
        reportLater(error);
    }
}

void TxCustomDBGrid::resetAutomaticColumns()
{
    auto &items = m_columns->m_items;
    DataSet *set = dataSet();
    // Without an active dataset, the automatic columns are all dropped.
    if (!linkActive() || !set) {
        items.clear();
        return;
    }
    std::vector<std::unique_ptr<TxColumn>> kept;
    // One column per visible field, in the dataset's field order. A field matching an existing
    // column by name, ignoring case, keeps that column and its settings. Columns of fields now
    // missing or hidden are dropped.
    for (Field *field : set->fields()) {
        if (!field->isVisible())
            continue;
        auto same = std::find_if(items.begin(), items.end(), [field](const auto &column) {
            // Moved-from entries are null, so a second field with the same name gets a new column.
            return column && column->FieldName().compare(field->fieldName(), Qt::CaseInsensitive) == 0;
        });
        if (same != items.end()) {
            kept.push_back(std::move(*same));
        } else {
            kept.push_back(std::make_unique<TxColumn>(m_columns.get(), false));
            kept.back()->m_title.initSides();
            kept.back()->m_biDiField.initSides();
            kept.back()->m_fieldName = field->fieldName();
        }
    }
    items = std::move(kept);
}

void TxCustomDBGrid::applyColumnGeometry()
{
    QHeaderView *header = horizontalHeader();
    m_applyingGeometry = true;
    // The header can have fewer sections than there are columns until the model is reset with the
    // new names.
    const int count = std::min(header->count(), m_columns->Count());
    for (int i = 0; i < count; ++i) {
        const TxColumn *column = m_columns->Items(i);
        header->setSectionHidden(i, !column->Showing());
        if (column->Showing())
            header->resizeSection(i, column->Width());
    }
    m_applyingGeometry = false;
    if (m_footer)
        m_footer->placeLabels();
}

void TxCustomDBGrid::updateRowHeights()
{
    const int rowLine = m_options.testFlag(dgRowLines) ? 1 : 0;
    // A font 16 pixels high gives 16 + 3 + 1 = 20 with row lines, and 19 without.
    m_defaultRowHeight = QFontMetrics(font()).height() + 3 + rowLine;
    verticalHeader()->setDefaultSectionSize(m_defaultRowHeight);
    int titleHeight = 0;
    if (m_options.testFlag(dgTitles)) {
        if (m_kind == GridKind::Tx11) {
            // Tx11 titles keep the height stored in m_titleHeight. Other kinds fit the tallest
            // title font, the grid's or any column's, plus 4.
            titleHeight = m_titleHeight;
        } else {
            titleHeight = QFontMetrics(m_titleFont.font).height() + 4;
            for (int i = 0; i < m_columns->Count(); ++i)
                titleHeight = std::max(titleHeight, QFontMetrics(m_columns->Items(i)->Title().Font().font).height() + 4);
        }
    }
    horizontalHeader()->setVisible(m_options.testFlag(dgTitles));
    // Geometry is updated only when the title height changes.
    if (titleHeight != m_titleRowHeight) {
        m_titleRowHeight = titleHeight;
        updateGeometries();
    }
}

void TxCustomDBGrid::updateScrollBar()
{
    // The bar moves the current record; with one record or none there is nothing to move.
    const bool shown = linkActive() && dataSet()->recordCount() > 1;
    setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TxCustomDBGrid::syncCurrentIndex()
{
    DataSet *set = dataSet();
    if (!linkActive() || !set || m_col < 0 || m_col >= m_model->columnCount())
        return;
    // recNo counts from 1 and model rows from 0. A row outside the model leaves the current index
    // as it is.
    const int row = set->recNo() - 1;
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(row, m_col);
    if (currentIndex() != index)
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    // A move caused by a click does not scroll the clicked row into view.
    if (!m_clickMove)
        scrollTo(index);
    updateEditorGeometries();
}

// ---- data link notifications -----------------------------------------------------------

void TxCustomDBGrid::LinkActive(bool active)
{
    if (!active)
        HideEditor();
    m_bookmarks.LinkActive(active);
    m_selecting = false;
    // On activation with columns, the first column becomes current if none was.
    if (active && m_col < 0 && m_columns->Count() > 0)
        m_col = 0;
    LayoutChanged();
    updateScrollBar();
    if (active && m_options.testFlag(dgAlwaysShowEditor))
        ShowEditor();
    if (active) {
        rebindLanguage();
        footerBuildAndTotal();
    } else if (m_kind == GridKind::Tx11 && m_saveLayout && !m_loading) {
        SaveLayout();
    }
}

void TxCustomDBGrid::DataChanged()
{
    syncCurrentIndex();
    updateScrollBar();
    refreshEditorText();
    viewport()->update();
    verticalHeader()->viewport()->update();
    footerTotal();
}

void TxCustomDBGrid::Scroll(int distance)
{
    if (distance != 0 && !m_options.testFlag(dgAlwaysShowEditor))
        HideEditor();
    syncCurrentIndex();
    updateScrollBar();
    if (m_editor->isVisible())
        prepareEditor();
    viewport()->update();
    verticalHeader()->viewport()->update();
}

void TxCustomDBGrid::RecordChanged(Field *field)
{
    // In Tx11 grids, a change to another data field of the record while the editor holds typed
    // text calls writePending, unless the change happens inside the link's own data update.
    if (m_kind == GridKind::Tx11 && m_link->modified && field && field->fieldKind() == FieldKind::Data
        && field != SelectedField() && !m_link->inUpdateData)
        m_link->writePending();
    viewport()->update();
    // The editor takes fresh text when the whole record changed (null field) or when its own field
    // did.
    if (!field || field == SelectedField())
        refreshEditorText();
}

void TxCustomDBGrid::EditingChanged()
{
    verticalHeader()->viewport()->update();
}

void TxCustomDBGrid::linkLayoutChanged()
{
    // Set for the layout this triggers; the scope guard clears it on every exit.
    m_layoutFromDataset = true;
    const auto restore = qScopeGuard([this] { m_layoutFromDataset = false; });
    LayoutChanged();
}

void TxCustomDBGrid::focusControl(Field *field)
{
    setSelectedField(field);
    // The editor opens only when the field's column became current and the grid got the focus.
    if (SelectedField() == field && AcquireFocus())
        ShowEditor();
}

void TxCustomDBGrid::linkUpdateData()
{
    m_link->writePending();
}

void TxCustomDBGrid::reportLater(const std::exception &error, bool focusBack)
{
    // A SilentAbort shows no message; at most, the focus returns to the grid later.
    if (dynamic_cast<const SilentAbort *>(&error)) {
        if (focusBack)
            QMetaObject::invokeMethod(this, [this] { setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
        return;
    }
    // Other errors are logged now and shown by a queued call, after the current event has been
    // handled. With focusBack, the grid is passed to ShowError.
    WriteLogLine(ExceptionText(error));
    const QString text = ShownText(error);
    QMetaObject::invokeMethod(this, [this, text, focusBack] { ShowError(text, focusBack ? this : nullptr); }, Qt::QueuedConnection);
}

// ---- current cell ----------------------------------------------------------------------

void TxCustomDBGrid::setSelectedIndex(int index)
{
    MoveCol(DataToRawColumn(index), 0);
}

Field *TxCustomDBGrid::SelectedField() const
{
    // Null when no column is current.
    if (m_col < 0 || m_col >= m_columns->Count())
        return nullptr;
    return m_columns->Items(m_col)->field();
}

void TxCustomDBGrid::setSelectedField(Field *field)
{
    if (!field)
        return;
    // The loop does not stop at a match, so with two columns on one field the later one ends up
    // current.
    for (int i = 0; i < m_columns->Count(); ++i) {
        if (m_columns->Items(i)->field() == field)
            setSelectedIndex(i);
    }
}

bool TxCustomDBGrid::isTabStop(int dataCol) const
{
    // A tab stop is a column that can be edited: shown, not read-only, and bound to a field that
    // is neither calculated nor read-only.
    if (dataCol < 0 || dataCol >= m_columns->Count() || !linkActive())
        return false;
    const TxColumn *column = m_columns->Items(dataCol);
    const Field *field = column->field();
    if (!column->Showing() || column->ReadOnly() || !field || field->fieldKind() == FieldKind::Calculated
        || field->isReadOnly())
        return false;
    // A lookup field is edited through its key fields, e.g. keyFields "CityId;RegionId"; each of
    // them must exist and be modifiable.
    if (field->fieldKind() == FieldKind::Lookup) {
        const QString keys = field->lookupDefinition().keyFields;
        for (const QString &name : keys.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const Field *key = dataSet()->findField(name.trimmed());
            if (!key || !key->canModify())
                return false;
        }
        // A lookup with no key fields is not a tab stop.
        return !keys.isEmpty();
    }
    return true;
}
