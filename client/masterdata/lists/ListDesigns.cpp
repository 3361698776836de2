/*
 * Builders for the parts most list designs share: the base design, the in-use refusal and the key
 * column.
 */
#include "client/masterdata/lists/ListDesigns.h"

ListDesign WholeTableListDesign(const QString &screenKey, const QString &formName, const QString &captionA,
                                const QString &captionE, const QString &table, const QString &keyField)
{
    ListDesign design;
    design.screenKey = screenKey;
    // The provider defaults to the screen key; a design may replace it afterwards, as the
    // departments' design does.
    design.providerName = screenKey;
    design.formName = formName;
    design.captionA = captionA;
    design.captionE = captionE;
    design.table = table;
    design.keyField = keyField;
    // Table LabProcs with key Proc_id gives "Select * From LabProcs Order By Proc_id;".
    design.sql = QStringLiteral("Select * From %1 Order By %2;").arg(table, keyField);
    return design;
}

ListMessage InUseMessage(int number)
{
    return {number, QStringLiteral("Can't delete this record because it is already deployed."),
            QStringLiteral("لايمكن إلغاء هذا السجل لأنه مستخدم في البيانات الأخرى.")};
}

ListColumn KeyListColumn(const QString &keyField, int width)
{
    // Both languages show the caption "#", and the column is marked as the key.
    return {keyField, keyField, QStringLiteral("#"), QStringLiteral("#"), width, true};
}
