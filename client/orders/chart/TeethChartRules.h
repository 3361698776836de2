#pragma once

#include "client/orders/chart/TeethChartModel.h"

#include <QList>
#include <QString>

#include <array>
#include <bitset>
#include <optional>

class DataSet;
class ScreenLookups;

// The rules of the teeth chart's entries, without widgets: which entries a tooth may have, the
// check before a tooth is saved, the statements that write its row, and the SQL texts of its
// lists and pictures.

// The chart's drop lists and check boxes.
enum class ToothControl {
    CeramicColor,    // xCeramicColorID
    PrepareColor,    // xPrepareColorID
    CorresRelation,  // xCorresrelationID
    ContactPoint,    // xContactPointID
    SaddleRelation,  // xSaddleRelation_id
    Material,        // xMaterial_id
    WorkType,        // xWork_Type
    AbutmentType,    // xAbutmentType_id
    GumColor,        // xGumColor
    CeramicShoulder, // xCeramicSh
    ImplantSys,      // xImplantName
    Dislocated,      // cbDislocated
    Implant,         // cbImplant
    ImplantReady,    // cbImplantReady
};
constexpr int ToothListCount = 11; // the drop lists come first
constexpr int ToothControlCount = 14;

// The values of one tooth as a Work_Order row holds them: the id chosen in each list (0: none),
// the three marks, the internal colour of each zone (0: none) and the technician's remark.
struct ToothRow
{
    std::array<int, ToothListCount> lists{};
    bool dislocated = false;
    bool implant = false;
    bool implantReady = false;
    ZoneColors colors{};
    QString remarks;

    int &list(ToothControl control) { return lists[std::size_t(control)]; }
    int list(ToothControl control) const { return lists[std::size_t(control)]; }
    friend bool operator==(const ToothRow &, const ToothRow &) = default;
};

// The working copy of the chosen tooth: the values a save writes and which controls are
// enabled. The boxes show the marks of the row (a box checked is its mark "1").
struct ToothEntries
{
    ToothRow row;
    std::bitset<ToothControlCount> enabled;

    bool isEnabled(ToothControl control) const { return enabled.test(std::size_t(control)); }
};

// The controls enabled for a tooth with these marks: a dislocated (missing) tooth is described
// by its saddle relation, shade, opposing relation, gum colour, material and work type; an
// implant by its shade, gum colour, opposing relation, contact point, implant system, abutment
// type (unless the abutment comes ready with the order), material and work type; any other
// tooth by every list but the saddle relation, implant system and abutment type.
std::bitset<ToothControlCount> EnabledToothControls(const ToothRow &row);

// The entries when the chart opens: nothing chosen, no marks, a normal tooth's controls.
ToothEntries InitialToothEntries();

// A click of the user on a check box that leaves it checked or not. Checking Dislocated or
// Implant clears every list choice, the implant-ready mark and the zone colours, and unchecks
// the other of the two; checking Implant ready clears the abutment type; unchecking Implant
// also unchecks Implant ready. Answers true when the entries were cleared, so the zone
// captions are to be emptied as well.
bool ClickToothBox(ToothEntries &entries, ToothControl box, bool checked);

// Takes the row of a written tooth as the working copy. A tooth without a row (nothing) keeps
// the lists, colours and remark of the previous tooth and starts without marks.
void LoadToothEntries(ToothEntries &entries, const std::optional<ToothRow> &stored);

// The check before a save: 0 to go on, else the message number (2 no tooth chosen, 4 a
// dislocated tooth without saddle relation, 1 an entry missing).
int ToothSaveRefusal(int selectedTooth, const ToothRow &row);

// Tooth numbers as a message names them: "11, 21", with the Arabic comma in Arabic.
QString ToothNumbersText(const QList<int> &teeth, bool arabic);
constexpr int SaddleRelationRefusal = 4;

// The numbers of a tooth's row by Work_Order column: the lists, the zone colours and the marks
// (1 or 0); the remark is the row's text.
QList<std::pair<QString, int>> ToothRowNumbers(const ToothRow &row);
// The criteria of the tooth's row in Work_Order.
QString ToothRowCriteria(int orderId, int tooth);

// The query of a tooth's row, and the row it read (nothing when the dataset has no row).
QString ToothRowSql(int orderId, int tooth);
std::optional<ToothRow> ToothRowFromDataSet(const DataSet &dataset);

// The order's written teeth with their dislocated mark, and what that query read.
QString WrittenTeethSql(int orderId);
struct WrittenTooth
{
    int tooth = 0;
    bool dislocated = false;
    friend bool operator==(const WrittenTooth &, const WrittenTooth &) = default;
};
QList<WrittenTooth> WrittenTeethOf(DataSet &teeth);

// The shade map that the tooth's written neighbours show on it (see NeighbourShadeMap), a
// neighbour counting as written when its row exists. The positions and colours come from the
// server.
class ToothChartServer
{
public:
    virtual ~ToothChartServer();
    virtual ToothNeighbours positions(int tooth) = 0;
    virtual ZoneColors colors(int orderId, int tooth) = 0;
};
std::optional<ZoneColors> NeighbourColorsShown(ScreenLookups &lookups, ToothChartServer &server, int orderId,
                                               int tooth);

// The caption of a zone: the internal colour's name in the language; empty for no colour.
QString ZoneCaption(ScreenLookups &lookups, int colorId, bool arabic);

// A drop list of the chart: its control's name, captions, SQL and the fields it shows.
struct ToothListDesign
{
    QString name;
    QString captionA;
    QString captionE;
    QString sql;
    QString idField;
    QString nameEField;
    QString nameAField;
};
// The eleven lists, in the order of ToothControl.
const QList<ToothListDesign> &ToothListDesigns();
const ToothListDesign &ToothListDesignOf(ToothControl control);
// The teeth alignment of the order (xDescriptionID), shown beside the chart.
const ToothListDesign &DentalStatusListDesign();
// The work types priced for the material.
QString WorkTypesSql(int materialId);

// A picture of the chart: the reference row whose Image_Path names the file in its folder
// below the pictures folder.
struct ChartPicture
{
    QString folder; // below the pictures folder
    QString table;
    QString criteria;
};
ChartPicture ToothPicture(int tooth);
ChartPicture ContactPointPicture(int contactPointId);
ChartPicture SaddleRelationPicture(int saddleRelationId);
ChartPicture DentalStatusPicture(int dentalStatusId);
// The teeth alignment's name in the language; nothing for 0 or a missing row.
QString DentalStatusName(ScreenLookups &lookups, int dentalStatusId, bool arabic);
// The file of the picture: its stored name checked to stay inside its folder below the
// pictures folder (the ini's Photos/DataPath, else the program's folder); empty when the name
// is no plain file name there. A missing row names a file that does not exist.
QString ChartPictureFile(ScreenLookups &lookups, const QString &picturesFolder, const ChartPicture &picture);
