#include "foundation/grids/Tx11dbGrid.h"

#include "platform/dataset/DataSet.h"

Tx11dbGrid::Tx11dbGrid(QWidget *parent) : TxCustomDBGrid(GridKind::Tx11, parent)
{
}

QRect Tx11dbGrid::ColumnCellRect(int index) const
{
    const DataSet *set = dataSet();
    if (!set || index < 0 || index >= Columns().Count())
        return {};
    const QRect cell = visualRect(model().index(set->recNo() - 1, index));
    return cell.translated(viewport()->pos());
}

bool Tx11dbGrid::ValidFieldIndex(int index) const
{
    return index >= 0 && index < Columns().Count() && Columns().Items(index)->field() != nullptr;
}

int Tx11dbGrid::FieldCount() const
{
    return linkActive() ? Columns().Count() : 0;
}
