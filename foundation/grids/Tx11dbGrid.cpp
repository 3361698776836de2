/*
 * Builds the grid engine in its with-footer kind; the rest is inherited.
 */
#include "foundation/grids/Tx11dbGrid.h"

Tx11dbGrid::Tx11dbGrid(QWidget *parent) : TxCustomDBGrid(GridKind::Tx11, parent)
{
}
