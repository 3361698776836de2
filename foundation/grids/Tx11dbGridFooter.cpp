/*
 * Shows one label and one etched separator under each column of the grid it is attached to, and
 * fills the labels of columns marked TotalValue with sums over every dataset row. setGrid connects
 * the header's resize, move and geometry signals and the horizontal scroll bar to placeLabels, so
 * the labels follow the columns. BuildColumns recreates the labels and records which column
 * objects they serve. CalcColumnsTotal sums through ColumnTotal and writes each total into all
 * three captions. m_grid is a QPointer, and the destructor clears the grid's pointer back, so
 * either side may go first.
 */
#include "foundation/grids/Tx11dbGridFooter.h"

#include "foundation/controls/Tx11Label.h"
#include "foundation/grids/CustomDBGrid.h"
#include "foundation/utils/TextUtils.h"
#include "platform/core/Money.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/NumberFormat.h"

#include <QHeaderView>
#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QScrollBar>

namespace {

// An etched line along the left edge: a dark line with a light one to its right.
class FooterSeparator : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Paints the dark line at x 0 and the light one at x 1, so a separator needs at least 2 pixels
    // of width to show both.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, 0, 0, height() - 1);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(1, 0, 1, height() - 1);
    }
};

// The exact sum of one column, kept in the kind of number its field holds.
class ColumnTotal
{
public:
    explicit ColumnTotal(const Field *field) : m_field(field) {}

    // Reads the field's value in the row the dataset presents now. Null values add nothing. Money
    // and the three integer kinds keep their exact sums; every other type is summed as a double.
    void add()
    {
        if (m_field->isNull())
            return;
        switch (m_field->dataType()) {
        case FieldType::Money:
            m_money += m_field->asMoney();
            break;
        case FieldType::Integer:
        case FieldType::SmallInt:
        case FieldType::LargeInt:
            m_integer += m_field->asLargeInt();
            break;
        default:
            m_real += m_field->asFloat();
            break;
        }
    }

    // A display format is used only for numeric field types. With none, each kind falls back to
    // its own default text: the money text, the plain integer, or the general float.
    QString text() const
    {
        const FieldType type = m_field->dataType();
        const QString format = IsNumericFieldType(type) ? m_field->displayFormat() : QString();
        switch (type) {
        case FieldType::Money:
            return format.isEmpty() ? MoneyDisplayText(m_money) : FormatFloat(format, m_money);
        case FieldType::Integer:
        case FieldType::SmallInt:
        case FieldType::LargeInt:
            return format.isEmpty() ? QString::number(m_integer) : FormatFloat(format, m_integer);
        default:
            return format.isEmpty() ? FormatGeneralFloat(m_real) : FormatFloat(format, m_real);
        }
    }

private:
    const Field *m_field;
    Money m_money;
    qint64 m_integer = 0;
    double m_real = 0.0;
};

} // namespace

// The panel starts 21 pixels high with its caption hidden, so only the labels show.
Tx11dbGridFooter::Tx11dbGridFooter(QWidget *parent) : Tx11CustomPanel(parent)
{
    resize(width(), 21);
    setShowCaption(false);
}

Tx11dbGridFooter::~Tx11dbGridFooter()
{
    if (m_grid)
        m_grid->m_footer = nullptr;
    ClearColumns();
}

// Every connection from the old grid, its header and its scroll bar to this panel is dropped. A
// null grid also removes the labels.
void Tx11dbGridFooter::setGrid(TxCustomDBGrid *grid)
{
    if (m_grid == grid)
        return;
    if (m_grid) {
        disconnect(m_grid, nullptr, this, nullptr);
        disconnect(m_grid->horizontalHeader(), nullptr, this, nullptr);
        disconnect(m_grid->horizontalScrollBar(), nullptr, this, nullptr);
    }
    m_grid = grid;
    if (!grid) {
        ClearColumns();
        return;
    }
    QHeaderView *header = grid->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, &Tx11dbGridFooter::placeLabels);
    connect(header, &QHeaderView::sectionMoved, this, &Tx11dbGridFooter::placeLabels);
    connect(header, &QHeaderView::geometriesChanged, this, &Tx11dbGridFooter::placeLabels);
    connect(grid->horizontalScrollBar(), &QAbstractSlider::valueChanged, this, &Tx11dbGridFooter::placeLabels);
}

void Tx11dbGridFooter::setSepartor(bool on)
{
    m_separator = on;
    placeLabels();
}

// Deletes the label and separator widgets and forgets the recorded columns, leaving all three
// vectors empty and of equal length.
void Tx11dbGridFooter::ClearColumns()
{
    for (Tx11Label *label : m_labels)
        delete label;
    for (QWidget *line : m_lines)
        delete line;
    m_labels.clear();
    m_lines.clear();
    m_builtFor.clear();
}

// Compares the count and each column pointer in order, so a reordered or replaced column counts as
// a mismatch.
bool Tx11dbGridFooter::matchesColumns() const
{
    if (!m_grid || int(m_builtFor.size()) != m_grid->Columns().Count())
        return false;
    for (size_t i = 0; i < m_builtFor.size(); ++i) {
        if (m_builtFor[i] != m_grid->Columns().Items(int(i)))
            return false;
    }
    return true;
}

// The labels start centred, borderless and transparent. m_builtFor records each label's column at
// the same index.
void Tx11dbGridFooter::BuildColumns()
{
    ClearColumns();
    if (!m_grid)
        return;
    const TxDBGridColumns &columns = m_grid->Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        auto *label = new Tx11Label(this);
        label->setTextLayout(tlCenter);
        label->setRectangle(false);
        label->setTransparent(true);
        label->show();
        auto *line = new FooterSeparator(this);
        m_labels.push_back(label);
        m_lines.push_back(line);
        m_builtFor.push_back(columns.Items(i));
    }
    RefreshColumns();
}

// Does nothing unless the dataset is in Browse state, so the old captions stay.
void Tx11dbGridFooter::CalcColumnsTotal()
{
    if (!m_grid)
        return;
    DataSet *set = m_grid->dataSet();
    if (!set || set->state() != DataSetState::Browse)
        return;
    const TxDBGridColumns &columns = m_grid->Columns();
    // Indexes beyond either the labels or the columns are skipped, so a stale label set cannot be
    // overrun.
    const int count = std::min(int(m_labels.size()), columns.Count());
    std::vector<std::pair<int, ColumnTotal>> totals;
    for (int i = 0; i < count; ++i) {
        if (columns.Items(i)->TotalValue())
            totals.emplace_back(i, ColumnTotal(&set->fieldByName(columns.Items(i)->FieldName())));
    }
    // Each row is read through the row context: the cursor does not move and nobody hears of it.
    for (int row = 0; row < set->recordCount(); ++row) {
        const DataSet::RowScope scope(*set, row);
        for (auto &[index, total] : totals)
            total.add();
    }
    // The same text goes into the Arabic, English and plain captions, so the total shows in either
    // language.
    for (const auto &[index, total] : totals) {
        const QString text = total.text();
        m_labels[size_t(index)]->setCaption_a(text);
        m_labels[size_t(index)]->setCaption_e(text);
        m_labels[size_t(index)]->setCaption(text);
    }
    RefreshColumns();
}

// While the grid's link is inactive, every caption is emptied before the labels are placed again.
void Tx11dbGridFooter::RefreshColumns()
{
    if (!m_grid)
        return;
    placeUnderGrid();
    if (!m_grid->linkActive()) {
        for (Tx11Label *label : m_labels) {
            label->setCaption_a(QString());
            label->setCaption_e(QString());
            label->setCaption(QString());
        }
    }
    placeLabels();
    update();
}

// The footer is moved only when it is a sibling of the grid outside the parent's layout. It then
// sits directly below the grid, takes its width and keeps its own height.
void Tx11dbGridFooter::placeUnderGrid()
{
    // A footer that a layout places stays where the layout puts it.
    QWidget *parent = parentWidget();
    if (!m_grid || !parent || parent != m_grid->parentWidget() || (parent->layout() && parent->layout()->indexOf(this) >= 0))
        return;
    setGeometry(m_grid->x(), m_grid->y() + m_grid->height(), m_grid->width(), height());
}

// Hidden sections, and indexes beyond the header or the columns, hide their label and separator.
void Tx11dbGridFooter::placeLabels()
{
    if (!m_grid)
        return;
    const QHeaderView *header = m_grid->horizontalHeader();
    const TxDBGridColumns &columns = m_grid->Columns();
    const bool rightToLeft = m_grid->biDiMode() == bdRightToLeft;
    const QRect client = contentsRect();
    for (size_t i = 0; i < m_labels.size(); ++i) {
        Tx11Label *label = m_labels[i];
        QWidget *line = m_lines[i];
        const int index = int(i);
        if (index >= columns.Count() || index >= header->count() || header->isSectionHidden(index)) {
            label->hide();
            line->hide();
            continue;
        }
        const TxColumn *column = columns.Items(index);
        // The section's start in the header viewport is mapped through global coordinates into the
        // panel's coordinates, plus one pixel. The label is 4 pixels narrower than the column:
        // width 64 gives 60, and never below 0.
        const QPoint origin = header->viewport()->mapToGlobal(QPoint(header->sectionViewportPosition(index), 0));
        const int left = mapFromGlobal(origin).x() + 1;
        label->setGeometry(left, client.top(), std::max(0, column->Width() - 4), client.height());
        // Right-to-left, taLeftJustify is passed as taRightJustify and the reverse; the label's
        // own mirroring then restores the side the column asked for.
        TAlignment alignment = rightToLeft ? column->BiDiField().Align_a() : column->BiDiField().Align_e();
        // The label mirrors its alignment right-to-left by itself; give it the side to mirror.
        if (rightToLeft && alignment != taCenter)
            alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
        label->setAlignment(alignment);
        label->setTextStyle(TextStyle());
        label->setTextShade(TextShade());
        label->setTextShadowPos(TextShadowPos());
        label->setFont_a(font());
        label->setFont_e(font());
        label->show();
        // The separator sits 3 pixels left of the label and is 4 pixels wide when on, 0 and hidden
        // when off.
        line->setGeometry(left - 3, client.top(), m_separator ? 4 : 0, client.height());
        line->setVisible(m_separator);
    }
}

void Tx11dbGridFooter::resizeEvent(QResizeEvent *event)
{
    Tx11CustomPanel::resizeEvent(event);
    placeLabels();
}

// Label fonts and alignments come from the panel's font and the grid's direction, so both kinds of
// change re-place the labels.
void Tx11dbGridFooter::changeEvent(QEvent *event)
{
    Tx11CustomPanel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        placeLabels();
}
