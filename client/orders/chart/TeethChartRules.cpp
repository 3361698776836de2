/*
 * Holds the rules of a tooth's chart entries and the database text built from them: which controls
 * a tooth's state enables, what a box click clears, the check before saving, and how a Work_Order
 * row is selected, read and written. A ToothRow keeps the eleven list ids in ToothControl order,
 * the zone colours, the three state flags and the remarks. Every function that changes a row's
 * flags recomputes the enabled set from the row, so the two never disagree. ToothRowSql selects
 * the columns that ToothRowFromDataSet reads back, and ToothRowNumbers gives the column and value
 * pairs a save writes.
 */
#include "client/orders/chart/TeethChartRules.h"

#include "client/core/ScreenLookups.h"
#include "client/masterdata/lists/PictureFiles.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QStringList>

#include <initializer_list>

namespace {

using Controls = std::initializer_list<ToothControl>;

// The list controls index ListColumns and ToothListDesigns by this value, so their enum values
// must run from 0 in the order of those arrays.
std::size_t Index(ToothControl control)
{
    return std::size_t(control);
}

// Sets one bit per named control; naming a control twice sets the same bit again.
std::bitset<ToothControlCount> ControlSet(Controls controls)
{
    std::bitset<ToothControlCount> set;
    for (ToothControl control : controls)
        set.set(Index(control));
    return set;
}

// The columns of the lists in Work_Order, in the order of ToothControl.
const std::array<const char *, ToothListCount> ListColumns = {
    "CeramicColor_id", "PrepareColor_id", "CorresRelation_id", "ContactPoint_id", "SaddleRelation_id", "Material_id",
    "Work_Type",       "AbutmentType_id", "GumColor_id",       "CerShoulder_id",  "ImplantSys_id",
};

// Only for list controls, whose indexes fall inside ListColumns.
QString Column(ToothControl control)
{
    return QLatin1String(ListColumns[Index(control)]);
}

// Zones are numbered from 1 here, while row.colors counts from 0: zone 1 gives "Color_1" and is
// stored in colors[0].
QString ColorColumn(int zone)
{
    return QStringLiteral("Color_%1").arg(zone);
}

// Zeroes every list id and zone colour and drops implant-ready; dislocated, implant and the
// remarks are left for the caller to set.
void ClearEntries(ToothRow &row)
{
    row.lists.fill(0);
    row.implantReady = false;
    row.colors.fill(0);
}

// The criteria picks the picture's row, e.g. ToothPicture(11) looks in Teeth with "Tooth_id=11".
ChartPicture Picture(const char *folder, const char *table, const char *keyField, int id)
{
    return {QLatin1String(folder), QLatin1String(table), QLatin1String(keyField) + QLatin1Char('=') + QString::number(id)};
}

} // namespace

// Dislocated is tested first, so a row with both flags set gets the dislocated set. In that set
// the Implant box is off, and in the implant set the Dislocated box is off, so the user cannot
// check both. Only an implant tooth enables ImplantReady, and only while it is not implant-ready
// can the abutment type be chosen.
std::bitset<ToothControlCount> EnabledToothControls(const ToothRow &row)
{
    using enum ToothControl;
    if (row.dislocated)
        return ControlSet({SaddleRelation, CeramicColor, CorresRelation, GumColor, Material, WorkType, Dislocated});
    if (row.implant) {
        auto enabled = ControlSet({CeramicColor, GumColor, CorresRelation, ContactPoint, ImplantSys, Material, WorkType,
                                   Implant, ImplantReady});
        enabled.set(Index(AbutmentType), !row.implantReady);
        return enabled;
    }
    return ControlSet({CeramicColor, PrepareColor, CorresRelation, ContactPoint, Material, WorkType, GumColor,
                       CeramicShoulder, Dislocated, Implant});
}

// The enabled set follows the flags of a default-built row.
ToothEntries InitialToothEntries()
{
    ToothEntries entries;
    entries.enabled = EnabledToothControls(entries.row);
    return entries;
}

// Returns true only when checking Dislocated or Implant wiped the entries, so the caller knows the
// lists must be shown again. Unchecking Implant also drops implant-ready. Checking ImplantReady
// zeroes the abutment type, whose list it disables. Any non-box control returns false and leaves
// the enabled set untouched.
bool ClickToothBox(ToothEntries &entries, ToothControl box, bool checked)
{
    ToothRow &row = entries.row;
    bool cleared = false;
    switch (box) {
    case ToothControl::Dislocated:
        row.dislocated = checked;
        if (checked) {
            ClearEntries(row);
            row.implant = false;
            cleared = true;
        }
        break;
    case ToothControl::Implant:
        row.implant = checked;
        if (checked) {
            ClearEntries(row);
            row.dislocated = false;
            cleared = true;
        } else {
            row.implantReady = false;
        }
        break;
    case ToothControl::ImplantReady:
        row.implantReady = checked;
        if (checked)
            row.list(ToothControl::AbutmentType) = 0;
        break;
    default:
        return false;
    }
    entries.enabled = EnabledToothControls(row);
    return cleared;
}

// A stored row replaces everything, remarks included. Without one, the list ids and colours shown
// before stay and only the three flags are cleared, so the tooth opens in its plain state.
void LoadToothEntries(ToothEntries &entries, const std::optional<ToothRow> &stored)
{
    if (stored) {
        entries.row = *stored;
    } else {
        entries.row.dislocated = false;
        entries.row.implant = false;
        entries.row.implantReady = false;
    }
    entries.enabled = EnabledToothControls(entries.row);
}

// Returns 2 when no valid tooth is chosen, SaddleRelationRefusal for a dislocated tooth without a
// saddle relation, and 1 when a required list is still 0. For example, an implant tooth with a
// ceramic colour and a relation but gum colour 0 gives 1. An implant tooth needs no material or
// work type.
int ToothSaveRefusal(int selectedTooth, const ToothRow &row)
{
    using enum ToothControl;
    if (!IsToothNumber(selectedTooth))
        return 2;
    const auto allChosen = [&row](Controls controls) {
        for (ToothControl control : controls) {
            if (row.list(control) == 0)
                return false;
        }
        return true;
    };
    if (row.dislocated)
        return allChosen({SaddleRelation}) ? 0 : SaddleRelationRefusal;
    if (row.implant)
        return allChosen({CeramicColor, CorresRelation, GumColor}) ? 0 : 1;
    return allChosen({CeramicColor, PrepareColor, CorresRelation, ContactPoint, Material, GumColor, CeramicShoulder,
                      WorkType})
        ? 0
        : 1;
}

// Gives eleven list columns, then one column per zone, then the three flags as 0 or 1. Order_id,
// Tooth_id and Remarks are not among them.
QList<std::pair<QString, int>> ToothRowNumbers(const ToothRow &row)
{
    QList<std::pair<QString, int>> values;
    for (ToothControl control :
         {ToothControl::CeramicColor, ToothControl::PrepareColor, ToothControl::ContactPoint,
          ToothControl::CorresRelation, ToothControl::SaddleRelation, ToothControl::WorkType,
          ToothControl::AbutmentType, ToothControl::Material, ToothControl::GumColor, ToothControl::CeramicShoulder,
          ToothControl::ImplantSys})
        values.append({Column(control), row.list(control)});
    for (int zone = 1; zone <= ZoneCount; ++zone)
        values.append({ColorColumn(zone), row.colors[std::size_t(zone - 1)]});
    values.append({QStringLiteral("Is_ImplantReady"), int(row.implantReady)});
    values.append({QStringLiteral("Is_Implant"), int(row.implant)});
    values.append({QStringLiteral("Is_DisLocated"), int(row.dislocated)});
    return values;
}

// For order 7 and tooth 21: "(Order_id = 7) And (Tooth_id = 21)".
QString ToothRowCriteria(int orderId, int tooth)
{
    return QStringLiteral("(Order_id = %1) And (Tooth_id = %2)").arg(orderId).arg(tooth);
}

// The column names match those ToothRowFromDataSet reads, so the two must change together.
QString ToothRowSql(int orderId, int tooth)
{
    QStringList columns{QStringLiteral("Order_id"), QStringLiteral("Tooth_id")};
    for (const char *column : ListColumns)
        columns.append(QLatin1String(column));
    for (int zone = 1; zone <= ZoneCount; ++zone)
        columns.append(ColorColumn(zone));
    columns << QStringLiteral("Is_DisLocated") << QStringLiteral("Is_ImplantReady") << QStringLiteral("Is_Implant")
            << QStringLiteral("Remarks");
    return QStringLiteral("Select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" From Work_Order Where ")
        + ToothRowCriteria(orderId, tooth);
}

// No row for an inactive or empty dataset; otherwise only the current record is read.
std::optional<ToothRow> ToothRowFromDataSet(const DataSet &dataset)
{
    if (!dataset.isActive() || dataset.isEmpty())
        return std::nullopt;
    ToothRow row;
    for (int i = 0; i < ToothListCount; ++i)
        row.lists[std::size_t(i)] = dataset.fieldByName(QLatin1String(ListColumns[std::size_t(i)])).asInteger();
    for (int zone = 1; zone <= ZoneCount; ++zone)
        row.colors[std::size_t(zone - 1)] = dataset.fieldByName(ColorColumn(zone)).asInteger();
    row.dislocated = dataset.fieldByName(QStringLiteral("Is_DisLocated")).asBoolean();
    row.implant = dataset.fieldByName(QStringLiteral("Is_Implant")).asBoolean();
    row.implantReady = dataset.fieldByName(QStringLiteral("Is_ImplantReady")).asBoolean();
    row.remarks = dataset.fieldByName(QStringLiteral("Remarks")).asString();
    return row;
}

ToothChartServer::~ToothChartServer() = default;

// Counting the neighbour's rows first means the server is asked for colours only for neighbours
// written in this order. Any other neighbour is answered with nullopt.
std::optional<ZoneColors> NeighbourColorsShown(ScreenLookups &lookups, ToothChartServer &server, int orderId,
                                               int tooth)
{
    return NeighbourShadeMap(server.positions(tooth), [&](int neighbour) -> std::optional<ZoneColors> {
        if (lookups.DCount(QStringLiteral("Work_Order"), ToothRowCriteria(orderId, neighbour)) <= 0)
            return std::nullopt;
        return server.colors(orderId, neighbour);
    });
}

// An id of 0 or below gives an empty caption without a lookup.
QString ZoneCaption(ScreenLookups &lookups, int colorId, bool arabic)
{
    if (colorId <= 0)
        return {};
    return lookups
        .DLookup(QStringLiteral("InternalColors"), arabic ? QStringLiteral("name_a") : QStringLiteral("name_e"),
                 QStringLiteral("color_id=") + QString::number(colorId))
        .toString();
}

// The designs stand in ToothControl order, because ToothListDesignOf picks a design by the
// control's value. The work-type query is not narrowed by material; WorkTypesSql gives the
// narrowed form.
const QList<ToothListDesign> &ToothListDesigns()
{
    static const QList<ToothListDesign> designs = {
        {"xCeramicColorID", "لون الخزف", "Shade",
         "Select CeramicColor_id, Ceramic_Code  From CeramicColors Order By CeramicColor_id;", "CeramicColor_id",
         "Ceramic_Code", "Ceramic_Code"},
        {"xPrepareColorID", "اللون المحضر", "Die shade",
         "Select PrepColor_id,Prep_Code   From PrepareColors Order By PrepColor_id;", "PrepColor_id", "Prep_Code",
         "Prep_Code"},
        {"xCorresrelationID", "العلاقة مع المقابل", "Contact key point",
         "Select CorresRelation_id, Relation, Relation_e    From CorrespondRelations Order By CorresRelation_id;",
         "CorresRelation_id", "Relation_e", "Relation"},
        {"xContactPointID", "نقاط التماس", "Contact point",
         "Select ContactPoint_id,Name_a,Name_e,Image_Path  From ContactPoints Order By ContactPoint_id; ",
         "ContactPoint_id", "Name_e", "Name_a"},
        {"xSaddleRelation_id", "دميه فوق السرج", "Contact with saddle",
         "Select SaddleRelation_id,Name_a, Name_e  From SaddleRelations Order By SaddleRelation_id;",
         "SaddleRelation_id", "Name_e", "Name_a"},
        {"xMaterial_id", "مادة العمل", "Material",
         "Select Material_id,Name_a, Name_e  From Materials Order By Material_id;", "Material_id", "Name_e", "Name_a"},
        {"xWork_Type", "نوع العمل", "Job Type",
         "Select WT.WorkType_id as WorkType_id , Name_a, Name_e, Material_id  From  Workprices WP inner join WorkTypes "
         "WT   ON(WP.WorkType_id=WT.WorkType_id) ",
         "WorkType_id", "Name_e", "Name_a"},
        {"xAbutmentType_id", "مستلزمات للزراعة", "Abutment Type",
         "Select AbutmentType_id , Name_a, Name_e   From  AbutmentTypes ", "AbutmentType_id", "Name_e", "Name_a"},
        {"xGumColor", "لون اللثه", "Gum Color",
         "Select GumColor_id, Gum_Code   From GumColors Order By GumColor_id;", "GumColor_id", "Gum_Code", "Gum_Code"},
        {"xCeramicSh", "كتف خزفي", "Ceramic sh.",
         "Select CerShoulder_id,CerShoulder_Code    From CeramicShoulder Order By CerShoulder_id;", "CerShoulder_id",
         "CerShoulder_Code", "CerShoulder_Code"},
        {"xImplantName", "نظام الزراعة", "Company name",
         "Select ImplantSys_id, name_a,name_e  From ImplantsSys Order By ImplantSys_id; ", "ImplantSys_id", "name_e",
         "name_a"},
    };
    return designs;
}

const ToothListDesign &ToothListDesignOf(ToothControl control)
{
    return ToothListDesigns().at(qsizetype(control));
}

const ToothListDesign &DentalStatusListDesign()
{
    static const ToothListDesign design{
        "xDescriptionID",
        "صفة الأسنان",
        "Teeth alignment",
        "Select Dental_Statusid,Name_a, Name_e   From Dental_Status Order By Dental_Statusid;",
        "Dental_Statusid",
        "Name_e",
        "Name_a"};
    return design;
}

// Reads only the tooth number and the dislocated flag, the fields WrittenTeethOf uses.
QString WrittenTeethSql(int orderId)
{
    return QStringLiteral("Select Order_id , Tooth_id, Is_DisLocated From Work_Order Where (Order_id = %1) ")
        .arg(orderId);
}

// Walks from the first record to the end, leaving the dataset at eof. A null Is_DisLocated counts
// as not dislocated.
QList<WrittenTooth> WrittenTeethOf(DataSet &teeth)
{
    QList<WrittenTooth> written;
    for (teeth.first(); !teeth.eof(); teeth.next()) {
        const Field &dislocated = teeth.fieldByName(QStringLiteral("Is_DisLocated"));
        written.append({teeth.fieldByName(QStringLiteral("Tooth_id")).asInteger(),
                        !dislocated.isNull() && dislocated.asBoolean()});
    }
    return written;
}

// The same select as the work-type list design, narrowed to the priced work types of one material.
QString WorkTypesSql(int materialId)
{
    return QStringLiteral("Select WT.WorkType_id as WorkType_id , Name_a, Name_e, Material_id From  Workprices WP inner "
                          "join WorkTypes WT ON(WP.WorkType_id=WT.WorkType_id) Where Material_id = ")
        + QString::number(materialId);
}

ChartPicture ToothPicture(int tooth)
{
    return Picture("Photos/Teeth", "Teeth", "Tooth_id", tooth);
}

ChartPicture ContactPointPicture(int contactPointId)
{
    return Picture("Photos/ContactPoints", "ContactPoints", "ContactPoint_id", contactPointId);
}

ChartPicture SaddleRelationPicture(int saddleRelationId)
{
    return Picture("Photos/SaddleRelations", "SaddleRelations", "SaddleRelation_id", saddleRelationId);
}

ChartPicture DentalStatusPicture(int dentalStatusId)
{
    return Picture("Photos/TeethDescription", "Dental_Status", "Dental_Statusid", dentalStatusId);
}

QString DentalStatusName(ScreenLookups &lookups, int dentalStatusId, bool arabic)
{
    return ShownLookup(lookups, QStringLiteral("Dental_Status"), arabic ? QStringLiteral("Name_a") : QStringLiteral("Name_e"),
                       QStringLiteral("Dental_StatusId = ") + QString::number(dentalStatusId));
}

// The row's Image_Path is looked up and placed under the picture's own folder below
// picturesFolder.
QString ChartPictureFile(ScreenLookups &lookups, const QString &picturesFolder, const ChartPicture &picture)
{
    const QString imagePath = lookups.DLookup(picture.table, QStringLiteral("Image_Path"), picture.criteria).toString();
    return PictureFilePath(PictureFolder(picturesFolder, picture.folder), imagePath);
}

// Teeth 11 and 12 give "11, 12", or the numbers joined with the Arabic comma when arabic is set.
QString ToothNumbersText(const QList<int> &teeth, bool arabic)
{
    QStringList numbers;
    for (const int tooth : teeth)
        numbers.append(QString::number(tooth));
    return numbers.join(arabic ? QStringLiteral("، ") : QStringLiteral(", "));
}
