#pragma once

#include "foundation/grids/CustomDBGrid.h"

// The second grid (the user log, the restore window): the grid engine with its own defaults
// (options 27901, Tahoma 10, alternating column and title colours) and what only it has: a
// footer with column totals, a record-number column, alternating row colours, multi-line cells,
// columns sharing the free width, column widths saved in the ini file, a keyboard layout per
// column and files dropped onto it.
class Tx11dbGrid : public TxCustomDBGrid
{
    Q_OBJECT

public:
    explicit Tx11dbGrid(QWidget *parent = nullptr);

    using TxCustomDBGrid::DropFileEvent;
    using TxCustomDBGrid::Footer;
    using TxCustomDBGrid::isSaveLayout;
    using TxCustomDBGrid::KeyboardLayout;
    using TxCustomDBGrid::LoadLayout;
    using TxCustomDBGrid::RowBiColor;
    using TxCustomDBGrid::SaveLayout;
    using TxCustomDBGrid::setFooter;
    using TxCustomDBGrid::setOnDropFile;
    using TxCustomDBGrid::setRowBiColor;
    using TxCustomDBGrid::setSaveLayout;
    using TxCustomDBGrid::setTitleHeight;
    using TxCustomDBGrid::SetupColumnsWidths;
    using TxCustomDBGrid::setViewRecNoWidth;
    using TxCustomDBGrid::setViewRecordNo;
    using TxCustomDBGrid::TitleHeight;
    using TxCustomDBGrid::ViewRecNoWidth;
    using TxCustomDBGrid::ViewRecordNo;
};
