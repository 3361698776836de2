/*
 * Builds the designs of three plain lists (centres, doctors and drivers) from one shared design
 * over a whole table, with a name check before each post. Each caller fills in the texts for
 * messages 4 to 6, which the shared design numbers but leaves without text. Each caller also names
 * the tables whose rows hold its key. Only the centres list sets a delete confirmation and
 * supplies its text.
 */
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
    // Only message 2 gets its text here; each caller supplies the texts for 4, 5 and 6.
    // confirmDelete stays 0 unless the caller sets it.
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
    // Message 7's text is added just below.
    design.messages.confirmDelete = 7;
    design.messageTexts += {
        {4, QStringLiteral("Incorrect center name."), QStringLiteral("اسم المركز غير صحيح.")},
        {5, QStringLiteral("Center arabic name is duplicated."), QStringLiteral("اسم المركز العربي مكرر.")},
        {6, QStringLiteral("Center english name is duplicated."), QStringLiteral("اسم المركز الأجنبي مكرر.")},
        {7, QStringLiteral("This record will be deleted."), QStringLiteral("سيتم حذف السجل.")},
    };
    // A centre is in use while any of these three tables holds it in Center_id.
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
    // The doctors list keeps the shared confirmDelete of 0 and adds no text numbered 7.
    design.messageTexts += {
        {4, QStringLiteral("Incorrect Doctor name."), QStringLiteral("اسم الطبيب غير صحيح.")},
        {5, QStringLiteral("Doctor arabic name is duplicated."), QStringLiteral("اسم الطبيب العربي مكرر.")},
        {6, QStringLiteral("Doctor english name is duplicated."), QStringLiteral("اسم الطبيب الأجنبي مكرر.")},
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
        {4, QStringLiteral("Incorrect Driver name."), QStringLiteral("اسم السائق غير صحيح.")},
        {5, QStringLiteral("Driver arabic name is duplicated."), QStringLiteral("اسم السائق العربي مكرر.")},
        {6, QStringLiteral("Driver english name is duplicated."), QStringLiteral("اسم السائق الأجنبي مكرر.")},
    };
    // A driver's key is listed under both Order_Details columns, Driver_id and Driver2_id.
    design.usedBy = {{QStringLiteral("Order_Details"), {QStringLiteral("Driver_id"), QStringLiteral("Driver2_id")}}};
    return design;
}
