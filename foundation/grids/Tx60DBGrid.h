#pragma once

#include "foundation/grids/CustomDBGrid.h"

// The client's list grid: the grid engine with the list grid's defaults (options 3325, Tahoma 8,
// purple titles in MS Sans Serif), Space opening a lookup column's list, and no footer.
class Tx60DBGrid : public TxCustomDBGrid
{
    Q_OBJECT

public:
    explicit Tx60DBGrid(QWidget *parent = nullptr);

    // The library's fixed version text.
    static QString About();
};
