#pragma once

#include "client/core/ScreenBase.h"
#include "client/masterdata/lists/DetailRows.h"
#include "client/masterdata/lists/ListParts.h"
#include "client/masterdata/lists/ListRows.h"
#include "platform/dataset/DataSource.h"

class Tx11PageControl;
class Tx11TabSheet;
class Tx11dbEdit;
class Tx11dbFixedDropList;
class Tx11dbText;
class Tx60DBGrid;
struct MaterialDetail;

// The materials (screen key MaterialProcs_List): the list of materials beside four pages, the
// material's names, its route through the laboratory's departments, its composition from
// primary materials and its price per work type. A material that work orders use is not
// deleted; deleting one deletes its details first.
class TMaterialProcsList : public TScreenForm
{
    Q_OBJECT

public:
    explicit TMaterialProcsList(QWidget *parent = nullptr);

    DataSet &db() const { return m_materials.rows(); }
    DataSet &db1() const { return m_route.rows(); }
    DataSet &db2() const { return m_composition.rows(); }
    DataSet &db3() const { return m_prices.rows(); }

    Tx60DBGrid *G1;
    ListButtons bar;
    Tx11PageControl *Pages;
    Tx11TabSheet *Page_1;
    Tx11TabSheet *Page_2;
    Tx11TabSheet *Page_3;
    Tx11TabSheet *Page_4;
    Tx11dbEdit *xMaterial_id;
    Tx11dbEdit *xName_a;
    Tx11dbEdit *xName_e;
    Tx60DBGrid *G2;
    Tx11dbFixedDropList *xFromProc_id;
    Tx11dbFixedDropList *xToProc_id;
    ListButtons routeBar;
    Tx60DBGrid *G3;
    Tx11dbFixedDropList *xPMaterial_id;
    ListButtons compositionBar;
    Tx60DBGrid *G4;
    Tx11dbEdit *xCost;
    Tx11dbFixedDropList *xWorkType_id;
    ListButtons pricesBar;

    // The size the window opens with.
    QSize sizeHint() const override;
    // The materials are read again, the page shown stays, unless the user is editing one of
    // their rows.
    void ReloadAfterLogin() override;

protected:
    void FormBeforeOpen() override;

private:
    struct DetailPage
    {
        Tx11TabSheet *page = nullptr;
        Tx11dbText *name = nullptr;
        Tx60DBGrid *grid = nullptr;
        FieldPanel *panel = nullptr;
        ListButtons bar;
    };
    Tx11TabSheet *addPage(const QString &arabic, const QString &english);
    DetailPage addDetailPage(const QString &arabic, const QString &english, DetailRows &detail,
                             const MaterialDetail &design, const QString &gridName, const QList<ListColumn> &columns,
                             bool editableGrid);
    Tx11dbFixedDropList *dropList(const QString &name, DetailRows &detail, const QString &field);
    void bindMaterials();
    void fillDropLists();
    QList<DetailRows *> details();
    void deleteDetails();

    ListRows m_materials;
    DetailRows m_route;
    DetailRows m_composition;
    DetailRows m_prices;
};

// Opens a new window of the materials when the user may open it.
void OpenMaterialProcsList();
