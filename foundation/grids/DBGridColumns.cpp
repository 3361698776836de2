/*
 * Keeps per-column display settings for a data grid, where each property is either explicitly
 * assigned (a flag in the owning column's m_assigned set) or read through from a default taken
 * from the grid, the bound field or the column's position. TxDBGridColumns owns the columns in
 * display order and tells the grid when the set changes. Each TxColumn owns a title and a
 * two-language field binding; both store Arabic and English variants and copy the one matching the
 * grid's right-to-left mode into the working values. Setters report through changed() or the
 * grid's columnsChanged. For an automatic column bound to an open field, caption, alignment and
 * read-only are written to the field instead.
 */
#include "foundation/grids/DBGridColumns.h"

#include "foundation/grids/CustomDBGrid.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QFontMetrics>
#include <optional>

namespace {

// Title colours of the grid with footer, alternating by column.
constexpr WinColor::Value EvenTitleColor = 13168890; // $C8F0FA
constexpr WinColor::Value OddTitleColor = 11853030;  // $B4DCE6

// Text of only spaces counts as blank, so SetBiDiCaption skips a side whose caption holds nothing
// but whitespace.
bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// Right wins when both horizontal bits are set; every other horizontal flag, justify included,
// maps to left.
TAlignment alignmentOf(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return taRightJustify;
    if (alignment & Qt::AlignHCenter)
        return taCenter;
    return taLeftJustify;
}

// Every result carries vertical centring; the trailing return serves left and any value outside
// the three enumerators.
Qt::Alignment qtAlignmentOf(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify:
        return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case taLeftJustify:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

// ---- title -----------------------------------------------------------------------------

TxColumnTitle::TxColumnTitle(TxColumn *column) : m_column(column)
{
}

// Runs once from insertNew, after the column is in its collection, so kind() sees the real grid.
// In the Tx11 grid the working title font and centred alignment become assigned. Both language
// fonts then start from the working font, the English one in its bold() form.
void TxColumnTitle::initSides()
{
    if (m_column->kind() == GridKind::Tx11) {
        GridFont font = DefaultFont();
        font.font.setFamily(QStringLiteral("Microsoft Sans Serif"));
        font.font.setPointSize(8);
        font.color = GridColors::Purple;
        m_font = font;
        m_column->m_assigned |= cvTitleFont;
        m_alignment = taCenter;
        m_column->m_assigned |= cvTitleAlignment;
    }
    m_fontA = Font();
    m_fontE = Font().bold();
}

QString TxColumnTitle::Caption() const
{
    return m_column->m_assigned.testFlag(cvTitleCaption) ? m_caption : DefaultCaption();
}

// Skips only when the same caption is already assigned. An automatic column whose grid link is
// active and whose field resolves writes the caption to the field's display label and leaves it
// unassigned, so DefaultCaption reads it back; any other column stores it as assigned. changed()
// runs on both paths.
void TxColumnTitle::setCaption(const QString &caption)
{
    if (m_column->m_assigned.testFlag(cvTitleCaption) && caption == m_caption)
        return;
    TxCustomDBGrid *grid = m_column->Grid();
    Field *field = m_column->field();
    if (!m_column->IsStored() && grid && grid->linkActive() && field) {
        field->setDisplayLabel(caption);
    } else {
        m_caption = caption;
        m_column->m_assigned |= cvTitleCaption;
    }
    m_column->changed();
}

GridFont TxColumnTitle::Font() const
{
    return m_column->m_assigned.testFlag(cvTitleFont) ? m_font : DefaultFont();
}

// Unlike the other title setters, this has no equality check: it always marks the font assigned
// and notifies.
void TxColumnTitle::setFont(const GridFont &font)
{
    m_font = font;
    m_column->m_assigned |= cvTitleFont;
    m_column->changed();
}

WinColor::Value TxColumnTitle::Color() const
{
    return m_column->m_assigned.testFlag(cvTitleColor) ? m_color : DefaultColor();
}

void TxColumnTitle::setColor(WinColor::Value color)
{
    if (m_column->m_assigned.testFlag(cvTitleColor) && color == m_color)
        return;
    m_color = color;
    m_column->m_assigned |= cvTitleColor;
    m_column->changed();
}

// An unassigned title alignment is left, whatever the field's alignment is.
TAlignment TxColumnTitle::Alignment() const
{
    return m_column->m_assigned.testFlag(cvTitleAlignment) ? m_alignment : taLeftJustify;
}

void TxColumnTitle::setAlignment(TAlignment alignment)
{
    if (m_column->m_assigned.testFlag(cvTitleAlignment) && alignment == m_alignment)
        return;
    m_alignment = alignment;
    m_column->m_assigned |= cvTitleAlignment;
    m_column->changed();
}

// The side is stored on every call, but the working caption moves only while the grid is
// right-to-left; an English grid shows it after a later SetBiDiCaption.
void TxColumnTitle::setCaption_a(const QString &caption)
{
    m_captionA = caption;
    if (m_column->isArabicGrid())
        setCaption(caption);
}

void TxColumnTitle::setCaption_e(const QString &caption)
{
    m_captionE = caption;
    if (!m_column->isArabicGrid())
        setCaption(caption);
}

void TxColumnTitle::setFont_a(const GridFont &font)
{
    m_fontA = font;
    if (m_column->isArabicGrid())
        setFont(font);
}

void TxColumnTitle::setFont_e(const GridFont &font)
{
    m_fontE = font;
    if (!m_column->isArabicGrid())
        setFont(font);
}

// The field's display label while the field resolves, otherwise the bare field name, which may be
// empty.
QString TxColumnTitle::DefaultCaption() const
{
    if (const Field *field = m_column->field())
        return field->displayLabel();
    return m_column->FieldName();
}

GridFont TxColumnTitle::DefaultFont() const
{
    if (const TxCustomDBGrid *grid = m_column->Grid())
        return grid->titleFont();
    return m_column->Font();
}

// The Tx11 grid alternates by position: indexes 0 and 2 get EvenTitleColor, 1 and 3 get
// OddTitleColor. Because Index() is read on every call, moving a column changes its unassigned
// title colour.
WinColor::Value TxColumnTitle::DefaultColor() const
{
    const TxCustomDBGrid *grid = m_column->Grid();
    if (!grid)
        return GridColors::BtnFace;
    if (grid->kind() == GridKind::Tx11)
        return m_column->Index() % 2 == 0 ? EvenTitleColor : OddTitleColor;
    return grid->fixedColor();
}

// The four flags live in the column's shared set. Only the caption string is emptied; the stored
// font, colour and alignment remain but are masked by the cleared flags, and the language sides
// are kept.
void TxColumnTitle::RestoreDefaults()
{
    m_column->m_assigned &= ~TColumnValues(cvTitleColor | cvTitleCaption | cvTitleAlignment | cvTitleFont);
    m_caption.clear();
    m_column->changed();
}

// Caption and font of the shown side are applied together, both as assigned. A blank caption
// leaves both working values as they were, even when that side's font differs.
void TxColumnTitle::SetBiDiCaption()
{
    if (m_column->isArabicGrid()) {
        if (!isBlank(m_captionA)) {
            setCaption(m_captionA);
            setFont(m_fontA);
        }
    } else if (!isBlank(m_captionE)) {
        setCaption(m_captionE);
        setFont(m_fontE);
    }
}

// Flags are read from the source column's set, so only values the source assigned are copied. Each
// passes through this title's own setters, so the target's rules apply, such as writing the
// caption to the field's display label.
void TxColumnTitle::Assign(const TxColumnTitle &source)
{
    const TColumnValues assigned = source.m_column->m_assigned;
    if (assigned.testFlag(cvTitleAlignment))
        setAlignment(source.m_alignment);
    if (assigned.testFlag(cvTitleColor))
        setColor(source.m_color);
    if (assigned.testFlag(cvTitleCaption))
        setCaption(source.m_caption);
    if (assigned.testFlag(cvTitleFont))
        setFont(source.m_font);
}

// ---- language sides of the field binding ----------------------------------------------

TxColumnField::TxColumnField(TxColumn *column) : m_column(column)
{
}

// Both language fonts start from the column's current font. In the Tx11 grid the Arabic alignment
// becomes left instead of its right default.
void TxColumnField::initSides()
{
    m_fontA = m_column->Font();
    m_fontE = m_column->Font();
    if (m_column->kind() == GridKind::Tx11)
        m_alignA = taLeftJustify;
}

// With no grid isArabicGrid() is false, so the English side counts as shown.
bool TxColumnField::isSideShown(bool arabic) const
{
    return m_column->isArabicGrid() == arabic;
}

// The working field name changes only while the Arabic side is shown. In the Tx11 grid an empty
// Arabic caption is seeded with the name; it is written to the member directly, so the working
// caption and the notifications are untouched.
void TxColumnField::setFieldName_a(const QString &name)
{
    m_fieldNameA = name;
    if (isSideShown(true))
        m_column->setFieldName(name);
    if (m_column->kind() == GridKind::Tx11 && m_column->m_title.m_captionA.isEmpty())
        m_column->m_title.m_captionA = name;
}

void TxColumnField::setFieldName_e(const QString &name)
{
    m_fieldNameE = name;
    if (isSideShown(false))
        m_column->setFieldName(name);
    if (m_column->kind() == GridKind::Tx11 && m_column->m_title.m_captionE.isEmpty())
        m_column->m_title.m_captionE = name;
}

void TxColumnField::setAlign_a(TAlignment alignment)
{
    m_alignA = alignment;
    if (isSideShown(true))
        m_column->setAlignment(alignment);
}

void TxColumnField::setAlign_e(TAlignment alignment)
{
    m_alignE = alignment;
    if (isSideShown(false))
        m_column->setAlignment(alignment);
}

void TxColumnField::setFont_a(const GridFont &font)
{
    m_fontA = font;
    if (isSideShown(true))
        m_column->setFont(font);
}

void TxColumnField::setFont_e(const GridFont &font)
{
    m_fontE = font;
    if (isSideShown(false))
        m_column->setFont(font);
}

// Font and alignment of the shown side are applied on every call through the column's setters,
// which mark them assigned. For an automatic column with an active link, the alignment lands on
// the field.
void TxColumnField::SetBiDiField()
{
    const bool arabic = m_column->isArabicGrid();
    const QString &name = arabic ? m_fieldNameA : m_fieldNameE;
    // The grid with footer keeps the field when the side names none; the list grid empties it.
    if (m_column->kind() == GridKind::Tx60 || !name.isEmpty())
        m_column->setFieldName(name);
    m_column->setFont(arabic ? m_fontA : m_fontE);
    m_column->setAlignment(arabic ? m_alignA : m_alignE);
}

// ---- column ----------------------------------------------------------------------------

TxColumn::TxColumn(TxDBGridColumns *collection, bool stored)
    : m_collection(collection), m_stored(stored), m_title(this), m_biDiField(this)
{
    // With a grid this captures the grid font. DefaultFont returns m_font whenever the column has
    // no grid, so this value is that fallback.
    m_font = DefaultFont();
}

TxCustomDBGrid *TxColumn::Grid() const
{
    return m_collection ? m_collection->Grid() : nullptr;
}

// A column without a grid behaves as Tx60.
GridKind TxColumn::kind() const
{
    const TxCustomDBGrid *grid = Grid();
    return grid ? grid->kind() : GridKind::Tx60;
}

bool TxColumn::isArabicGrid() const
{
    const TxCustomDBGrid *grid = Grid();
    return grid && grid->biDiMode() == bdRightToLeft;
}

// Linear search on every call, and DefaultColor calls it on every colour read of a Tx11 column.
int TxColumn::Index() const
{
    return m_collection ? m_collection->indexOf(this) : -1;
}

// move clamps the target, so an index past either end lands the column first or last.
void TxColumn::setIndex(int index)
{
    if (m_collection)
        m_collection->move(Index(), index);
}

// Per-column notification; structural changes such as rebinding or hiding go through
// columnsChanged instead.
void TxColumn::changed()
{
    if (TxCustomDBGrid *grid = Grid())
        grid->columnChanged(this);
}

// The grid resolves the field again on each call; the result is never kept.
Field *TxColumn::field() const
{
    const TxCustomDBGrid *grid = Grid();
    return grid ? grid->fieldOfColumn(this) : nullptr;
}

// Rebinding notifies through columnsChanged, the path also taken by adding, removing and hiding
// columns, not the per-column columnChanged.
void TxColumn::setFieldName(const QString &name)
{
    if (name == m_fieldName)
        return;
    m_fieldName = name;
    if (TxCustomDBGrid *grid = Grid())
        grid->columnsChanged();
}

// Tx11 stripes columns: even indexes white, odd ones light grey.
WinColor::Value TxColumn::DefaultColor() const
{
    const TxCustomDBGrid *grid = Grid();
    if (!grid)
        return GridColors::Window;
    if (grid->kind() == GridKind::Tx11)
        return Index() % 2 == 0 ? GridColors::White : GridColors::LightGrey;
    return grid->color();
}

WinColor::Value TxColumn::Color() const
{
    return m_assigned.testFlag(cvColor) ? m_color : DefaultColor();
}

void TxColumn::setColor(WinColor::Value color)
{
    if (m_assigned.testFlag(cvColor) && color == m_color)
        return;
    m_color = color;
    m_assigned |= cvColor;
    changed();
}

// Character width times the advance of '0', plus 4. With titles on, the padded caption width can
// win: display width 10 and a 7 px '0' give 74; a caption 80 px wide gives 84.
int TxColumn::DefaultWidth() const
{
    const TxCustomDBGrid *grid = Grid();
    if (!grid)
        return 64;
    const Field *field = this->field();
    if (!field)
        return grid->defaultColumnWidth();
    const QFontMetrics metrics(Font().font);
    int width = field->displayWidth() * metrics.horizontalAdvance(QLatin1Char('0')) + 4;
    if (grid->options().testFlag(dgTitles)) {
        const QFontMetrics titleMetrics(m_title.Font().font);
        width = std::max(width, titleMetrics.horizontalAdvance(m_title.Caption()) + 4);
    }
    return width;
}

// A hidden column reports -1 whether or not a width is assigned.
int TxColumn::Width() const
{
    if (!Showing())
        return -1;
    return m_assigned.testFlag(cvWidth) ? m_width : DefaultWidth();
}

// For an automatic column whose grid updates fields, the pixel width is first turned into a
// character count on the field, even for -1, and never below 1. Example: width 100, average char 7
// gives (100 + 3 - 3) / 7 = 14.
void TxColumn::setWidth(int width)
{
    TxCustomDBGrid *grid = Grid();
    if (!m_stored && grid && grid->updateFields()) {
        if (Field *field = this->field()) {
            const int average = std::max(1, QFontMetrics(Font().font).averageCharWidth());
            field->setDisplayWidth(std::max(1, (width + average / 2 - 3) / average));
        }
    }
    if (width == -1)
        return;
    // While the dataset's fields are laid out again, an automatic column keeps its default.
    if (!m_stored && grid && grid->m_layoutFromDataset && !m_assigned.testFlag(cvWidth))
        return;
    // A width equal to the default is not assigned unless a width already was, so the column goes
    // on following its default; changed() runs either way.
    if (m_assigned.testFlag(cvWidth) || width != DefaultWidth()) {
        m_width = width;
        m_assigned |= cvWidth;
    }
    changed();
}

GridFont TxColumn::DefaultFont() const
{
    if (const TxCustomDBGrid *grid = Grid())
        return grid->gridFont();
    return m_font;
}

GridFont TxColumn::Font() const
{
    return m_assigned.testFlag(cvFont) ? m_font : DefaultFont();
}

void TxColumn::setFont(const GridFont &font)
{
    m_font = font;
    m_assigned |= cvFont;
    changed();
}

TAlignment TxColumn::DefaultAlignment() const
{
    const Field *field = this->field();
    return field ? alignmentOf(field->alignment()) : taLeftJustify;
}

TAlignment TxColumn::Alignment() const
{
    return m_assigned.testFlag(cvAlignment) ? m_alignment : DefaultAlignment();
}

// Same split as the title caption: for an automatic column with an active link and a resolved
// field, the field's alignment is set and the column flag stays clear. Only the other branch skips
// an unchanged value.
void TxColumn::setAlignment(TAlignment alignment)
{
    const TxCustomDBGrid *grid = Grid();
    Field *field = this->field();
    if (!m_stored && grid && grid->linkActive() && field) {
        field->setAlignment(qtAlignmentOf(alignment));
    } else {
        if (m_assigned.testFlag(cvAlignment) && alignment == m_alignment)
            return;
        m_alignment = alignment;
        m_assigned |= cvAlignment;
    }
    changed();
}

// Read-only when either the grid or the field is read-only; no grid and no field means editable.
bool TxColumn::DefaultReadOnly() const
{
    const TxCustomDBGrid *grid = Grid();
    const Field *field = this->field();
    return (grid && grid->readOnly()) || (field && field->isReadOnly());
}

bool TxColumn::ReadOnly() const
{
    return m_assigned.testFlag(cvReadOnly) ? m_readOnly : DefaultReadOnly();
}

void TxColumn::setReadOnly(bool readOnly)
{
    const TxCustomDBGrid *grid = Grid();
    Field *field = this->field();
    if (!m_stored && grid && grid->linkActive() && field) {
        field->setReadOnly(readOnly);
    } else {
        if (m_assigned.testFlag(cvReadOnly) && readOnly == m_readOnly)
            return;
        m_readOnly = readOnly;
        m_assigned |= cvReadOnly;
    }
    changed();
}

void TxColumn::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    if (TxCustomDBGrid *grid = Grid())
        grid->columnsChanged();
}

void TxColumn::setButtonStyle(TColumnButtonStyle style)
{
    if (style == m_buttonStyle)
        return;
    m_buttonStyle = style;
    changed();
}

// No equality check; every call makes the grid recompute all column widths.
void TxColumn::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    if (TxCustomDBGrid *grid = Grid())
        grid->SetupColumnsWidths();
}

// Turning the total off, or any call with no grid or while the grid loads, just stores the flag
// without checks. Otherwise an unresolved field ignores the call, a non-numeric one goes to
// ShowErrorAbort, and a grid without a footer is ignored silently. Only a numeric field in a
// footer grid sets the flag and recomputes the footer.
void TxColumn::setTotalValue(bool totalValue)
{
    TxCustomDBGrid *grid = Grid();
    if (!totalValue || !grid || grid->isLoading()) {
        m_totalValue = totalValue;
        return;
    }
    const Field *field = this->field();
    if (!field)
        return;
    if (!IsNumericFieldType(field->dataType()))
        ShowErrorAbort(QStringLiteral("Only the following field types can have total: Smallint, Integer, Word, Float, "
                                      "Currency, BCD, AutoInc and LargeInt."));
    if (!grid->hasFooter())
        return;
    m_totalValue = true;
    grid->footerTotal();
}

// Clears every assigned flag, the pick list and the button style. Visibility, drop-down rows,
// popup menu, auto size, totals, field name and the language sides are kept.
void TxColumn::RestoreDefaults()
{
    m_title.RestoreDefaults();
    m_assigned = {};
    m_pickList.clear();
    m_buttonStyle = cbsAuto;
    changed();
}

// The scope is held only while a grid exists, hence the optional. RestoreDefaults runs first, so
// anything the source left unassigned ends unassigned here. Width goes through setWidth, so an
// automatic column may also rewrite its field's display width.
void TxColumn::Assign(const TxColumn &source)
{
    std::optional<GridLayoutScope> lock;
    if (TxCustomDBGrid *grid = Grid())
        lock.emplace(grid);
    RestoreDefaults();
    setFieldName(source.m_fieldName);
    if (source.m_assigned.testFlag(cvColor))
        setColor(source.m_color);
    if (source.m_assigned.testFlag(cvWidth))
        setWidth(source.m_width);
    if (source.m_assigned.testFlag(cvFont))
        setFont(source.m_font);
    if (source.m_assigned.testFlag(cvAlignment))
        setAlignment(source.m_alignment);
    if (source.m_assigned.testFlag(cvReadOnly))
        setReadOnly(source.m_readOnly);
    m_title.Assign(source.m_title);
    m_dropDownRows = source.m_dropDownRows;
    m_buttonStyle = source.m_buttonStyle;
    m_pickList = source.m_pickList;
    m_popupMenu = source.m_popupMenu;
    setVisible(source.m_visible);
}

// ---- collection ------------------------------------------------------------------------

TxDBGridColumns::TxDBGridColumns(TxCustomDBGrid *grid) : m_grid(grid)
{
}

TxDBGridColumns::~TxDBGridColumns() = default;

int TxDBGridColumns::indexOf(const TxColumn *column) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == column)
            return int(i);
    }
    return -1;
}

// initSides must follow push_back: only then can the column reach its grid through the collection
// and see the grid's kind. New columns always go at the end.
TxColumn *TxDBGridColumns::insertNew(bool stored)
{
    m_items.push_back(std::make_unique<TxColumn>(this, stored));
    TxColumn *column = m_items.back().get();
    column->m_title.initSides();
    column->m_biDiField.initSides();
    changed();
    return column;
}

TxColumn *TxDBGridColumns::Add()
{
    return insertNew(true);
}

TxColumn *TxDBGridColumns::InternalAdd()
{
    return insertNew(false);
}

// Erasing destroys the column, so pointers to it held elsewhere dangle from here on.
void TxDBGridColumns::Delete(int index)
{
    m_items.erase(m_items.begin() + index);
    changed();
}

// No notification when the collection is already empty.
void TxDBGridColumns::Clear()
{
    if (m_items.empty())
        return;
    m_items.clear();
    changed();
}

// The target is clamped first: with 5 columns, move(1, 9) puts the column last, at 4. An
// out-of-range source or a target equal to it does nothing.
void TxDBGridColumns::move(int from, int to)
{
    to = std::clamp(to, 0, Count() - 1);
    if (from == to || from < 0 || from >= Count())
        return;
    auto column = std::move(m_items[size_t(from)]);
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + to, std::move(column));
    changed();
}

void TxDBGridColumns::changed()
{
    if (m_grid)
        m_grid->columnsChanged();
}

// Only the first column is examined, so a mix of column kinds reports whatever the first one is.
TDBGridColumnsState TxDBGridColumns::State() const
{
    return !m_items.empty() && m_items.front()->IsStored() ? csCustomized : csDefault;
}

// Customized replaces every column with a persistent one per field; default removes them all.
void TxDBGridColumns::setState(TDBGridColumnsState state)
{
    if (state == State())
        return;
    if (state == csDefault)
        Clear();
    else
        RebuildColumns();
}

// Without a dataset this only clears. Naming both sides also sets the working field name through
// whichever side is shown, and in the Tx11 grid it seeds both empty language captions with the
// field name.
void TxDBGridColumns::RebuildColumns()
{
    DataSet *set = m_grid ? m_grid->dataSet() : nullptr;
    if (!set) {
        Clear();
        return;
    }
    const GridLayoutScope lock(m_grid);
    Clear();
    for (Field *field : set->fields()) {
        TxColumn *column = Add();
        // Both sides name the field, so that the language rebinding keeps it.
        column->BiDiField().setFieldName_a(field->fieldName());
        column->BiDiField().setFieldName_e(field->fieldName());
    }
}

void TxDBGridColumns::RestoreDefaults()
{
    std::optional<GridLayoutScope> lock;
    if (m_grid)
        lock.emplace(m_grid);
    for (const auto &column : m_items)
        column->RestoreDefaults();
}

// The self-check matters because Clear would destroy the source's columns before they are copied.
void TxDBGridColumns::Assign(const TxDBGridColumns &source)
{
    if (&source == this)
        return;
    std::optional<GridLayoutScope> lock;
    if (m_grid)
        lock.emplace(m_grid);
    Clear();
    for (const auto &column : source.m_items)
        Add()->Assign(*column);
}
