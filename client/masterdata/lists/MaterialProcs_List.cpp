/*
 * Builds the materials window: a read-only grid of materials beside a page control whose first
 * page edits the material's key and names and whose other three pages each show one detail list
 * (route steps, primary materials, work prices) with its own grid, controls and bar. The
 * materials' ListRows drives the details: moving to another material reloads each one, starting an
 * insert or edit posts their pending rows, a post makes each follow the list, and a delete removes
 * the material's details on the server after the list's own handler. Each detail's rows gain
 * calculated name fields that its grid shows, and extra beforePost steps refuse duplicate keys.
 */
#include "client/masterdata/lists/MaterialProcs_List.h"

#include "client/core/ClientSession.h"
#include "client/core/ListSql.h"
#include "client/core/RemoteData.h"
#include "client/core/ScreenParts.h"
#include "client/masterdata/lists/ListScreen.h"
#include "client/masterdata/lists/MaterialRules.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/Tx11PageControl.h"
#include "foundation/dataaware/DataActionButtons.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/dataaware/Tx11dbFixedDropList.h"
#include "foundation/dataaware/Tx11dbText.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/uiutils/MessageBoxes.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The code RouteStepRefusal returns for a step that repeats another one of the material. Only this
// code gets the From list as its focus; the missing-department code 5 gets an empty focus target.
constexpr int DuplicateStep = 6;
// Wide enough for the key and a material's name without a scroll bar.
constexpr int GridWidth = 300;

} // namespace

// The members are built in declaration order, so m_materials exists before the three details that
// are given it. Each detail reads its rows with MaterialDetailSql for the current material's key:
// key 12 on the route reads the MaterialProcs rows whose Material_id is 12.
TMaterialProcsList::TMaterialProcsList(QWidget *parent)
    : TScreenForm(ListScreenDesign(MaterialProcsListDesign()), parent), m_materials(*this, MaterialProcsListDesign()),
      m_route(m_materials, MaterialRoute().providerName, QStringLiteral("Material_id"),
              [](qint64 key) { return MaterialDetailSql(MaterialRoute(), key); }),
      m_composition(m_materials, MaterialComposition().providerName, QStringLiteral("Material_id"),
                    [](qint64 key) { return MaterialDetailSql(MaterialComposition(), key); }),
      m_prices(m_materials, MaterialPrices().providerName, QStringLiteral("Material_id"),
               [](qint64 key) { return MaterialDetailSql(MaterialPrices(), key); })
{
    const ListDesign &design = m_materials.design();
    auto *body = new QHBoxLayout;
    Column()->addLayout(body, 1);
    // Built with editableGrid false, unlike the prices grid, so a material's names are changed
    // through the fields on the first page.
    G1 = ListGrid(this, m_materials.source(), design.columns, false);
    G1->setMinimumWidth(GridWidth);
    body->addWidget(G1);
    auto *right = new QVBoxLayout;
    body->addLayout(right, 1);
    bar = ListButtonBar(this, m_materials.source(), ButtonBar::TopBar);
    right->addWidget(bar.bar);
    Pages = new Tx11PageControl(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    right->addWidget(Pages, 1);

    Page_1 = addPage(QStringLiteral("المواد "), QStringLiteral("Materials"));
    auto *names = new FieldPanel(Page_1);
    xMaterial_id = names->add(QStringLiteral("رقم المادة"), QStringLiteral("Material #"),
                              DataEdit(names, QStringLiteral("xMaterial_id"), m_materials.source(), design.keyField));
    xName_a = names->add(QStringLiteral("الاسم العربى"), QStringLiteral("Arabic name"),
                         DataEdit(names, QStringLiteral("xName_a"), m_materials.source(), design.nameA));
    xName_e = names->add(QStringLiteral("الاسم الأجنبي"), QStringLiteral("English name"),
                         DataEdit(names, QStringLiteral("xName_e"), m_materials.source(), design.nameE));
    Page_1->layout()->addWidget(names);
    // The cast holds because addPage gives every page a QVBoxLayout. The stretch keeps the name
    // fields at the top of the page.
    static_cast<QVBoxLayout *>(Page_1->layout())->addStretch();

    // The From and To columns show the calculated fields that addDetailPage creates from
    // MaterialRoute().names, so these field names must match that design's name pairs.
    DetailPage route = addDetailPage(QStringLiteral("إجراءات المعمل"), QStringLiteral("Material Procs"), m_route,
                                     MaterialRoute(), QStringLiteral("G2"),
                                     {{QStringLiteral("FromProcNameA"), QStringLiteral("FromProcNameE"),
                                       QStringLiteral("من"), QStringLiteral("From"), 160},
                                      {QStringLiteral("ToProcNameA"), QStringLiteral("ToProcNameE"),
                                       QStringLiteral("إلى"), QStringLiteral("To"), 160}},
                                     false);
    Page_2 = route.page;
    G2 = route.grid;
    routeBar = route.bar;
    route.name->setObjectName(QStringLiteral("xdbText3"));
    // The route's drop lists are empty until fillDropLists runs when the form opens.
    xFromProc_id = route.panel->add(QStringLiteral("من الإجراء"), QStringLiteral("From"),
                                    dropList(QStringLiteral("xFromProc_id"), m_route, QStringLiteral("FromProc_id")));
    xToProc_id = route.panel->add(QStringLiteral("إلى الإجراء"), QStringLiteral("To"),
                                  dropList(QStringLiteral("xToProc_id"), m_route, QStringLiteral("ToProc_id")));
    m_route.setFocusTarget(xFromProc_id);

    DetailPage composition = addDetailPage(
        QStringLiteral("المواد الأولية"), QStringLiteral("Primary materials"), m_composition, MaterialComposition(),
        QStringLiteral("G3"),
        {{QStringLiteral("PMaterial_id"), QStringLiteral("PMaterial_id"), QStringLiteral("#"), QStringLiteral("#"), 40, true},
         {QStringLiteral("PMaterialNameA"), QStringLiteral("PMaterialNameE"), QStringLiteral("اسم المادة الأولية"),
          QStringLiteral("Primary name"), 240}},
        false);
    Page_3 = composition.page;
    G3 = composition.grid;
    compositionBar = composition.bar;
    composition.name->setObjectName(QStringLiteral("xdbText2"));
    xPMaterial_id = composition.panel->add(
        QStringLiteral("المادة الأولية"), QStringLiteral("Primary name"),
        dropList(QStringLiteral("xPMaterial_id"), m_composition, QStringLiteral("PMaterial_id")));
    m_composition.setFocusTarget(xPMaterial_id);

    DetailPage prices = addDetailPage(
        QStringLiteral("اسعار العمل"), QStringLiteral("Work prices"), m_prices, MaterialPrices(), QStringLiteral("G4"),
        {{QStringLiteral("WorkType_id"), QStringLiteral("WorkType_id"), QStringLiteral("#"), QStringLiteral("#"), 40, true},
         {QStringLiteral("WorkTypeNameA"), QStringLiteral("WorkTypeNameE"), QStringLiteral("نوع العمل"),
          QStringLiteral("Work type"), 180},
         {QStringLiteral("Cost"), QStringLiteral("Cost"), QStringLiteral("السعر"), QStringLiteral("Cost"), 90, false, true}},
        true);
    Page_4 = prices.page;
    G4 = prices.grid;
    pricesBar = prices.bar;
    prices.name->setObjectName(QStringLiteral("xdbText1"));
    xCost = prices.panel->add(QStringLiteral("السعر"), QStringLiteral("Price"),
                              DataEdit(prices.panel, QStringLiteral("xCost"), m_prices.source(), QStringLiteral("Cost")));
    FitBoxToAmounts(xCost);
    xWorkType_id = prices.panel->add(QStringLiteral("نوع العمل"), QStringLiteral("Work type"),
                                     dropList(QStringLiteral("xWorkType_id"), m_prices, QStringLiteral("WorkType_id")));
    m_prices.setFocusTarget(xWorkType_id);

    // Each detail is given the other two.
    m_route.setSiblings({&m_composition, &m_prices});
    m_composition.setSiblings({&m_route, &m_prices});
    m_prices.setSiblings({&m_route, &m_composition});
    // This is assigned rather than wrapped with InTurn, so it replaces any beforePost the route's
    // rows already held. The material id is read from the route row itself. Code 6 reaches
    // AbortOnRefusal with the From list as its focus, code 5 with an empty target, and 0 is the
    // code that lets the post go on.
    m_route.rows().events.beforePost = [this](DataSet &route) {
        const int refusal = RouteStepRefusal(route, route.fieldByName(QStringLiteral("Material_id")).asLargeInt(),
                                             CurrentSession().lookups());
        AbortOnRefusal(refusal, refusal == DuplicateStep ? FocusTarget(xFromProc_id) : FocusTarget());
    };
    // Runs a duplicate-key check after whatever beforePost the detail already has. The design is
    // held by reference; this is valid because MaterialComposition() and MaterialPrices() return
    // function-local statics.
    const auto refuseTakenKey = [this](DetailRows &detail, const MaterialDetail &design, const QString &keyField,
                                       int message, QWidget *focus) {
        // The focus control and the message number are copied into the handler, so it keeps them
        // after refuseTakenKey returns.
        detail.rows().events.beforePost = InTurn(detail.rows().events.beforePost, [this, &design, keyField, message,
                                                                                   focus](DataSet &rows) {
            if (DetailKeyTaken(rows, design.table, QStringLiteral("Material_id"), keyField, CurrentSession().lookups()))
                AbortOnRefusal(message, focus);
        });
    };
    refuseTakenKey(m_composition, MaterialComposition(), QStringLiteral("PMaterial_id"),
                   DuplicatePrimaryMaterialMessage, xPMaterial_id);
    refuseTakenKey(m_prices, MaterialPrices(), QStringLiteral("WorkType_id"), DuplicateWorkPriceMessage, xWorkType_id);

    // A refusal on a material focuses the grid or one of the name fields. The top bar's Delete
    // button follows the in-use rule.
    m_materials.setFocusTargets(G1, xName_a, xName_e);
    m_materials.setDeleteButton(bar.btnDel);
    // Called last, after the focus targets and the Delete button are set. It wraps the handlers
    // that ListRows has already set on the materials' rows.
    bindMaterials();
    Pages->setActivePage(Page_1);
}

Tx11TabSheet *TMaterialProcsList::addPage(const QString &arabic, const QString &english)
{
    auto *page = new Tx11TabSheet(Pages);
    // Each page is named after the page count at the moment it is created.
    page->setObjectName(QStringLiteral("Page_%1").arg(Pages->PageCount()));
    page->setCaption_a(arabic);
    page->setCaption_e(english);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(6, 6, 6, 6);
    return page;
}

// A detail page: the material's name over the detail's grid, the panel for its controls and its
// bar.
TMaterialProcsList::DetailPage TMaterialProcsList::addDetailPage(const QString &arabic, const QString &english,
                                                                 DetailRows &detail, const MaterialDetail &design,
                                                                 const QString &gridName, const QList<ListColumn> &columns,
                                                                 bool editableGrid)
{
    // Adds two calculated string fields of 80 characters for each name pair of the design. The
    // route gets four of them: FromProcNameA/E and ToProcNameA/E.
    for (const DetailName &name : design.names) {
        detail.rows().createCalculatedField<StringField>(name.nameAField, 80);
        detail.rows().createCalculatedField<StringField>(name.nameEField, 80);
    }
    // Assigned, so it replaces any earlier onCalcFields on this detail. The captured design must
    // outlive the rows; the detail designs do, since they are function-local statics.
    detail.rows().events.onCalcFields = [&design](DataSet &rows) {
        FillDetailNames(rows, design, CurrentSession().lookups());
    };

    DetailPage page;
    page.page = addPage(arabic, english);
    page.name = new Tx11dbText(page.page);
    // Shows the current material's names above each detail list. It is bound to the materials'
    // source, not to the detail's.
    page.name->setDataSource(m_materials.source());
    page.name->setDataField_a(m_materials.design().nameA);
    page.name->setDataField_e(m_materials.design().nameE);
    page.grid = ListGrid(page.page, detail.source(), columns, editableGrid);
    page.grid->setObjectName(gridName);
    page.panel = new FieldPanel(page.page);
    page.bar = ListButtonBar(page.page, detail.source(), ButtonBar::Detail);
    // Adds the parts from top to bottom: the material's name, the grid, the controls, then the
    // bar.
    for (QWidget *part : {static_cast<QWidget *>(page.name), static_cast<QWidget *>(page.grid),
                          static_cast<QWidget *>(page.panel), page.bar.bar})
        page.page->layout()->addWidget(part);
    return page;
}

Tx11dbFixedDropList *TMaterialProcsList::dropList(const QString &name, DetailRows &detail, const QString &field)
{
    auto *list = new Tx11dbFixedDropList(this);
    list->setObjectName(name);
    list->setFixedSize(2);
    list->setDataSource(detail.source());
    list->setDataField(field);
    return list;
}

void TMaterialProcsList::bindMaterials()
{
    DataSetEvents &events = m_materials.rows().events;
    const auto postDetails = [this](DataSet &) { DetailRows::PostPending(details()); };
    // On insert, the first page and its Arabic name field are shown first. The handler ListRows
    // had runs next, and the details' pending rows are posted last.
    events.beforeInsert = InTurn(
        [this](DataSet &) {
            Pages->setActivePage(Page_1);
            xName_a->setFocus();
        },
        InTurn(events.beforeInsert, postDetails));
    // Editing a material posts the details' pending rows, after ListRows's own handler.
    events.beforeEdit = InTurn(events.beforeEdit, postDetails);
    // After a material is posted, each detail's followList runs.
    events.afterPost = InTurn(events.afterPost, [this](DataSet &) {
        for (DetailRows *detail : details())
            detail->followList();
    });
    // Every move to another material reloads all three details for that material's key.
    events.afterScroll = InTurn(events.afterScroll, [this](DataSet &) {
        for (DetailRows *detail : details())
            detail->load();
    });
    // Runs after ListRows's beforeDelete handler, which holds the rights check, the in-use check
    // and the confirmation. Only then are the details deleted on the server.
    events.beforeDelete = InTurn(events.beforeDelete, [this](DataSet &) { deleteDetails(); });
}

// Deletes the material's details on the server, stopping at the first that the server refuses:
// the material then stays, with what is left of its details.
void TMaterialProcsList::deleteDetails()
{
    // statements[i] pairs with lists[i] because MaterialDetailDeletes follows MaterialDetails
    // (route, composition, prices) and details() lists the details in that same order. Reordering
    // either one breaks the pairing.
    const qint64 material = m_materials.rows().fieldByName(m_materials.design().keyField).asLargeInt();
    const QStringList statements = MaterialDetailDeletes(material);
    const QList<DetailRows *> lists = details();
    for (qsizetype i = 0; i < lists.size(); ++i)
        lists[i]->deleteOnServer(statements[i]);
}

QList<DetailRows *> TMaterialProcsList::details()
{
    return {&m_route, &m_composition, &m_prices};
}

void TMaterialProcsList::fillDropLists()
{
    ClientRemoteData &data = CurrentSession().data();
    // Both route lists offer the same departments, taken from LabProcs.
    const QString departments = CodeNamesSql(QStringLiteral("LabProcs"), QStringLiteral("Proc_id"));
    for (Tx11dbFixedDropList *list : {xFromProc_id, xToProc_id})
        FillDbFixedDropList(data, *list, departments, QStringLiteral("Proc_id"), QStringLiteral("Name_e"),
                            QStringLiteral("Name_a"));
    FillDbFixedDropList(data, *xPMaterial_id,
                        CodeNamesSql(QStringLiteral("PrimaryMaterials"), QStringLiteral("PMaterial_id")),
                        QStringLiteral("PMaterial_id"), QStringLiteral("Name_e"), QStringLiteral("Name_a"));
    FillDbFixedDropList(data, *xWorkType_id,
                        CodeNamesSql(QStringLiteral("WorkTypes"), QStringLiteral("WorkType_id")),
                        QStringLiteral("WorkType_id"), QStringLiteral("Name_e"), QStringLiteral("Name_a"));
}

QSize TMaterialProcsList::sizeHint() const
{
    return {920, 520};
}

void TMaterialProcsList::FormBeforeOpen()
{
    // The drop lists are filled before the materials are opened.
    fillDropLists();
    Pages->setActivePage(Page_1);
    m_materials.open();
    xName_a->setFocus();
    // The key field stays read-only, because a new row takes the next key.
    SetControlsEditable({xMaterial_id}, false);
}

void TMaterialProcsList::ReloadAfterLogin()
{
    // If any of the four datasets holds entries, the method returns and nothing is reopened.
    // Otherwise only the materials are opened again.
    for (const DataSet *rows : {&db(), &db1(), &db2(), &db3()}) {
        if (HoldsEntries(*rows))
            return;
    }
    m_materials.open();
}

void OpenMaterialProcsList()
{
    // Each call that passes the Open right makes a new window. The FoAutoFree flag in its design
    // frees the window when it is closed.
    if (!HasPermission(MaterialProcsListDesign().screenKey, QStringLiteral("Open")))
        return;
    ShowScreen(new TMaterialProcsList);
}
