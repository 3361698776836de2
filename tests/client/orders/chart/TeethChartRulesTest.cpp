/*
 * Tests the teeth chart's rules without a server: which tooth controls are enabled for a normal,
 * dislocated or implant tooth, how clicks on the three check boxes change the row, how loading a
 * stored or absent tooth carries entries over, the refusal codes before a save, the column and
 * value pairs a row writes, where picture files resolve, and which lookups the neighbour colours
 * and zone captions make. Helpers build control bitsets and fully filled rows, so each case
 * compares whole rows and whole enabled sets. FakeScreenLookups answers only the queries a case
 * arranges and records every query asked.
 */
#include "client/orders/chart/TeethChartRules.h"
#include "tests/client/core/FakeScreenLookups.h"

#include <QDir>
#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using enum ToothControl;

// Builds the expected enabled set by setting the bit at each listed control's enum value; a
// control listed twice sets the same bit once.
std::bitset<ToothControlCount> Set(std::initializer_list<ToothControl> controls)
{
    std::bitset<ToothControlCount> set;
    for (ToothControl control : controls)
        set.set(std::size_t(control));
    return set;
}

// The set a tooth without marks enables; saddle relation, implant system, abutment type and
// implant ready are left out, as the first test checks one by one.
const auto NormalControls = Set({CeramicColor, PrepareColor, CorresRelation, ContactPoint, Material, WorkType, GumColor,
                                 CeramicShoulder, Dislocated, Implant});
// A dislocated tooth swaps prepare colour, contact point, ceramic shoulder and the implant box for
// the saddle relation.
const auto DislocatedControls = Set({SaddleRelation, CeramicColor, CorresRelation, GumColor, Material, WorkType,
                                     Dislocated});
// An implant adds its system, abutment type and ready box, and drops prepare colour, ceramic
// shoulder and the dislocated box.
const auto ImplantControls = Set({CeramicColor, GumColor, CorresRelation, ContactPoint, ImplantSys, AbutmentType,
                                  Material, WorkType, Implant, ImplantReady});

// A tooth with every list chosen, zone colours and a remark.
ToothRow FullRow(bool dislocated = false, bool implant = false, bool implantReady = false)
{
    ToothRow row;
    // List i holds i + 1, so every list is chosen with a distinct id: ceramic colour holds 1,
    // prepare colour 2 and implant system 11, as the row numbers test reads them back.
    for (int i = 0; i < ToothListCount; ++i)
        row.lists[std::size_t(i)] = i + 1;
    row.colors = {11, 12, 13, 14, 15, 16, 17, 18, 19};
    row.remarks = QStringLiteral("remark");
    row.dislocated = dislocated;
    row.implant = implant;
    row.implantReady = implantReady;
    return row;
}

ToothEntries EntriesOf(const ToothRow &row)
{
    // Pairs the row with the set the rules enable for it, which is the state the panel holds after
    // showing that row.
    return {row, EnabledToothControls(row)};
}

TEST(TeethChartRules, ChartOpensWithANormalToothsControls)
{
    // The entries at chart opening are an empty row with the normal tooth's controls enabled.
    const ToothEntries entries = InitialToothEntries();
    EXPECT_EQ(entries.enabled, NormalControls);
    for (ToothControl off : {SaddleRelation, ImplantSys, AbutmentType, ImplantReady})
        EXPECT_FALSE(entries.isEnabled(off)) << int(off);
    EXPECT_EQ(entries.row, ToothRow{});
}

// The user's clicks on the three boxes: the marks that follow, the controls left enabled,
// and what is cleared.
TEST(TeethChartRules, CheckBoxRules)
{
    // The expected row after a clearing click: every list and colour is zero and only the remark
    // survives.
    ToothRow cleared;
    cleared.remarks = QStringLiteral("remark");
    // Takes the row or set by value, applies the change to the copy and returns it, so a case can
    // name "this row but with one change" inline.
    const auto with = [](auto row, auto change) {
        change(row);
        return row;
    };
    const struct
    {
        const char *what;
        ToothRow before;
        ToothControl box;
        bool checked;
        ToothRow after;
        std::bitset<ToothControlCount> enabled;
        // The value ClickToothBox returns; it is true exactly in the cases whose click emptied the
        // entries.
        bool clearsCaptions;
    } cases[] = {
        {"dislocated checked clears the entries", FullRow(), Dislocated, true,
         with(cleared, [](ToothRow &r) { r.dislocated = true; }), DislocatedControls, true},
        {"dislocated unchecked keeps the entries", FullRow(true), Dislocated, false, FullRow(), NormalControls, false},
        {"implant checked clears the entries and the ready mark", FullRow(false, false, true), Implant, true,
         with(cleared, [](ToothRow &r) { r.implant = true; }), ImplantControls, true},
        {"implant unchecked drops the ready mark", FullRow(false, true, true), Implant, false, FullRow(),
         NormalControls, false},
        {"implant ready checked clears the abutment", FullRow(false, true), ImplantReady, true,
         with(FullRow(false, true, true), [](ToothRow &r) { r.list(AbutmentType) = 0; }),
         with(ImplantControls, [](auto &set) { set.reset(std::size_t(AbutmentType)); }), false},
        {"implant ready unchecked offers the abutment again", FullRow(false, true, true), ImplantReady, false,
         FullRow(false, true), ImplantControls, false},
    };
    // Each case starts from the entries a loaded before row would have, not from the previous
    // case's result.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ToothEntries entries = EntriesOf(c.before);
        // ClickToothBox changes the entries in place; the row and the enabled set are both checked
        // after its return.
        EXPECT_EQ(ClickToothBox(entries, c.box, c.checked), c.clearsCaptions);
        EXPECT_EQ(entries.row, c.after);
        EXPECT_EQ(entries.enabled, c.enabled);
    }
}

// A written tooth brings its own values and marks, so a save writes what it loaded; an
// unwritten one starts from the previous tooth's entries without marks.
TEST(TeethChartRules, LoadingATooth)
{
    // Starts from an implant with ready abutment, so the load below must also reset the enabled
    // set, not only the row.
    ToothEntries entries = EntriesOf(FullRow(false, true, true));

    // A stored implant without the ready mark, with its own colours and remark, all of which must
    // replace the previous entries.
    ToothRow stored = FullRow(false, true);
    stored.colors = {1, 0, 0, 0, 2, 0, 0, 0, 3};
    stored.remarks = QStringLiteral("stored");
    LoadToothEntries(entries, stored);
    EXPECT_EQ(entries.row, stored);
    EXPECT_EQ(entries.enabled, ImplantControls) << "an implant without ready abutment offers its abutment";

    // No stored row: the previous entries stay, but the implant mark is dropped and the controls
    // go back to a normal tooth's.
    LoadToothEntries(entries, std::nullopt);
    ToothRow unmarked = stored;
    unmarked.implant = false;
    EXPECT_EQ(entries.row, unmarked);
    EXPECT_EQ(entries.enabled, NormalControls);

    // A stored dislocated tooth brings the dislocated set whatever was enabled before.
    LoadToothEntries(entries, FullRow(true));
    EXPECT_EQ(entries.enabled, DislocatedControls);
}

TEST(TeethChartRules, CheckBeforeSave)
{
    // Zeroes one list of a copy of the row, which stands for that list left unchosen.
    const auto without = [](ToothRow row, ToothControl control) {
        row.list(control) = 0;
        return row;
    };
    const struct
    {
        const char *what;
        int tooth;
        ToothRow row;
        // Codes seen here: 0 passes, 2 for a tooth number that is not a tooth (both 0 and 19), 1
        // for a missing list a normal or implant tooth needs, 4 for a dislocated tooth without
        // saddle relation.
        int refusal;
    } cases[] = {
        {"no tooth chosen", 0, FullRow(), 2},
        {"a number that is no tooth", 19, FullRow(), 2},
        {"a full normal tooth", 11, FullRow(), 0},
        {"a normal tooth without ceramic shoulder", 11, without(FullRow(), CeramicShoulder), 1},
        {"a normal tooth without work type", 11, without(FullRow(), WorkType), 1},
        {"a normal tooth needs no saddle, implant or abutment", 11,
         without(without(without(FullRow(), SaddleRelation), ImplantSys), AbutmentType), 0},
        {"a dislocated tooth without saddle relation", 36, without(FullRow(true), SaddleRelation), 4},
        {"a dislocated tooth needs its saddle relation only", 36, [] {
             // Every list but the saddle relation is zero, yet a dislocated tooth passes with that
             // one value.
             ToothRow row;
             row.dislocated = true;
             row.list(SaddleRelation) = 2;
             return row;
         }(),
         0},
        {"an implant without gum colour", 46, without(FullRow(false, true), GumColor), 1},
        {"an implant without prepare colour passes", 46, without(FullRow(false, true), PrepareColor), 0},
    };
    // Tooth 11 and 46 use the same FullRow values, so only the marks and the zeroed list decide
    // the outcome.
    for (const auto &c : cases)
        EXPECT_EQ(ToothSaveRefusal(c.tooth, c.row), c.refusal) << c.what;
}

TEST(TeethChartRules, RowNumbersNameEveryValueByItsColumn)
{
    // Dislocated and ready are set but implant is not, so the marks write 1, 0, 1, independent of
    // each other.
    ToothRow row = FullRow(true, false, true);
    // Zero colours are still named and written, so a save clears zones rather than skipping them.
    row.colors = {0, 21, 0, 0, 22, 0, 0, 0, 9};
    const QList<std::pair<QString, int>> expected{
        {"CeramicColor_id", 1}, {"PrepareColor_id", 2}, {"ContactPoint_id", 4}, {"CorresRelation_id", 3},
        {"SaddleRelation_id", 5}, {"Work_Type", 7}, {"AbutmentType_id", 8}, {"Material_id", 6},
        {"GumColor_id", 9}, {"CerShoulder_id", 10}, {"ImplantSys_id", 11}, {"Color_1", 0}, {"Color_2", 21},
        {"Color_3", 0}, {"Color_4", 0}, {"Color_5", 22}, {"Color_6", 0}, {"Color_7", 0}, {"Color_8", 0},
        {"Color_9", 9}, {"Is_ImplantReady", 1}, {"Is_Implant", 0}, {"Is_DisLocated", 1}};
    // The pairs run through the lists in their list order, then Color_1 to Color_9, then the
    // ready, implant and dislocated marks; the list comparison also checks that order.
    EXPECT_EQ(ToothRowNumbers(row), expected);
}

TEST(TeethChartRules, PictureFilesStayInTheirFolders)
{
    // The folder the picture subfolders are joined under.
    const QString pictures = QStringLiteral("/lab/client");
    const struct
    {
        ChartPicture picture;
        QString stored;
        QString file;
    } cases[] = {
        {ToothPicture(11), "11.jpg", "/lab/client/Photos/Teeth/11.jpg"},
        {ToothPicture(12), "12.jpg ", "/lab/client/Photos/Teeth/12.jpg"},
        {ContactPointPicture(2), "../../secret.jpg", ""},
        {SaddleRelationPicture(1), "/etc/passwd", ""},
        {DentalStatusPicture(9), "9.jpg", "/lab/client/Photos/TeethDescription/9.jpg"},
    };
    // A fresh fake per case, so a lookup only finds the stored name arranged for that case.
    for (const auto &c : cases) {
        FakeScreenLookups lookups;
        // The rule reads Image_Path from the picture's own table with its own criteria; any other
        // query gets no answer.
        lookups.answerLookup(c.picture.table, "Image_Path", c.picture.criteria, c.stored);
        // A plain name is joined under Photos/Teeth or Photos/TeethDescription with trailing
        // spaces dropped; a name climbing with .. or an absolute path gives an empty file name.
        EXPECT_EQ(ChartPictureFile(lookups, pictures, c.picture), c.file) << c.stored.toStdString();
    }
    EXPECT_EQ(ToothPicture(11).criteria, "Tooth_id=11");
    EXPECT_EQ(DentalStatusPicture(3).criteria, "Dental_Statusid=3");
}

// A neighbour counts when its row exists; only then are its colours asked.
TEST(TeethChartRules, NeighbourColoursComeFromWrittenNeighbours)
{
    // A server whose positions come from the local table and whose colours answer the asked
    // tooth's number in zone 1, recording each tooth it is asked for.
    struct Server : ToothChartServer
    {
        QList<int> coloursAsked;
        ToothNeighbours positions(int tooth) override { return NeighboursOf(tooth); }
        ZoneColors colors(int, int tooth) override
        {
            coloursAsked.append(tooth);
            return {tooth, 0, 0, 0, 0, 0, 0, 0, 0};
        }
    } server;
    FakeScreenLookups lookups;
    // In order 7 only tooth 17 has a row; the count for 48 is zero.
    lookups.answerCount("Work_Order", "(Order_id = 7) And (Tooth_id = 17)", 1);
    lookups.answerCount("Work_Order", "(Order_id = 7) And (Tooth_id = 48)", 0);
    // For tooth 18, neighbour 17's zone 1 value arrives in zone 3: the neighbour's colours are
    // mirrored into this tooth's zones.
    EXPECT_EQ(NeighbourColorsShown(lookups, server, 7, 18), (ZoneColors{0, 0, 17, 0, 0, 0, 0, 0, 0}));
    // Tooth 48 counted no row, so its colours were never asked.
    EXPECT_EQ(server.coloursAsked, QList<int>{17});
}

TEST(TeethChartRules, ZoneCaptionsAskOnlyForColours)
{
    FakeScreenLookups lookups;
    // The caption comes from name_a when the flag is true and name_e otherwise, keyed by color_id.
    lookups.answerLookup("InternalColors", "name_a", "color_id=4", QStringLiteral("عاجي"));
    lookups.answerLookup("InternalColors", "name_e", "color_id=4", QStringLiteral("Ivory"));
    EXPECT_EQ(ZoneCaption(lookups, 4, true), QStringLiteral("عاجي"));
    EXPECT_EQ(ZoneCaption(lookups, 4, false), QStringLiteral("Ivory"));
    // Ids 0 and -1 give an empty caption without any lookup, which is why only the two named
    // lookups were asked.
    EXPECT_EQ(ZoneCaption(lookups, 0, false), QString());
    EXPECT_EQ(ZoneCaption(lookups, -1, true), QString());
    EXPECT_EQ(lookups.asked().size(), 2);
}

} // namespace
