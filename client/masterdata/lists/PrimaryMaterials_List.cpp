/*
 * Builds the primary-materials list as an edit-panel reference list. The constructor adds five
 * labelled edits bound to the rows' source. BeforeRowsOpen fills the unit drop list from the Units
 * table before the rows are read. AfterRowsOpen then moves the focus to the Arabic name and locks
 * the key edit. The opener hands a new form to ShowReferenceList, which drops it when the user may
 * not open the list.
 */
#include "client/masterdata/lists/PrimaryMaterials_List.h"

#include "client/core/ClientSession.h"
#include "client/core/ListSql.h"
#include "client/core/RemoteData.h"
#include "client/core/ScreenParts.h"
#include "client/masterdata/lists/ListRows.h"
#include "client/masterdata/lists/ReferenceListDesigns.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/dataaware/Tx11dbFixedDropList.h"
#include "foundation/grids/Tx60DBGrid.h"

TPrimaryMaterialsList::TPrimaryMaterialsList(QWidget *parent)
    : TReferenceListForm(PrimaryMaterialsListDesign(), ListLayout::EditPanel, parent)
{
    DataSource *source = rows().source();
    xPMaterial_id = P1->add(QStringLiteral("رقم المادة"), QStringLiteral("Material #"),
                            DataEdit(P1, QStringLiteral("xPMaterial_id"), source, QStringLiteral("PMaterial_id")));
    xName_a = P1->add(QStringLiteral("الاسم العربى"), QStringLiteral("Arabic name"),
                      DataEdit(P1, QStringLiteral("xName_a"), source, QStringLiteral("Name_a")));
    xName_e = P1->add(QStringLiteral("الاسم الأجنبي"), QStringLiteral("English name"),
                      DataEdit(P1, QStringLiteral("xName_e"), source, QStringLiteral("Name_e")));
    // The drop list is made bare, then named and bound to the source; its field is set only in
    // BeforeRowsOpen, after it has been filled.
    xUnit_id = P1->add(QStringLiteral("الوحدة الأساسية"), QStringLiteral("Unit name"), new Tx11dbFixedDropList(P1));
    xUnit_id->setObjectName(QStringLiteral("xUnit_id"));
    xUnit_id->setDataSource(source);
    xCost = P1->add(QStringLiteral("التكلفة"), QStringLiteral("Cost"),
                    DataEdit(P1, QStringLiteral("xCost"), source, QStringLiteral("Cost")));
    // Both name edits get the same fixed size.
    for (Tx11dbEdit *name : {xName_a, xName_e})
        name->setFixedSize(2);
    FitBoxToAmounts(xCost);
    // Gives ListRows the grid and the two name edits as the places it may move the focus to.
    rows().setFocusTargets(G1, xName_a, xName_e);

    // A new material is typed in the panel.
    DataSet &materials = db();
    // The handler already installed is captured by value and run first, so this one adds the focus
    // move to it rather than replacing it.
    materials.events.beforeInsert = [this, checkRight = materials.events.beforeInsert](DataSet &dataSet) {
        if (checkRight)
            checkRight(dataSet);
        xName_a->setFocus();
    };
}

void TPrimaryMaterialsList::BeforeRowsOpen()
{
    FillDbFixedDropList(CurrentSession().data(), *xUnit_id,
                        CodeNamesSql(QStringLiteral("Units"), QStringLiteral("Unit_id")),
                        QStringLiteral("Unit_id"), QStringLiteral("Name_e"), QStringLiteral("Name_a"));
    // Bound only once FillDbFixedDropList has filled the choices from the Units table.
    xUnit_id->setDataField(QStringLiteral("Unit_id"));
}

void TPrimaryMaterialsList::AfterRowsOpen()
{
    xName_a->setFocus();
    // The material number is not typed here: its edit is made read-only once the rows are open.
    SetControlsEditable({xPMaterial_id}, false);
}

void OpenPrimaryMaterialsList()
{
    ShowReferenceList(new TPrimaryMaterialsList);
}
