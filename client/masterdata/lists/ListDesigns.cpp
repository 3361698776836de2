#include "client/masterdata/lists/ListDesigns.h"

#include "client/masterdata/lists/LabProcRules.h"
#include "client/masterdata/lists/MaterialRules.h"
#include "client/masterdata/lists/PickListDesigns.h"
#include "client/masterdata/lists/PictureListDesigns.h"
#include "client/masterdata/lists/ReferenceListDesigns.h"

QList<ListDesign> AllListDesigns()
{
    QList<ListDesign> designs = ReferenceListDesigns();
    designs << MaterialProcsListDesign() << LabProcsListDesign() << CentersListDesign() << DoctorsListDesign()
            << DriversListDesign() << TeethListDesign().list << TeethDescriptionListDesign().list
            << ContactPointsListDesign().list << SaddleRelationsListDesign().list;
    return designs;
}

ListDesign WholeTableListDesign(const QString &screenKey, const QString &formName, const QString &captionA,
                                const QString &captionE, const QString &table, const QString &keyField)
{
    ListDesign design;
    design.screenKey = screenKey;
    design.providerName = screenKey;
    design.formName = formName;
    design.captionA = captionA;
    design.captionE = captionE;
    design.table = table;
    design.keyField = keyField;
    design.sql = QStringLiteral("Select * From %1 Order By %2;").arg(table, keyField);
    return design;
}

ListMessage InUseMessage(int number)
{
    return {number, QStringLiteral("لايمكن إلغاء هذا السجل لأنه مستخدم في البيانات الأخرى."),
            QStringLiteral("Can't delete this record because it is already deployed.")};
}

ListColumn KeyListColumn(const QString &keyField, int width)
{
    return {keyField, keyField, QStringLiteral("#"), QStringLiteral("#"), width, true};
}
