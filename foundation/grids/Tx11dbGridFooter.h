#pragma once

#include "foundation/controls/Tx11Panel.h"

#include <QPointer>
#include <vector>

class Tx11Label;
class TxColumn;
class TxCustomDBGrid;

// The panel under a grid with footer that shows one label under each grid column, and under
// every column marked TotalValue the exact total of its field over all rows of the grid's
// dataset, in the field's display format. The grid attaches it (setFooter), rebuilds its labels
// when it is attached, when the dataset opens and when the columns change, and totals again at
// each change of the data. Either side may be freed first; the other lets go.
class Tx11dbGridFooter : public Tx11CustomPanel
{
    Q_OBJECT

public:
    explicit Tx11dbGridFooter(QWidget *parent = nullptr);
    ~Tx11dbGridFooter() override;

    TxCustomDBGrid *DbGrid() const { return m_grid; }
    // Separator lines between the labels.
    bool Separtor() const { return m_separator; }
    void setSepartor(bool on);

    int labelCount() const { return int(m_labels.size()); }
    Tx11Label *label(int index) const { return m_labels.at(size_t(index)); }
    QWidget *separator(int index) const { return m_lines.at(size_t(index)); }

    // One label and one separator per grid column.
    void BuildColumns();
    // The totals into the labels. Money is summed exactly, whole numbers as 64-bit integers,
    // floating-point fields as doubles; a field the dataset lacks or a value that is no number
    // throws, with the dataset's position left as it was.
    void CalcColumnsTotal();
    // Under the grid, the label heights, and empty captions while the dataset is closed.
    void RefreshColumns();
    void ClearColumns();
    // Each label under its column, as the grid's header shows the columns now.
    void placeLabels();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class TxCustomDBGrid;
    void setGrid(TxCustomDBGrid *grid);
    // The labels were built for the grid's present columns.
    bool matchesColumns() const;
    void placeUnderGrid();

    QPointer<TxCustomDBGrid> m_grid;
    std::vector<Tx11Label *> m_labels;
    std::vector<QWidget *> m_lines;
    std::vector<const TxColumn *> m_builtFor;
    bool m_separator = false;
};
