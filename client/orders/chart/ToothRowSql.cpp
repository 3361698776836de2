/*
 * Supplies the column list and the left joins that replace a Work_Order row's ids with codes and
 * names. ToothColumns belongs after Select, and ToothJoins after the Work_Order table aliased WO.
 * Because every join is a left join, a tooth whose id has no match still appears, with that name
 * empty.
 */
#include "client/orders/chart/ToothRowSql.h"

QString ToothColumns()
{
    // Each name column is aliased by table prefix plus A or E, taken from the table's Name_a or
    // Name_e, so a grid can bind an Arabic field and an English field by name.
    return QStringLiteral("WO.Tooth_id, CC.Ceramic_Code, PC.Prep_Code, CP.Name_a as CPNameA, CP.Name_e as CPNameE,"
                          " CR.Relation as CRNameA, CR.Relation_e as CRNameE, SR.Name_a as SRNameA,"
                          " SR.Name_e as SRNameE, M.Name_a as MNameA, M.Name_e as MNameE, WT.Name_a as WTNameA,"
                          " WT.Name_e as WTNameE");
}

QString ToothJoins()
{
    // Each reference table gets its own short alias. Work types are matched on WO.Work_Type, which
    // holds a WorkType_id.
    return QStringLiteral(" Left Join CeramicColors CC on Wo.CeramicColor_id=CC.CeramicColor_id"
                          " Left Join PrepareColors PC on WO.PrepareColor_id=PC.PrepColor_id"
                          " Left Join ContactPoints CP on WO.ContactPoint_id=CP.ContactPoint_id"
                          " Left Join CorrespondRelations CR on WO.CorresRelation_id=CR.CorresRelation_id"
                          " Left Join SaddleRelations SR on WO.SaddleRelation_id=SR.SaddleRelation_id"
                          " Left Join Materials M on WO.Material_id=M.Material_id"
                          " Left Join WorkTypes WT on WO.Work_Type=Wt.WorkType_id");
}
