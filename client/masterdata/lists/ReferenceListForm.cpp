/*
 * Builds a reference list window from its design. The constructor makes ListRows and lays out
 * either the in-grid form or the edit-panel form. It then hands the bar's Delete button to
 * ListRows. Opening runs the member's BeforeRowsOpen, reads the rows, then runs AfterRowsOpen. The
 * window's size hint is worked out from the column widths during layout.
 */
#include "client/masterdata/lists/ReferenceListForm.h"

#include "client/masterdata/lists/ListRows.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/grids/Tx60DBGrid.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QVBoxLayout>

namespace {

// The grid's row marks, scroll bar and the form's margins around the columns.
constexpr int GridFrame = 64;

// Sums the widths: 485 for a key and two name columns.
int ColumnsWidth(const QList<ListColumn> &columns)
{
    int width = 0;
    for (const ListColumn &column : columns)
        width += column.width;
    return width;
}

} // namespace

TReferenceListForm::TReferenceListForm(const ListDesign &design, ListLayout layout, QWidget *parent)
    : TScreenForm({design.formName, design.captionA, design.captionE, FoAutoCenter | FoSavePosition | FoAutoFree}, parent),
      m_rows(std::make_unique<ListRows>(*this, design))
{
    if (layout == ListLayout::Grid)
        buildGridLayout();
    else
        buildEditPanelLayout();
    m_rows->setDeleteButton(buttons.btnDel);
}

TReferenceListForm::~TReferenceListForm() = default;

QSize TReferenceListForm::sizeHint() const
{
    return m_designedSize;
}

DataSet &TReferenceListForm::db() const
{
    return m_rows->rows();
}

void TReferenceListForm::buildGridLayout()
{
    auto *row = new QHBoxLayout;
    G = ListGrid(this, m_rows->source(), m_rows->design().columns, true);
    row->addWidget(G, 1);
    buttons = ListButtonBar(this, m_rows->source(), ButtonBar::Toolbar);
    // The bar is fixed to the width its layout asks for, so the grid, stretched with factor 1,
    // takes all the room left.
    buttons.bar->setFixedWidth(buttons.bar->layout()->sizeHint().width());
    row->addWidget(buttons.bar);
    Column()->addLayout(row, 1);
    m_rows->setFocusTargets(G, G, G);
    // A new row is typed from its first column after the key, which the server gives, wherever
    // the focus was when Add was clicked or its key pressed.
    DataSetEvents &events = m_rows->rows().events;
    // The earlier handler runs first; the designed size set below is the columns' sum plus the bar
    // and 64, e.g. 485 + bar + 64 for a plain table list, 420 high.
    events.afterInsert = [this, chained = events.afterInsert](DataSet &rows) {
        if (chained)
            chained(rows);
        G->setFocus();
        G->setSelectedIndex(1);
    };
    // Wide enough for every column beside the bar.
    m_designedSize = QSize(ColumnsWidth(m_rows->design().columns) + buttons.bar->width() + GridFrame, 420);
}

void TReferenceListForm::buildEditPanelLayout()
{
    buttons = ListButtonBar(this, m_rows->source(), ButtonBar::TopBar);
    Column()->addWidget(buttons.bar);
    auto *row = new QHBoxLayout;
    G1 = ListGrid(this, m_rows->source(), m_rows->design().columns, false);
    row->addWidget(G1, 1);
    P1 = new FieldPanel(this);
    P1->setObjectName(QStringLiteral("P1"));
    row->addWidget(P1, 1);
    Column()->addLayout(row, 1);
    m_rows->setFocusTargets(G1);
    // The panel takes as much room as the grid, so the columns count twice: a plain table list
    // opens 2 × 485 + 64 = 1034 wide.
    m_designedSize = QSize(ColumnsWidth(m_rows->design().columns) * 2 + GridFrame, 420);
}

void TReferenceListForm::FormBeforeOpen()
{
    // The drop lists a member fills must be ready before the rows are read, and the focus is set
    // only once they are open.
    BeforeRowsOpen();
    m_rows->open();
    AfterRowsOpen();
}

void TReferenceListForm::ReloadAfterLogin()
{
    if (!HoldsEntries(db()))
        FormBeforeOpen();
}

void ShowReferenceList(TReferenceListForm *form)
{
    // The form is owned here until shown, so a list the user may not open is destroyed when list
    // goes out of scope.
    std::unique_ptr<TReferenceListForm> list(form);
    if (list->rows().mayOpen())
        ShowScreen(list.release());
}

void OpenReferenceList(const ListDesign &design)
{
    ShowReferenceList(new TReferenceListForm(design, ListLayout::Grid));
}
