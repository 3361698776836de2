/*
 * Builds the designs of the four picture lists: teeth, teeth descriptions, contact points and
 * saddle relations. Each function fills a ListDesign with the table, key, query, message numbers
 * and texts, the tables whose rows block a deletion, and the grid columns. It then wraps that
 * design in a PictureListDesign with the picture folder and the key edit's captions. The three
 * lists with names share NamedPictureList for their refusal numbers and the in-use text. The teeth
 * list sets its own numbers, since it has no names and the user types its key.
 */
#include "client/masterdata/lists/PictureListDesigns.h"

#include "client/masterdata/lists/ListDesigns.h"
#include "foundation/vocabulary/ScreenKeys.h"

namespace {

// A row that a work order or an order names is never deleted (usedBy of each list): its orders
// would lose their tooth, status or relation and print blanks. Three of the lists have their own
// message 2: the refusal of a row in use is number 5 in all four.
const ListMessage InUse = InUseMessage(5);

// A list with an Arabic and an English name: refusals 2 (both blank), 3 and 4 (duplicates), no
// question before a deletion; the panel's key is read-only.
PictureListDesign NamedPictureList(ListDesign list, const char *folder)
{
    // The caller must have put texts 2, 3 and 4 into messageTexts before this call. This function
    // adds only the in-use text 5 to them, so its numbers refer to texts that are already there.
    list.messages = {.blank = 2, .duplicateA = 3, .duplicateE = 4, .inUse = InUse.number, .confirmDelete = 0};
    list.messageTexts.append(InUse);
    PictureListDesign design;
    design.list = std::move(list);
    // The folder is a relative path with forward slashes, later joined to the program's folder.
    design.pictureFolder = QString::fromLatin1(folder);
    // The default object name of the picture view. The contact points list replaces it, while the
    // other two named lists keep it.
    design.imageName = QStringLiteral("ImgtoothPhoto");
    return design;
}

} // namespace

PictureListDesign TeethListDesign()
{
    ListDesign list;
    // One chained assignment gives the screen key and the provider name the same value,
    // Teeth_List.
    list.screenKey = list.providerName = ScreenKeys::Teeth_List;
    list.formName = QStringLiteral("TeethList");
    list.captionA = QStringLiteral("الأسنان");
    list.captionE = QStringLiteral("Teeth List");
    list.table = QStringLiteral("Teeth");
    list.keyField = QStringLiteral("Tooth_id");
    // The teeth table carries no names, so both name fields stay empty. hasNames set to false
    // below keeps the name edits and name fields out of the form.
    list.nameA = list.nameE = QString();
    // Ordered by key, so the grid lists the teeth by their numbers.
    list.sql = QStringLiteral("Select * From Teeth Order By Tooth_id;");
    list.postCheck = PostCheck::None;
    // The user types the tooth's number.
    list.refetchKey = false;
    // With no names there is nothing to be blank or duplicated, so those refusals are 0. A
    // deletion first asks text 3, and text 5 refuses a tooth that a work order names.
    list.messages = {.blank = 0, .duplicateA = 0, .duplicateE = 0, .inUse = InUse.number, .confirmDelete = 3};
    // Text 1 is the question asked before a picture is deleted, the number DeletePictureMessage
    // gives every picture list.
    list.messageTexts = {{1, QStringLiteral("Tooth photo will be deleted."), QStringLiteral("سيتم إلغاء صورة السن.")},
                         {3, QStringLiteral("Tooth will be deleted."), QStringLiteral("سيتم الغاء السن.")},
                         InUse};
    // Work_Order rows that name a Tooth_id block the deletion of that tooth.
    list.usedBy = {{QStringLiteral("Work_Order"), {QStringLiteral("Tooth_id")}}};
    // A single column, 120 wide, shows the tooth's number, since there are no names to show.
    list.columns = {{list.keyField, list.keyField, QStringLiteral("رقم السن"), QStringLiteral("Tooth #"), 120, true}};

    PictureListDesign design;
    design.list = std::move(list);
    design.pictureFolder = QString::fromLatin1(TeethPictureFolder);
    design.keyCaptionA = QStringLiteral("رقم السن");
    design.keyCaptionE = QStringLiteral("Tooth #");
    // The only list whose key edit stays editable once opened. The tooth's number is typed, and
    // refetchKey above is false to match.
    design.keyEditable = true;
    design.hasNames = false;
    design.imageName = QStringLiteral("ImgtoothPhoto");
    return design;
}

PictureListDesign TeethDescriptionListDesign()
{
    ListDesign list;
    list.screenKey = list.providerName = ScreenKeys::TeethDescription_List;
    list.formName = QStringLiteral("TeethDescriptionList");
    list.captionA = QStringLiteral("صفة الأسنان");
    list.captionE = QStringLiteral("Teeth Description List");
    list.table = QStringLiteral("Dental_Status");
    list.keyField = QStringLiteral("Dental_StatusId");
    list.nameA = QStringLiteral("name_a");
    list.nameE = QStringLiteral("name_e");
    list.sql = QStringLiteral("Select * From Dental_Status Order By Dental_StatusID;");
    // Texts 1 to 4 fill the numbers that NamedPictureList sets. Text 2 is the refusal of a row
    // whose two names are both blank.
    list.messageTexts = {{1, QStringLiteral("Tooth photo will be deleted."), QStringLiteral("سيتم إلغاء صورة السن.")},
                         {2, QStringLiteral("Please, enetr Arabic name or English."),
                          QStringLiteral("أدخل الاسم العربي او الأجنبي.")},
                         {3, QStringLiteral("Arabic name is duplicated."), QStringLiteral("الاسم العربي مكرر.")},
                         {4, QStringLiteral("English name is duplicated."), QStringLiteral("الاسم الأجنبي مكرر.")}};
    // Rows of Orders that name a Dental_StatusId block its deletion.
    list.usedBy = {{QStringLiteral("Orders"), {QStringLiteral("Dental_StatusId")}}};
    // A key column 50 wide, then one column 200 wide that takes both name fields under a single
    // caption.
    list.columns = {KeyListColumn(list.keyField, 50),
                    {list.nameA, list.nameE, QStringLiteral("صفة السن"), QStringLiteral("Tooth description"), 200}};

    // nameLength stays 0, so the form declares the names at its default length of 80.
    PictureListDesign design = NamedPictureList(std::move(list), TeethDescriptionPictureFolder);
    design.keyCaptionA = QStringLiteral("رقم الصفة");
    design.keyCaptionE = QStringLiteral("Description #");
    return design;
}

PictureListDesign ContactPointsListDesign()
{
    // Built on the contact points' screen key, with the ContactPoints table and the
    // ContactPoint_id key.
    ListDesign list = WholeTableListDesign(ScreenKeys::ContactPoints_List, QStringLiteral("ContactPointsList"),
                                           QStringLiteral("نقاط التماس"), QStringLiteral("Contact Points List"),
                                           QStringLiteral("ContactPoints"), QStringLiteral("ContactPoint_id"));
    list.trimmedNames = true;
    list.messageTexts =
        {{1, QStringLiteral("Contact point photo will be deleted."), QStringLiteral("سيتم إلغاء صورة نقطة التماس.")},
         {2, QStringLiteral("Please, enter contact point arabic or english name."),
          QStringLiteral("من فضلك أدخل الإسم العربي أو الأجنبي.")},
         {3, QStringLiteral("Contact point arabic name is duplicated."), QStringLiteral("الاسم العربي مكرر.")},
         {4, QStringLiteral("Contact point english name is duplicated."), QStringLiteral("الاسم الأجنبي مكرر.")}};
    // Work_Order rows that name a ContactPoint_id block its deletion.
    list.usedBy = {{QStringLiteral("Work_Order"), {QStringLiteral("ContactPoint_id")}}};
    list.columns = {KeyListColumn(list.keyField, 50),
                    {list.nameA, list.nameE, QStringLiteral("نقطة التماس"), QStringLiteral("Contact Point"), 200}};

    PictureListDesign design = NamedPictureList(std::move(list), ContactPointsPictureFolder);
    design.keyCaptionA = QStringLiteral("نقطة التماس");
    design.keyCaptionE = QStringLiteral("Contact point #");
    // The name fields are declared 20 characters long, so the name edits take at most 20
    // characters.
    design.nameLength = 20;
    // The only list that gives its picture view an object name of its own.
    design.imageName = QStringLiteral("ImgContactPointPhoto");
    return design;
}

// Its rights are those of the contact points list, under which it is registered; its rows
// travel through a provider of its own, so that both lists can be open at once.
PictureListDesign SaddleRelationsListDesign()
{
    ListDesign list = WholeTableListDesign(ScreenKeys::ContactPoints_List, QStringLiteral("SaddleRelationsList"),
                                           QStringLiteral("دميه فوق السرج"), QStringLiteral("Saddle Relations List"),
                                           QStringLiteral("SaddleRelations"), QStringLiteral("SaddleRelation_id"));
    list.providerName = QStringLiteral("SaddleRelations_List");
    list.trimmedNames = true;
    list.messageTexts = {{1, QStringLiteral("Saddle relation  photo will be deleted."),
                          QStringLiteral("سيتم إلغاء صورة العلاقة مع السرج.")},
                         {2, QStringLiteral("Please, enter Saddle relation arabic or english name."),
                          QStringLiteral("من فضلك أدخل الإسم العربي أو الأجنبي.")},
                         {3, QStringLiteral("Saddle relation arabic name is duplicated."),
                          QStringLiteral("الاسم العربي مكرر.")},
                         {4, QStringLiteral("Saddle relation english name is duplicated."),
                          QStringLiteral("الاسم الأجنبي مكرر.")}};
    // Work_Order rows that name a SaddleRelation_id block its deletion, as with the contact
    // points.
    list.usedBy = {{QStringLiteral("Work_Order"), {QStringLiteral("SaddleRelation_id")}}};
    list.columns = {KeyListColumn(list.keyField, 50),
                    {list.nameA, list.nameE, QStringLiteral("علاقة مع السرج"), QStringLiteral("Saddle Relation"), 200}};

    // Stored under Photos/SaddleRelations. The view keeps the default object name that
    // NamedPictureList sets.
    PictureListDesign design = NamedPictureList(std::move(list), SaddleRelationsPictureFolder);
    design.keyCaptionA = QStringLiteral("علاقة مع السرج");
    design.keyCaptionE = QStringLiteral("Relation #");
    // Names limited to 20 characters, as for the contact points.
    design.nameLength = 20;
    return design;
}
