/*
 * Checks the shared reference-list rules without a server: post refusals for blank, filled and
 * duplicate names, NextListKey, ListUsageCriteria, IsListKeyInUse and the deletion checks. The
 * cases run across every design that AllListDesigns returns. ListRow builds the one-row DataSet
 * the rules act on. OthersHolding and AnswerOthers prime FakeScreenLookups with the exact count
 * and lookup questions the rules must ask, in the text the rules build. MessageOf maps each
 * outcome to the design's own message number, so one case table serves every design of a PostCheck
 * kind.
 */
#include "client/masterdata/lists/ReferenceListDesigns.h"
#include "client/masterdata/lists/ReferenceListRules.h"
#include "foundation/utils/SqlText.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/client/core/FakeScreenLookups.h"
#include "tests/client/masterdata/lists/AllListDesigns.h"

#include <QSet>
#include <gtest/gtest.h>

#include <optional>

namespace {

// RowKey is the key every ListRow starts with. FreshKey is the key a refetching design must take
// at posting; it differs from RowKey, so a row that kept its old key is detected.
constexpr int RowKey = 7;
constexpr int FreshKey = 12;

// One row of a list in memory with the design's key and name columns: being added (not yet
// posted) or edited (stored, then put into edit).
class ListRow
{
public:
    // A null name leaves its field unset. The English column exists only when the design names
    // one. An added row stays appended, while an edited one is posted and then put into edit.
    ListRow(const ListDesign &design, bool adding, const char *nameA, const char *nameE = nullptr)
    {
        rows.createField<SmallIntField>(design.keyField);
        rows.createField<StringField>(design.nameA, 50);
        if (!design.nameE.isEmpty())
            rows.createField<StringField>(design.nameE, 50);
        rows.open();
        rows.append();
        rows.fieldByName(design.keyField).setAsInteger(RowKey);
        if (nameA)
            rows.fieldByName(design.nameA).setAsString(QString::fromUtf8(nameA));
        if (nameE && !design.nameE.isEmpty())
            rows.fieldByName(design.nameE).setAsString(QString::fromUtf8(nameE));
        if (!adding) {
            rows.post();
            rows.edit();
        }
    }

    QString text(const QString &field) const { return rows.fieldByName(field).asString(); }

    DataSet rows;
};

// The criteria that find another row of the table holding the name.
QString OthersHolding(const ListDesign &design, int key, const QString &field, const QString &name)
{
    // Example: key 2, field Name_a and name O'Neil with key field SaddleRelation_id give
    // "SaddleRelation_id <>2 And Name_a = 'O''Neil'", with the quote doubled by QuotedSqlText.
    return design.keyField + " <>" + QString::number(key) + " And " + field + " = " + QuotedSqlText(name);
}

// The server's answers to the duplicate test of one name: another row holds `stored` for the
// typed name, or none does (a count of 0 and no lookup to ask).
void AnswerOthers(FakeScreenLookups &lookups, const ListDesign &design, int key, const QString &field,
                  const QString &typed, const char *stored)
{
    const QString criteria = OthersHolding(design, key, field, typed);
    // When no other row holds the name, only the count is primed. The value lookup is primed only
    // when a stored name is given.
    lookups.answerCount(design.table, criteria, stored ? 1 : 0);
    if (stored)
        lookups.answerLookup(design.table, field, criteria, QString::fromUtf8(stored));
}

std::string Describe(const ListDesign &design, const char *a, const char *b)
{
    // Null names print as "null", so the trace tells a missing name from an empty one.
    return design.screenKey.toStdString() + " [" + (a ? a : "null") + "|" + (b ? b : "null") + "]";
}

QList<ListDesign> DesignsChecking(PostCheck check)
{
    QList<ListDesign> designs;
    for (const ListDesign &design : AllListDesigns())
        if (design.postCheck == check)
            designs.append(design);
    return designs;
}

enum class Outcome { Saved, Blank, DuplicateA, DuplicateE };

// Saved maps to 0, the message number that ListRefusal holds when nothing is refused.
int MessageOf(const ListDesign &design, Outcome outcome)
{
    switch (outcome) {
    case Outcome::Blank:
        return design.messages.blank;
    case Outcome::DuplicateA:
        return design.messages.duplicateA;
    case Outcome::DuplicateE:
        return design.messages.duplicateE;
    case Outcome::Saved:
        break;
    }
    return 0;
}

// Each design needs a formName of its own, texts in both languages for each message it can raise,
// a query that names its table, and a key column on show. Message 0 means none and needs no text.
TEST(ReferenceListRules, EveryListHasItsMessagesTheRowsItShowsAndATableToReadThemFrom)
{
    const QList<ListDesign> designs = AllListDesigns();
    ASSERT_FALSE(designs.isEmpty());
    QSet<QString> formNames;
    for (const ListDesign &design : designs) {
        SCOPED_TRACE(design.screenKey.toStdString());
        EXPECT_FALSE(formNames.contains(design.formName)) << "each form saves its own place";
        formNames.insert(design.formName);
        QSet<int> texts;
        for (const ListMessage &message : design.messageTexts) {
            EXPECT_FALSE(message.arabic.isEmpty() || message.english.isEmpty()) << message.number;
            texts.insert(message.number);
        }
        // confirmDelete is always checked. blank is added for any post check, the two duplicate
        // messages only for NamePair, and inUse only when some table uses the rows.
        QList<int> used = {design.messages.confirmDelete};
        if (design.postCheck != PostCheck::None)
            used << design.messages.blank;
        if (design.postCheck == PostCheck::NamePair)
            used << design.messages.duplicateA << design.messages.duplicateE;
        if (!design.usedBy.isEmpty())
            used << design.messages.inUse;
        for (int number : used)
            EXPECT_TRUE(number == 0 || texts.contains(number)) << "message " << number << " has no text";
        EXPECT_TRUE(design.sql.contains(design.table)) << design.sql.toStdString();
        bool showsKey = false;
        for (const ListColumn &column : design.columns)
            showsKey = showsKey || (column.key && column.fieldA == design.keyField);
        EXPECT_TRUE(showsKey);
    }
}

// Fixes some designs' queries, provider names and message numbers. Each list from
// ReferenceListDesigns must use its screen key as its provider name.
TEST(ReferenceListRules, TheSimpleListsKeepTheSystemsTablesAndTexts)
{
    const ListDesign units = UnitsListDesign();
    EXPECT_EQ(units.sql, "Select * From Units Order By Unit_id;");
    EXPECT_EQ(units.providerName, "Units_List");
    EXPECT_EQ(ImplantSysListDesign().sql, "Select * From ImplantsSys Order By ImplantSys_id;");
    EXPECT_EQ(CorrespondRelationListDesign().sql, "Select * From CorrespondRelations Order By CorresRelation_id;");
    const ListDesign materials = PrimaryMaterialsListDesign();
    EXPECT_EQ(materials.messages.blank, 4);
    EXPECT_EQ(materials.messages.confirmDelete, 7);
    for (const ListDesign &design : ReferenceListDesigns())
        EXPECT_EQ(design.providerName, design.screenKey) << design.screenKey.toStdString();
}

// Blank names, names filled from the other, and names that another row already holds, for every
// list that tests its names for duplicates.
TEST(ReferenceListRules, ANameListRefusesBlankAndDuplicateNamesAfterFillingTheBlankOne)
{
    // exact and trimmed are the expected outcomes for designs without and with trimmedNames.
    // savedA and savedE, when not null, are the names the row must hold after a post that is not
    // refused.
    const struct {
        const char *nameA;
        const char *nameE;
        const char *storedA; // what another row holding the typed Arabic name holds; null: none
        const char *storedE;
        Outcome exact;   // compared exactly
        Outcome trimmed; // compared without trailing blanks
        const char *savedA;
        const char *savedE;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, Outcome::Blank, Outcome::Blank, nullptr, nullptr},
        {"   ", "\t ", nullptr, nullptr, Outcome::Blank, Outcome::Blank, nullptr, nullptr},
        {"", "Crown", nullptr, nullptr, Outcome::Saved, Outcome::Saved, "Crown", "Crown"},
        {"تاج", nullptr, nullptr, nullptr, Outcome::Saved, Outcome::Saved, "تاج", "تاج"},
        {"تاج", "  ", nullptr, nullptr, Outcome::Saved, Outcome::Saved, "تاج", "تاج"},
        {"تاج", "Crown", "تاج", nullptr, Outcome::DuplicateA, Outcome::DuplicateA, nullptr, nullptr},
        {"تاج", "Crown", nullptr, "Crown", Outcome::DuplicateE, Outcome::DuplicateE, nullptr, nullptr},
        // The database's comparison ignores case and trailing blanks; the rule's does not.
        {"تاج", "Crown", nullptr, "crown", Outcome::Saved, Outcome::Saved, "تاج", "Crown"},
        {"تاج", "Crown", nullptr, "Crown  ", Outcome::Saved, Outcome::DuplicateE, "تاج", "Crown"},
        // The filled name is tested too.
        {"", "Crown", "Crown", nullptr, Outcome::DuplicateA, Outcome::DuplicateA, nullptr, nullptr},
        // No other row: the lookup's "0" for no row is never compared.
        {"0", "0", nullptr, nullptr, Outcome::Saved, Outcome::Saved, "0", "0"},
        {"O'Neil", "O'Neil", nullptr, nullptr, Outcome::Saved, Outcome::Saved, "O'Neil", "O'Neil"},
    };
    const QList<ListDesign> designs = DesignsChecking(PostCheck::NamePair);
    ASSERT_FALSE(designs.isEmpty());
    for (const ListDesign &design : designs) {
        for (const auto &attempt : cases) {
            SCOPED_TRACE(Describe(design, attempt.nameA, attempt.nameE));
            ListRow row(design, false, attempt.nameA, attempt.nameE);
            FakeScreenLookups lookups;
            // Example: for a typed name of Crown, where another row stores Crown followed by two
            // blanks, the row is saved under exact comparison but refused as DuplicateE when names
            // are trimmed.
            const Outcome expected = design.trimmedNames ? attempt.trimmed : attempt.exact;
            // Blank cases are refused before any duplicate test, so nothing is primed for them.
            if (attempt.exact != Outcome::Blank) {
                // The names as tested: a blank one holds the other's by then.
                const QString typedA = QString::fromUtf8(attempt.nameA).trimmed();
                const QString typedE = QString::fromUtf8(attempt.nameE).trimmed();
                // When one name is blank after trimming, the other name is tested in both columns.
                // Typing "" and "Crown" therefore primes Name_a = 'Crown' as well as Name_e =
                // 'Crown'.
                AnswerOthers(lookups, design, RowKey, design.nameA, typedA.isEmpty() ? typedE : typedA, attempt.storedA);
                AnswerOthers(lookups, design, RowKey, design.nameE, typedE.isEmpty() ? typedA : typedE, attempt.storedE);
            }
            const ListRefusal refusal = ListPostRefusal(row.rows, design, lookups);
            // On failure the questions actually asked are printed, showing which primed criteria
            // did not match.
            EXPECT_EQ(refusal.message, MessageOf(design, expected)) << lookups.asked().join(" ; ").toStdString();
            // Only a duplicate English name is checked for moving the focus.
            if (expected == Outcome::DuplicateE) {
                EXPECT_EQ(refusal.focus, ListFocus::NameE);
            }
            // A blank name must hold the other name's text once the post is not refused.
            if (attempt.savedA && expected == Outcome::Saved) {
                EXPECT_EQ(row.text(design.nameA), attempt.savedA);
                EXPECT_EQ(row.text(design.nameE), attempt.savedE);
            }
        }
    }
}

// Row 7 of Units holds Box and Carton d'or. The criteria must leave the row out with <>7, double
// the apostrophe, and ask exactly these two counts.
TEST(ReferenceListRules, TheDuplicateTestQuotesTheNameAndLeavesTheRowItselfOut)
{
    const ListDesign units = UnitsListDesign();
    ListRow row(units, false, "Box", "Carton d'or");
    FakeScreenLookups lookups;
    lookups.answerCount("Units", "Unit_id <>7 And Name_a = 'Box'", 0);
    lookups.answerCount("Units", "Unit_id <>7 And Name_e = 'Carton d''or'", 0);
    EXPECT_FALSE(ListPostRefusal(row.rows, units, lookups));
    EXPECT_EQ(lookups.asked().size(), 2);
}

// The relations list and the colour-code lists do not compare names.
TEST(ReferenceListRules, TheRelationsAndCodeListsRefuseOnlyWhatIsMissing)
{
    // With nothing primed, the relation lists refuse only when both names are blank, and they fill
    // one name from the other without asking the server.
    const struct {
        const char *nameA;
        const char *nameE;
        Outcome outcome;
        const char *savedA;
        const char *savedE;
    } relations[] = {{nullptr, nullptr, Outcome::Blank, nullptr, nullptr},
                     {" ", "  ", Outcome::Blank, nullptr, nullptr},
                     {nullptr, "Touching", Outcome::Saved, "Touching", "Touching"},
                     {"ملامس", "", Outcome::Saved, "ملامس", "ملامس"},
                     {"0", "0", Outcome::Saved, "0", "0"}};
    const QList<ListDesign> relationLists = DesignsChecking(PostCheck::NamePairWithoutDuplicates);
    ASSERT_FALSE(relationLists.isEmpty());
    for (const ListDesign &design : relationLists) {
        for (const auto &attempt : relations) {
            SCOPED_TRACE(Describe(design, attempt.nameA, attempt.nameE));
            ListRow row(design, false, attempt.nameA, attempt.nameE);
            FakeScreenLookups lookups;
            EXPECT_EQ(ListPostRefusal(row.rows, design, lookups).message, MessageOf(design, attempt.outcome));
            if (attempt.savedA) {
                EXPECT_EQ(row.text(design.nameA), attempt.savedA);
                EXPECT_EQ(row.text(design.nameE), attempt.savedE);
            }
        }
    }

    // Code lists keep the code as typed: only a null or empty code is refused, while three blanks
    // are saved unchanged.
    const struct {
        const char *code;
        Outcome outcome;
    } codes[] = {{nullptr, Outcome::Blank}, {"", Outcome::Blank}, {"   ", Outcome::Saved}, {"A1", Outcome::Saved},
                 {"0", Outcome::Saved}};
    const QList<ListDesign> codeLists = DesignsChecking(PostCheck::Code);
    ASSERT_FALSE(codeLists.isEmpty());
    for (const ListDesign &design : codeLists) {
        for (const auto &attempt : codes) {
            SCOPED_TRACE(Describe(design, attempt.code, nullptr));
            ListRow row(design, false, attempt.code);
            FakeScreenLookups lookups;
            EXPECT_EQ(ListPostRefusal(row.rows, design, lookups).message, MessageOf(design, attempt.outcome));
            // A null code leaves the field empty.
            EXPECT_EQ(row.text(design.nameA), attempt.code ? attempt.code : "") << "a code is kept as typed";
        }
    }
}

// A new row's key is the next free one when it is created and again when it is posted, so that
// a row another user added meanwhile does not collide; an edited row keeps its key.
TEST(ReferenceListRules, ANewRowTakesTheKeyFreeAtPostingAndAnEditedOneKeepsItsOwn)
{
    // NextListKey returns the primed next id, 5, for every design.
    for (const ListDesign &design : AllListDesigns()) {
        SCOPED_TRACE(design.screenKey.toStdString());
        FakeScreenLookups lookups;
        lookups.answerNextId(design.table, design.keyField, {}, 5);
        EXPECT_EQ(NextListKey(design, lookups).toInt(), 5);

        // For a refetchKey design, an added row takes FreshKey 12 at posting in place of 7. An
        // edited row, or a design that does not refetch, keeps 7. The duplicate criteria are
        // primed with whichever key the row will end with.
        for (const bool adding : {true, false}) {
            ListRow row(design, adding, "A1", "A1");
            FakeScreenLookups posting;
            if (adding && design.refetchKey)
                posting.answerNextId(design.table, design.keyField, {}, FreshKey);
            const int key = adding && design.refetchKey ? FreshKey : RowKey;
            if (design.postCheck == PostCheck::NamePair) {
                AnswerOthers(posting, design, key, design.nameA, "A1", nullptr);
                AnswerOthers(posting, design, key, design.nameE, "A1", nullptr);
            }
            EXPECT_FALSE(ListPostRefusal(row.rows, design, posting)) << posting.asked().join(" ; ").toStdString();
            EXPECT_EQ(row.rows.fieldByName(design.keyField).asInteger(), key) << (adding ? "added" : "edited");
        }
    }
}

TEST(ReferenceListRules, TheUsageCriteriaNameTheKeyInEveryColumn)
{
    // A single column gives a single equality. Several columns are joined with Or, as the nine
    // colour columns show.
    EXPECT_EQ(ListUsageCriteria({"PrimaryMaterials", {"Unit_id"}}, 3), "Unit_id=3");
    const ListDesign colors = InternalColorsListDesign();
    ASSERT_EQ(colors.usedBy.size(), 1);
    EXPECT_EQ(ListUsageCriteria(colors.usedBy.first(), 4),
              "Color_1=4 Or Color_2=4 Or Color_3=4 Or Color_4=4 Or Color_5=4 Or Color_6=4 Or Color_7=4 Or Color_8=4 "
              "Or Color_9=4");
    QStringList materialUsers;
    for (const ListUsage &usage : PrimaryMaterialsListDesign().usedBy)
        materialUsers << usage.table + "." + usage.columns.join(",");
    // Primary materials are used by two tables, listed in this order.
    EXPECT_EQ(materialUsers, QStringList({"MComposition.PMaterial_id", "Stock_b.PMaterial_id"}));
}

// A row is in use when any table that names the list's rows holds its key; such a row is not
// deleted, and a row being edited or no row at all offers no deletion either.
TEST(ReferenceListRules, ARowThatAnyUsingTableHoldsIsNotDeleted)
{
    for (const ListDesign &design : AllListDesigns()) {
        SCOPED_TRACE(design.screenKey.toStdString());
        FakeScreenLookups none;
        // A null key is never in use and asks nothing.
        EXPECT_FALSE(IsListKeyInUse(design, QVariant(), none)) << "a row without a key is used by nothing";
        EXPECT_TRUE(none.asked().isEmpty());

        ListRow row(design, false, "A1", "A1");
        row.rows.post();
        // A user of -1 means no using table holds the key. Any other value makes only that table
        // count 2 rows, so the key is in use through that table alone, and deletion is refused
        // with inUse.
        for (int user = -1; user < design.usedBy.size(); ++user) {
            FakeScreenLookups lookups;
            for (int other = 0; other < design.usedBy.size(); ++other)
                lookups.answerCount(design.usedBy.at(other).table, ListUsageCriteria(design.usedBy.at(other), RowKey),
                                    other == user ? 2 : 0);
            const bool used = user >= 0;
            EXPECT_EQ(IsListKeyInUse(design, RowKey, lookups), used) << user;
            EXPECT_EQ(ListRowDeletable(row.rows, design, lookups), !used) << user;
            EXPECT_EQ(ListDeleteRefusal(row.rows, design, lookups).message, used ? design.messages.inUse : 0) << user;
        }

        // A row in edit, and a data set left with no row after the delete, are never deletable,
        // even with no answers primed.
        row.rows.edit();
        FakeScreenLookups editing;
        EXPECT_FALSE(ListRowDeletable(row.rows, design, editing));
        row.rows.cancel();
        row.rows.deleteRecord();
        FakeScreenLookups empty;
        EXPECT_FALSE(ListRowDeletable(row.rows, design, empty));
    }
}

} // namespace
