/*
 * Builds the grid engine in its list kind and gives a fixed version text.
 */
#include "foundation/grids/Tx60DBGrid.h"

Tx60DBGrid::Tx60DBGrid(QWidget *parent) : TxCustomDBGrid(GridKind::Tx60, parent)
{
}

QString Tx60DBGrid::About()
{
    return QStringLiteral("Tx60DBGrid 6.0, 2013-10-21");
}
