/*
 * Hands Qt's painting of the grid's parts to the grid itself. The horizontal header paints column
 * titles through drawTitle, the vertical header row indicators and numbers through drawRowHeader,
 * the delegate each cell through drawCell, and an event filter the corner widget through
 * drawCorner. Each call is wrapped in save and restore, so the pens, fonts and transforms the grid
 * sets don't reach the next section. Header sizes come from the grid's title height and row-header
 * width.
 */
#include "foundation/grids/GridHeaders.h"

#include "foundation/grids/CustomDBGrid.h"

#include <QPainter>
#include <QPaintEvent>

GridTitleHeader::GridTitleHeader(TxCustomDBGrid *grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setMinimumSectionSize(0);
    setStretchLastSection(false);
}

QSize GridTitleHeader::sizeHint() const
{
    return {length(), m_grid->titleRowHeight()};
}

void GridTitleHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    m_grid->drawTitle(*painter, rect, logicalIndex);
    painter->restore();
}

GridRowHeader::GridRowHeader(TxCustomDBGrid *grid) : QHeaderView(Qt::Vertical, grid), m_grid(grid)
{
    // Row heights are fixed, so the user can't drag them.
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setHighlightSections(false);
    setMinimumSectionSize(1);
}

QSize GridRowHeader::sizeHint() const
{
    return {m_grid->rowHeaderWidth(), defaultSectionSize()};
}

void GridRowHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    m_grid->drawRowHeader(*painter, rect, logicalIndex);
    painter->restore();
}

GridCellDelegate::GridCellDelegate(TxCustomDBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid)
{
}

void GridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    m_grid->drawCell(*painter, option.rect, index.row(), index.column());
    painter->restore();
}

GridCornerPainter::GridCornerPainter(TxCustomDBGrid *grid, QWidget *corner) : QObject(corner), m_grid(grid)
{
    corner->installEventFilter(this);
}

bool GridCornerPainter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint: {
        auto *corner = static_cast<QWidget *>(watched);
        QPainter painter(corner);
        m_grid->drawCorner(painter, corner->rect());
        return true;
    }
    // Mouse presses on the corner are swallowed, so Qt's corner button never acts; the corner is
    // only painted.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return false;
    }
}
