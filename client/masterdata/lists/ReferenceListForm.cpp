#include "client/masterdata/lists/ReferenceListForm.h"

#include "client/masterdata/lists/ListRows.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "platform/core/Errors.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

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
    row->addWidget(buttons.bar);
    Column()->addLayout(row, 1);
    m_rows->setFocusTargets(G, G, G);
    resize(620, 420);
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
    resize(680, 420);
}

void TReferenceListForm::FormBeforeOpen()
{
    try {
        BeforeRowsOpen();
        m_rows->open();
        AfterRowsOpen();
    } catch (const SilentAbort &) {
        throw;
    } catch (const AppError &error) {
        ShowError(objectName() + QStringLiteral(": ") + error.message());
        Abort();
    }
}

void ShowReferenceList(TReferenceListForm *form)
{
    std::unique_ptr<TReferenceListForm> list(form);
    if (list->rows().mayOpen())
        ShowScreen(list.release());
}
