/*
 * Holds the materials list's design and its three detail designs as data, plus the SQL, name
 * lookups and route check built from them. The detail designs are function-local statics, so the
 * references handed out stay valid for the life of the program. MaterialDetails copies them in the
 * order route, composition, prices; MaterialDetailDeletes and the form's deletion both depend on
 * that order. Ids are read through IdOf, which turns null into 0, so the name lookups and the
 * route check treat a missing id and 0 the same way.
 */
#include "client/masterdata/lists/MaterialRules.h"

#include "client/masterdata/lists/ListDesigns.h"
#include "foundation/vocabulary/ScreenKeys.h"

#include "client/core/ScreenLookups.h"
#include "platform/dataset/DataSet.h"

namespace {

QString Number(qint64 value)
{
    return QString::number(value);
}

// The id of the field, 0 when it is null.
qint64 IdOf(const DataSet &rows, const QString &field)
{
    const Field &id = rows.fieldByName(field);
    return id.isNull() ? 0 : id.asLargeInt();
}

} // namespace

ListDesign MaterialProcsListDesign()
{
    ListDesign design;
    design.screenKey = ScreenKeys::MaterialProcs_List;
    design.providerName = QStringLiteral("Materials");
    design.formName = QStringLiteral("MaterialProcsList");
    design.captionA = QStringLiteral("المواد");
    design.captionE = QStringLiteral("Materials List");
    design.table = QStringLiteral("Materials");
    design.keyField = QStringLiteral("Material_id");
    design.sql = QStringLiteral("Select * From Materials  Order By Material_Id;");
    design.trimmedNames = true;
    // These numbers point into messageTexts: 1 is for blank names, 3 and 4 for duplicated names, 2
    // for a material in use and 7 for the delete confirmation. Numbers 5 and 6 are
    // RouteStepRefusal's codes, and 8 and 9 are the detail duplicates.
    design.messages = {.blank = 1, .duplicateA = 3, .duplicateE = 4, .inUse = 2, .confirmDelete = 7};
    design.messageTexts = {
        {1, QStringLiteral("Please, enter  material arabic and english names."),
         QStringLiteral("من فضلك أدخل الإسم العربي والأجنبي للمادة.")},
        InUseMessage(2),
        {3, QStringLiteral("Material arabic name is duplicated."), QStringLiteral("اسم المادة العربي مكرر.")},
        {4, QStringLiteral("Material english name is duplicated."), QStringLiteral("اسم المادة الاجنبي مكرر.")},
        {5, QStringLiteral("Invalid work procedure. "), QStringLiteral("رقم الإجراء غير صحيح.")},
        {6, QStringLiteral("Procedure is duplicated to material."), QStringLiteral("الإجراء مكرر لنفس المادة.")},
        {7, QStringLiteral("All material data will be deleted."), QStringLiteral("سيتم إلغاء جميع بيانات المادة.")},
        {DuplicatePrimaryMaterialMessage, QStringLiteral("Primary material is duplicated to material."),
         QStringLiteral("المادة الأولية مكررة لنفس المادة.")},
        {DuplicateWorkPriceMessage, QStringLiteral("Work type is duplicated to material."),
         QStringLiteral("نوع العمل مكرر لنفس المادة.")},
    };
    // A material is in use while any Work_Order row holds it in Material_id.
    design.usedBy = {{QStringLiteral("Work_Order"), {QStringLiteral("Material_id")}}};
    design.columns = {
        {QStringLiteral("Material_id"), QStringLiteral("Material_id"), QStringLiteral("#"), QStringLiteral("#"), 40, true},
        {QStringLiteral("Name_a"), QStringLiteral("Name_e"), QStringLiteral("اسم المادة"), QStringLiteral("Material Name"),
         200},
    };
    return design;
}

const MaterialDetail &MaterialRoute()
{
    // A route step names two departments, so it has two name pairs, both looked up in LabProcs by
    // Proc_id.
    static const MaterialDetail route{
        QStringLiteral("MaterialProcs_List1"),
        QStringLiteral("MaterialProcs"),
        QStringLiteral("Material_id, FromProc_id"),
        {{QStringLiteral("FromProc_id"), QStringLiteral("LabProcs"), QStringLiteral("Proc_id"),
          QStringLiteral("FromProcNameA"), QStringLiteral("FromProcNameE")},
         {QStringLiteral("ToProc_id"), QStringLiteral("LabProcs"), QStringLiteral("Proc_id"), QStringLiteral("ToProcNameA"),
          QStringLiteral("ToProcNameE")}},
    };
    return route;
}

const MaterialDetail &MaterialComposition()
{
    static const MaterialDetail composition{
        QStringLiteral("MaterialProcs_List2"),
        QStringLiteral("MComposition"),
        QStringLiteral("Material_id, PMaterial_id"),
        {{QStringLiteral("PMaterial_id"), QStringLiteral("PrimaryMaterials"), QStringLiteral("PMaterial_id"),
          QStringLiteral("PMaterialNameA"), QStringLiteral("PMaterialNameE")}},
    };
    return composition;
}

const MaterialDetail &MaterialPrices()
{
    static const MaterialDetail prices{
        QStringLiteral("MaterialProcs_List3"),
        QStringLiteral("WorkPrices"),
        QStringLiteral("Material_id,WorkType_id"),
        {{QStringLiteral("WorkType_id"), QStringLiteral("WorkTypes"), QStringLiteral("WorkType_id"),
          QStringLiteral("WorkTypeNameA"), QStringLiteral("WorkTypeNameE")}},
    };
    return prices;
}

const QList<MaterialDetail> &MaterialDetails()
{
    static const QList<MaterialDetail> details{MaterialRoute(), MaterialComposition(), MaterialPrices()};
    return details;
}

QString MaterialDetailSql(const MaterialDetail &detail, qint64 materialId)
{
    // For the route of material 12 this gives "Select * From MaterialProcs Where Material_id = 12
    // Order By Material_id, FromProc_id; ".
    return QStringLiteral("Select * From ") + detail.table + QStringLiteral(" Where Material_id = ") + Number(materialId)
        + QStringLiteral(" Order By ") + detail.orderBy + QStringLiteral("; ");
}

void FillDetailNames(DataSet &rows, const MaterialDetail &detail, ScreenLookups &lookups)
{
    for (const DetailName &name : detail.names) {
        const qint64 id = IdOf(rows, name.idField);
        const auto lookUp = [&](const char *column) {
            if (id == 0)
                return QString();
            // A From department of 3 gives the criteria "Proc_id =3" on LabProcs. That row is read
            // twice, once for Name_a and once for Name_e.
            const QString criteria = name.tableKey + QStringLiteral(" =") + Number(id);
            return lookups.DLookup(name.table, QLatin1String(column), criteria).toString();
        };
        rows.fieldByName(name.nameAField).setAsString(lookUp("Name_a"));
        rows.fieldByName(name.nameEField).setAsString(lookUp("Name_e"));
    }
}

int RouteStepRefusal(const DataSet &route, qint64 materialId, ScreenLookups &lookups)
{
    const qint64 from = IdOf(route, QStringLiteral("FromProc_id"));
    const qint64 to = IdOf(route, QStringLiteral("ToProc_id"));
    if (from == 0 || to == 0)
        return 5;
    // From 3, To 5 on material 12 gives "(FromProc_id =3) And (ToProc_id =5) And Material_id=12".
    QString criteria = QStringLiteral("(FromProc_id =") + Number(from) + QStringLiteral(") And (ToProc_id =") + Number(to)
        + QStringLiteral(") And Material_id=") + Number(materialId);
    const QVariant storedFrom = route.fieldByName(QStringLiteral("FromProc_id")).oldValue();
    // When editing a row whose stored From is 3, " And FromProc_id <> 3" is added, so a row saved
    // unchanged does not count against itself. An insert counts every match.
    if (route.state() == DataSetState::Edit && storedFrom.isValid())
        criteria += QStringLiteral(" And FromProc_id <> ") + Number(storedFrom.toLongLong());
    return lookups.DCount(QStringLiteral("MaterialProcs"), criteria) > 0 ? 6 : 0;
}

QStringList MaterialDetailDeletes(qint64 materialId)
{
    QStringList statements;
    for (const MaterialDetail &detail : MaterialDetails())
        statements << QStringLiteral("Delete From ") + detail.table + QStringLiteral(" Where Material_id=")
                + Number(materialId) + QStringLiteral("; ");
    return statements;
}
