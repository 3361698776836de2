/*
 * Describes each simple reference list as a ListDesign: its screen key, form name, captions, table
 * and key, grid columns, numbered message texts, post check and the tables whose columns refer to
 * its keys. TableList gives every design the common shape of two name columns and the grid message
 * table. The public functions then add usedBy references or a cost column, or turn the design into
 * a code list or a relation list. ReferenceListDesigns gathers all eleven designs in one list.
 */
#include "client/masterdata/lists/ReferenceListDesigns.h"

#include "client/masterdata/lists/ListDesigns.h"
#include "foundation/vocabulary/ScreenKeys.h"

namespace {

// The message table of a list edited in its grid; the code and relation lists word message 1
// their own way.
QList<ListMessage> GridMessages(const ListMessage &blank = {1, QStringLiteral("Please enter Arabic and English names."),
                                                            QStringLiteral("من فضلك أدخل الإسم العربي والأجنبي.")})
{
    // Message 2 is the shared in-use text; 9, 10 and 11 carry the duplicate-name and delete texts.
    // A caller's own message 1 replaces the default blank-names text, as CodeList does with an
    // invalid-code text.
    return {blank,
            InUseMessage(2),
            {9, QStringLiteral("Arabic name already exists."), QStringLiteral("الاسم العربي مكرر.")},
            {10, QStringLiteral("English name already exists."), QStringLiteral("الاسم الأجنبي مكرر.")},
            {11, QStringLiteral("Attempt to delete the current record."), QStringLiteral("سيتم إلغاء السجل الحالى.")}};
}

// Each name column is titled alike in both languages: the Arabic one "الاسم", the English one "Name".
QList<ListColumn> NameColumns(const QString &keyField)
{
    // The key column is 45 wide and each name column 220, so a table list's columns add up to 485
    // before any cost column.
    return {KeyListColumn(keyField, 45),
            {QStringLiteral("Name_a"), QStringLiteral("Name_a"), QStringLiteral("الاسم"), QStringLiteral("الاسم"), 220},
            {QStringLiteral("Name_e"), QStringLiteral("Name_e"), QStringLiteral("Name"), QStringLiteral("Name"), 220}};
}

ListColumn CostColumn()
{
    // Titled السعر in Arabic and Cost in English, 100 wide; a table list with it sums to 585.
    return {QStringLiteral("Cost"), QStringLiteral("Cost"), QStringLiteral("السعر"), QStringLiteral("Cost"), 100, false, true};
}

// A list whose provider is its screen key and whose rows are the whole table by key.
ListDesign TableList(const QString &screenKey, const QString &formName, const QString &captionE, const QString &captionA,
                     const QString &table, const QString &keyField)
{
    // The captions are handed on Arabic first, the order WholeTableListDesign takes them, though
    // TableList's own parameters put English first.
    ListDesign design = WholeTableListDesign(screenKey, formName, captionA, captionE, table, keyField);
    // Default messages and name columns, which the callers may replace.
    design.messageTexts = GridMessages();
    design.columns = NameColumns(keyField);
    return design;
}

// A list of colour codes: an empty code is refused, names are not compared.
ListDesign CodeList(ListDesign design, const QString &codeField, const QString &captionA, const QString &captionE,
                    const ListMessage &invalidCode)
{
    // A code list checks only that the code is filled: nameA points at the code field and nameE is
    // cleared.
    design.postCheck = PostCheck::Code;
    design.nameA = codeField;
    design.nameE.clear();
    design.messageTexts = GridMessages(invalidCode);
    // Key 45 plus code 220: the grid needs 265 for its columns.
    design.columns = {KeyListColumn(design.keyField, 45), {codeField, codeField, captionA, captionE, 220}};
    return design;
}

ListUsage UsedBy(const QString &table, const QString &column)
{
    // One table with one referring column; ListUsageCriteria later tests each column of a usage
    // against the key.
    return {table, {column}};
}

} // namespace

ListDesign UnitsListDesign()
{
    ListDesign design = TableList(ScreenKeys::Units_List, QStringLiteral("UnitList"), QStringLiteral("Units List"),
                                  QStringLiteral("الوحدات"), QStringLiteral("Units"), QStringLiteral("Unit_id"));
    // IsListKeyInUse counts the PrimaryMaterials rows whose Unit_id equals the unit's key.
    design.usedBy = {UsedBy(QStringLiteral("PrimaryMaterials"), QStringLiteral("Unit_id"))};
    return design;
}

ListDesign WorkTypesListDesign()
{
    ListDesign design = TableList(ScreenKeys::WorkTypes_List, QStringLiteral("WorkTypesList"),
                                  QStringLiteral("Work Types List"), QStringLiteral("نوع العمل"), QStringLiteral("WorkTypes"),
                                  QStringLiteral("WorkType_id"));
    design.usedBy = {UsedBy(QStringLiteral("WorkPrices"), QStringLiteral("WorkType_id"))};
    return design;
}

ListDesign LabTestTypesListDesign()
{
    ListDesign design = TableList(ScreenKeys::LabTestTypes_List, QStringLiteral("LabTestTypesList"),
                                  QStringLiteral("Lab Test Types List"), QStringLiteral("انواع تجارب المختبر"),
                                  QStringLiteral("LabTestTypes"), QStringLiteral("LabTestType_id"));
    design.usedBy = {UsedBy(QStringLiteral("LabTest_Details"), QStringLiteral("LabTestType_id"))};
    // Lab test types carry a cost beside their names.
    design.columns.append(CostColumn());
    return design;
}

ListDesign AbutmentTypesListDesign()
{
    ListDesign design = TableList(ScreenKeys::AbutmentTypes_List, QStringLiteral("AbutmentTypesList"),
                                  QStringLiteral("Abutment Types List"), QStringLiteral("أنواع الدعامات"),
                                  QStringLiteral("AbutmentTypes"), QStringLiteral("AbutmentType_id"));
    design.usedBy = {UsedBy(QStringLiteral("Work_Order"), QStringLiteral("AbutmentType_id"))};
    design.columns.append(CostColumn());
    return design;
}

ListDesign ImplantSysListDesign()
{
    ListDesign design = TableList(ScreenKeys::ImplantSys_List, QStringLiteral("ImplantSysList"),
                                  QStringLiteral("Implants System List"), QStringLiteral("اسم نظام الزراعة"),
                                  QStringLiteral("ImplantsSys"), QStringLiteral("ImplantSys_id"));
    design.usedBy = {UsedBy(QStringLiteral("Work_Order"), QStringLiteral("ImplantSys_id"))};
    return design;
}

ListDesign InternalColorsListDesign()
{
    ListDesign design = TableList(ScreenKeys::InternalColors_List, QStringLiteral("InternalColorsList"),
                                  QStringLiteral("Internal Colors List"), QStringLiteral("الملونات الداخلية"),
                                  QStringLiteral("InternalColors"), QStringLiteral("Color_id"));
    // A shade stands in any of the nine zones of a tooth.
    ListUsage zones{QStringLiteral("Work_Order"), {}};
    // Builds Color_1 to Color_9, so one usage tests nine columns: key 5 gives "Color_1=5 Or
    // Color_2=5 … Or Color_9=5".
    for (int zone = 1; zone <= 9; ++zone)
        zones.columns.append(QStringLiteral("Color_%1").arg(zone));
    // The zones usage replaces any usedBy the table list had, so only Work_Order is checked.
    design.usedBy = {zones};
    return design;
}

ListDesign CeramicColorsListDesign()
{
    ListDesign design = TableList(ScreenKeys::CeramicColors_List, QStringLiteral("CeramicColorsList"),
                                  QStringLiteral("Ceramic Colors List"), QStringLiteral("الوان الخزف"),
                                  QStringLiteral("CeramicColors"), QStringLiteral("CeramicColor_id"));
    design.usedBy = {UsedBy(QStringLiteral("Work_Order"), QStringLiteral("CeramicColor_id"))};
    // The design keeps the key, the table and the usedBy set above; CodeList replaces the check,
    // the names, the messages and the columns.
    return CodeList(design, QStringLiteral("Ceramic_Code"), QStringLiteral("الكود"), QStringLiteral("Ceramic Code"),
                    {1, QStringLiteral("Invalid ceramic code."), QStringLiteral("كود الخزف غير صحيح.")});
}

ListDesign PrepareColorsListDesign()
{
    ListDesign design = TableList(ScreenKeys::PrepareColors_List, QStringLiteral("PrepareColorsList"),
                                  QStringLiteral("Prepare Colors List"), QStringLiteral("اللون المحضر"),
                                  QStringLiteral("PrepareColors"), QStringLiteral("PrepColor_id"));
    design.usedBy = {UsedBy(QStringLiteral("Work_Order"), QStringLiteral("PrepareColor_id"))};
    // Same shape as the ceramic list, with Prep_Code as the code field and its own invalid-code
    // text.
    return CodeList(design, QStringLiteral("Prep_Code"), QStringLiteral("الكود"), QStringLiteral("Prepare Code"),
                    {1, QStringLiteral("Invalid prepare color code."), QStringLiteral("كود اللون المحضر غير صحيح.")});
}

ListDesign GumColorsListDesign()
{
    ListDesign design = TableList(ScreenKeys::GumColors_List, QStringLiteral("GumColorsList"),
                                  QStringLiteral("Gum Colors List"), QStringLiteral("الوان اللثه"),
                                  QStringLiteral("GumColors"), QStringLiteral("GumColor_id"));
    design.usedBy = {UsedBy(QStringLiteral("Work_Order"), QStringLiteral("GumColor_id"))};
    // The gum list's code column is titled اللون in Arabic.
    return CodeList(design, QStringLiteral("Gum_Code"), QStringLiteral("اللون"), QStringLiteral("Gum Code"),
                    {1, QStringLiteral("Invalid ceramic code."), QStringLiteral("كود الخزف غير صحيح.")});
}

ListDesign CorrespondRelationListDesign()
{
    ListDesign design = TableList(ScreenKeys::CorrespondRelation_List, QStringLiteral("CorrespondRelationList"),
                                  QStringLiteral("CorrespondRelation List"), QStringLiteral("العلاقة مع المقابل"),
                                  QStringLiteral("CorrespondRelations"), QStringLiteral("CorresRelation_id"));
    design.usedBy = {UsedBy(QStringLiteral("Work_Order"), QStringLiteral("CorresRelation_id"))};
    // Relation lists keep their names in Relation and Relation_e instead of Name_a and Name_e.
    design.nameA = QStringLiteral("Relation");
    design.nameE = QStringLiteral("Relation_e");
    // Blank names are refused or filled from each other as in NamePair, but no duplicate search is
    // made.
    design.postCheck = PostCheck::NamePairWithoutDuplicates;
    design.messageTexts = GridMessages(
        {1, QStringLiteral("Please enter correspond relation name."), QStringLiteral("من فضلك أدخل اسم العلاقة.")});
    // A single 300-wide column after the key, built from Relation and Relation_e, as the materials
    // list does with Name_a and Name_e.
    design.columns = {KeyListColumn(design.keyField, 45), {QStringLiteral("Relation"), QStringLiteral("Relation_e"),
                                                   QStringLiteral("العلاقة مع المقابل"), QStringLiteral("Relation"), 300}};
    return design;
}

ListDesign PrimaryMaterialsListDesign()
{
    ListDesign design = TableList(ScreenKeys::PrimaryMaterials_List, QStringLiteral("PrimaryMaterialsList"),
                                  QStringLiteral("Primary Materials List"), QStringLiteral("المواد الأولية"),
                                  QStringLiteral("PrimaryMaterials"), QStringLiteral("PMaterial_id"));
    // The compositions of materials and the stock documents name primary materials.
    design.usedBy = {UsedBy(QStringLiteral("MComposition"), QStringLiteral("PMaterial_id")),
                     UsedBy(QStringLiteral("Stock_b"), QStringLiteral("PMaterial_id"))};
    // The materials list numbers its messages 4 to 7 rather than 1, 9, 10 and 11, so these numbers
    // are set to match its own message table below.
    design.messages.blank = 4;
    design.messages.duplicateA = 5;
    design.messages.duplicateE = 6;
    design.messages.confirmDelete = 7;
    // Only message 2 of the shared texts is kept; no message 1, 9, 10 or 11 is given.
    design.messageTexts = {InUseMessage(2),
                           {4, QStringLiteral("Incorrect Material name."), QStringLiteral("اسم المادة غير صحيح.")},
                           {5, QStringLiteral("Material arabic name is duplicated."),
                            QStringLiteral("اسم المادة العربي مكرر.")},
                           {6, QStringLiteral("Matreial english name is duplicated."),
                            QStringLiteral("اسم المادة الأجنبي مكرر.")},
                           {7, QStringLiteral("This record will be deleted."), QStringLiteral("سيتم حذف هذا السجل.")}};
    // One 240-wide name column after the 45-wide key.
    design.columns = {KeyListColumn(design.keyField, 45), {QStringLiteral("Name_a"), QStringLiteral("Name_e"),
                                                   QStringLiteral("اسم المادة"), QStringLiteral("Material name"), 240}};
    return design;
}

QList<ListDesign> ReferenceListDesigns()
{
    // Each call builds fresh designs, so a caller may change its copies without affecting the next
    // call.
    return {LabTestTypesListDesign(),  PrepareColorsListDesign(),      CeramicColorsListDesign(),
            UnitsListDesign(),         WorkTypesListDesign(),          AbutmentTypesListDesign(),
            PrimaryMaterialsListDesign(), CorrespondRelationListDesign(), InternalColorsListDesign(),
            GumColorsListDesign(),     ImplantSysListDesign()};
}
