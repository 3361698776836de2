#include "client/masterdata/lists/PickListDesigns.h"

#include "client/masterdata/lists/ListDesigns.h"
#include "foundation/vocabulary/ScreenKeys.h"

namespace {

// What the three lists share: the key and one name column in the grid, the names checked
// before a post (both blank, then each duplicated), and a deletion refused while other rows
// hold the key.
ListDesign PickListDesign(const QString &screenKey, const QString &formName, const QString &captionA,
                          const QString &captionE, const QString &table, const QString &keyField,
                          const QString &nameCaptionA, const QString &nameCaptionE)
{
    ListDesign design = WholeTableListDesign(screenKey, formName, captionA, captionE, table, keyField);
    design.postCheck = PostCheck::NamePair;
    design.messages = {.blank = 4, .duplicateA = 5, .duplicateE = 6, .inUse = 2, .confirmDelete = 0};
    design.messageTexts = {
        InUseMessage(2),
    };
    design.columns = {
        KeyListColumn(keyField, 40),
        {QStringLiteral("Name_a"), QStringLiteral("Name_e"), nameCaptionA, nameCaptionE, 250, false},
    };
    return design;
}

} // namespace

ListDesign CentersListDesign()
{
    ListDesign design = PickListDesign(ScreenKeys::Centers_List, QStringLiteral("CentersList"),
                                       QStringLiteral("المراكز"), QStringLiteral("Centers List"), QStringLiteral("Centers"),
                                       QStringLiteral("Center_id"), QStringLiteral("اسم المركز"),
                                       QStringLiteral("Center name"));
    design.messages.confirmDelete = 7;
    design.messageTexts += {
        {4, QStringLiteral("اسم المركز غير صحيح."), QStringLiteral("Incorrect center name.")},
        {5, QStringLiteral("اسم المركز العربي مكرر."), QStringLiteral("Center arabic name is duplicated.")},
        {6, QStringLiteral("اسم المركز الأجنبي مكرر."), QStringLiteral("Center english name is duplicated.")},
        {7, QStringLiteral("سيتم حذف السجل."), QStringLiteral("This record will be deleted.")},
    };
    design.usedBy = {
        {QStringLiteral("Orders"), {QStringLiteral("Center_id")}},
        {QStringLiteral("Doctors"), {QStringLiteral("Center_id")}},
        {QStringLiteral("Vouchers"), {QStringLiteral("Center_id")}},
    };
    return design;
}

ListDesign DoctorsListDesign()
{
    ListDesign design = PickListDesign(ScreenKeys::Doctors_List, QStringLiteral("DoctorsList"),
                                       QStringLiteral("الأطباء"), QStringLiteral("Doctors List"), QStringLiteral("Doctors"),
                                       QStringLiteral("Doctor_id"), QStringLiteral("اسم الطبيب"),
                                       QStringLiteral("Doctor name"));
    design.messageTexts += {
        {4, QStringLiteral("اسم الطبيب غير صحيح."), QStringLiteral("Incorrect Doctor name.")},
        {5, QStringLiteral("اسم الطبيب العربي مكرر."), QStringLiteral("Doctor arabic name is duplicated.")},
        {6, QStringLiteral("اسم الطبيب الأجنبي مكرر."), QStringLiteral("Doctor english name is duplicated.")},
    };
    design.usedBy = {{QStringLiteral("Orders"), {QStringLiteral("Doctor_id")}}};
    return design;
}

ListDesign DriversListDesign()
{
    ListDesign design = PickListDesign(ScreenKeys::Drivers_List, QStringLiteral("DriversList"),
                                       QStringLiteral("السائقون"), QStringLiteral("Drivers List"), QStringLiteral("Drivers"),
                                       QStringLiteral("Driver_id"), QStringLiteral("اسم السائق"),
                                       QStringLiteral("Driver name"));
    design.messageTexts += {
        {4, QStringLiteral("اسم السائق غير صحيح."), QStringLiteral("Incorrect Driver name.")},
        {5, QStringLiteral("اسم السائق العربي مكرر."), QStringLiteral("Driver arabic name is duplicated.")},
        {6, QStringLiteral("اسم السائق الأجنبي مكرر."), QStringLiteral("Driver english name is duplicated.")},
    };
    design.usedBy = {{QStringLiteral("Order_Details"), {QStringLiteral("Driver_id"), QStringLiteral("Driver2_id")}}};
    return design;
}
