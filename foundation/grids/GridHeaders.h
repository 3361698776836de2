#pragma once

#include <QHeaderView>
#include <QStyledItemDelegate>

class TxCustomDBGrid;

// The grid paints its titles, its row indicators and record numbers, and its cells itself;
// these hand Qt's painting calls to it.

class GridTitleHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit GridTitleHeader(TxCustomDBGrid *grid);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    TxCustomDBGrid *m_grid;
};

// The fixed columns at the start of each row: the row indicator and the record number.
class GridRowHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit GridRowHeader(TxCustomDBGrid *grid);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    TxCustomDBGrid *m_grid;
};

class GridCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit GridCellDelegate(TxCustomDBGrid *grid);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TxCustomDBGrid *m_grid;
};

// Paints the corner above the row headers (the record-number title) in place of Qt's button.
class GridCornerPainter : public QObject
{
    Q_OBJECT

public:
    GridCornerPainter(TxCustomDBGrid *grid, QWidget *corner);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TxCustomDBGrid *m_grid;
};
