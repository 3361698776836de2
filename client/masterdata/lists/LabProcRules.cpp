/*
 * Holds the departments' list design and the widget-free rules the departments screen applies. The
 * save and delete refusals protect the low seeded ids. The SQL texts read, delete and offer the
 * department's users. The design starts from the whole-table design, then takes its own provider,
 * message table, usage and columns. The refusals read only the row's Proc_id.
 */
#include "client/masterdata/lists/LabProcRules.h"

#include "client/masterdata/lists/ListDesigns.h"
#include "foundation/vocabulary/ScreenKeys.h"

#include "platform/dataset/DataSet.h"

namespace {

constexpr qint64 LastFixedDepartment = 8;
constexpr qint64 LastSeededDepartment = 10;

qint64 ProcId(const DataSet &departments)
{
    return departments.fieldByName(QStringLiteral("Proc_id")).asLargeInt();
}

} // namespace

ListDesign LabProcsListDesign()
{
    ListDesign design = WholeTableListDesign(ScreenKeys::LabProcs_List, QStringLiteral("LabProcsList"),
                                             QStringLiteral("اجراءات المعمل"), QStringLiteral("Lab Procs List"),
                                             QStringLiteral("LabProcs"), QStringLiteral("Proc_id"));
    // Replaces the screen key that the whole-table design sets as the provider.
    design.providerName = QStringLiteral("LabProcs");
    design.messageTexts = {
        {1, QStringLiteral("Please enter Arabic and English names."),
         QStringLiteral("من فضلك أدخل الإسم العربي والأجنبي.")},
        {2, QStringLiteral("Can't delete this record because it is already used."),
         QStringLiteral("لايمكن إلغاء هذا السجل لأنه مستخدم في البيانات الأخرى.")},
        {9, QStringLiteral("Arabic name already exists."), QStringLiteral("الاسم العربي مكرر.")},
        {10, QStringLiteral("English name already exists."), QStringLiteral("الاسم الأجنبي مكرر.")},
        {11, QStringLiteral("Attempt to delete the current record."), QStringLiteral("سيتم إلغاء السجل الحالى.")},
        {DuplicateLabUserMessage, QStringLiteral("User already exists in this department."),
         QStringLiteral("المستخدم موجود بالفعل في هذا القسم.")},
    };
    // A route that leaves or enters the department.
    design.usedBy = {{QStringLiteral("MaterialProcs"), {QStringLiteral("FromProc_id"), QStringLiteral("ToProc_id")}}};
    // The read-only key column first, then the Arabic and the English name, each 180 wide.
    design.columns = {
        {QStringLiteral("Proc_id"), QStringLiteral("Proc_id"), QStringLiteral("#"), QStringLiteral("#"), 40, true},
        {QStringLiteral("Name_a"), QStringLiteral("Name_a"), QStringLiteral("الاسم"), QStringLiteral("الاسم"), 180},
        {QStringLiteral("Name_e"), QStringLiteral("Name_e"), QStringLiteral("Name"), QStringLiteral("Name"), 180},
    };
    return design;
}

int LabProcSaveRefusal(const DataSet &departments)
{
    // Ids up to 8 are refused with message 2: id 8 is refused and id 9 passes.
    return ProcId(departments) <= LastFixedDepartment ? 2 : 0;
}

int LabProcDeleteRefusal(const DataSet &departments)
{
    // Ids up to 10 are refused with message 2: id 10 is refused and id 11 may be deleted.
    return ProcId(departments) <= LastSeededDepartment ? 2 : 0;
}

QString LabUsersSql(qint64 procId)
{
    // The number is written straight into the text: procId 5 gives "Select * From LabUsers Where
    // Lab_id = 5 Order By Lab_id ".
    return QStringLiteral("Select * From LabUsers Where Lab_id = ") + QString::number(procId)
        + QStringLiteral(" Order By Lab_id ");
}

QString LabUsersDeleteSql(qint64 procId)
{
    // procId 12 gives "Delete From LabUsers Where Lab_id=12; ".
    return QStringLiteral("Delete From LabUsers Where Lab_id=") + QString::number(procId) + QStringLiteral("; ");
}

QString LabUserChoicesSql()
{
    // Accounts only: a group (Parent_id 0) works no order.
    return QStringLiteral("Select User_id,User_name   From  SecUsers Where User_id > 1 And Parent_id > 0 Order By User_id ");
}

QString LabUserNameCriteria(qint64 userId)
{
    // userId 7 gives "User_id =7".
    return QStringLiteral("User_id =") + QString::number(userId);
}
