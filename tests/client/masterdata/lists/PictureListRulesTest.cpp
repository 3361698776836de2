/*
 * Runs ListPostRefusal, the check made before a row is posted, over the picture list designs from
 * a table of cases. Each case builds a one-row DataSet with the design's key and, when the design
 * has name fields, its two name columns. A FakeScreenLookups is primed with just the answers the
 * case expects to be asked for. After the call the test compares the refusal message and focus,
 * the key and English name left in the row, and the count of questions asked against the count
 * primed, so an extra or a skipped server question fails the case.
 */
#include "client/masterdata/lists/PictureListDesigns.h"
#include "client/masterdata/lists/ReferenceListRules.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/client/core/FakeScreenLookups.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One primed server answer. The field "*" answers the next free key. An empty field answers a
// count of rows matching the criteria. Any other field answers a lookup of that field under the
// criteria.
struct Lookup
{
    QString field; // empty: a count
    QString criteria;
    QVariant answer;
};

// How the picture lists check a row before it is posted: the teeth keep the typed number and
// ask nothing; the contact points and saddle relations compare names trimmed, the descriptions
// exactly; a blank name is filled before the duplicates are looked up.
TEST(PictureListRules, PostChecksOfEachList)
{
    // Each case gives the design factory and whether the row is new (appended, never posted) or
    // stored and then edited. It also gives the typed key and names, the primed answers, the
    // expected refusal message number (0 for none) and focus, and the key and English name the row
    // must hold afterwards.
    const struct
    {
        const char *what;
        std::function<PictureListDesign()> design;
        bool inserting;
        int key;
        QString nameA;
        QString nameE;
        QList<Lookup> lookups;
        int refusal;
        ListFocus focus;
        int keyAfter;
        QString nameEAfter;
    } cases[] = {
        {"a typed tooth number stays", TeethListDesign, true, 19, {}, {}, {}, 0, ListFocus::None, 19, {}},
        {"a new contact point without names", ContactPointsListDesign, true, 0, {}, QStringLiteral("  "),
         {{QStringLiteral("*"), {}, 4}}, 2, ListFocus::NameA, 4, QStringLiteral("  ")},
        {"a contact point's name with trailing blanks is taken", ContactPointsListDesign, false, 1,
         QStringLiteral("Mesial "), {},
         {{{}, QStringLiteral("ContactPoint_id <>1 And Name_a = 'Mesial '"), 1},
          {QStringLiteral("Name_a"), QStringLiteral("ContactPoint_id <>1 And Name_a = 'Mesial '"),
           QStringLiteral("Mesial")}},
         3, ListFocus::NameA, 1, QStringLiteral("Mesial ")},
        {"a description compares exactly; the English name is taken", TeethDescriptionListDesign, false, 3,
         QStringLiteral("Oval "), QStringLiteral("Oval"),
         {{{}, QStringLiteral("Dental_StatusId <>3 And name_a = 'Oval '"), 1},
          {QStringLiteral("name_a"), QStringLiteral("Dental_StatusId <>3 And name_a = 'Oval '"), QStringLiteral("Oval")},
          {{}, QStringLiteral("Dental_StatusId <>3 And name_e = 'Oval'"), 1},
          {QStringLiteral("name_e"), QStringLiteral("Dental_StatusId <>3 And name_e = 'Oval'"), QStringLiteral("Oval")}},
         4, ListFocus::NameE, 3, QStringLiteral("Oval")},
        {"a saddle relation of free names, one quoted", SaddleRelationsListDesign, false, 2,
         QStringLiteral("O'Neil"), {},
         {{{}, QStringLiteral("SaddleRelation_id <>2 And Name_a = 'O''Neil'"), 0},
          {{}, QStringLiteral("SaddleRelation_id <>2 And Name_e = 'O''Neil'"), 0}},
         0, ListFocus::None, 2, QStringLiteral("O'Neil")},
    };
    // Example, the second case: the new contact point takes key 4 from the primed next-id answer.
    // Its blank names are then refused with message 2 and focus on the Arabic name. The English
    // name keeps its two blanks, and exactly one question is expected.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ListDesign design = c.design().list;
        FakeScreenLookups lookups;
        for (const Lookup &lookup : c.lookups) {
            // The "*" marker is tested before isEmpty because both other kinds also use the
            // criteria column. The next-id answer is primed with no criteria.
            if (lookup.field == QLatin1String("*"))
                lookups.answerNextId(design.table, design.keyField, {}, lookup.answer);
            else if (lookup.field.isEmpty())
                lookups.answerCount(design.table, lookup.criteria, lookup.answer.toInt());
            else
                lookups.answerLookup(design.table, lookup.field, lookup.criteria, lookup.answer);
        }
        DataSet rows;
        rows.createField<SmallIntField>(design.keyField);
        // A design with no Arabic name field gets a key-only row, and its names are neither typed
        // nor checked afterwards.
        const bool named = !design.nameA.isEmpty();
        if (named) {
            rows.createField<StringField>(design.nameA, 20);
            rows.createField<StringField>(design.nameE, 20);
        }
        rows.open();
        rows.append();
        rows.fieldByName(design.keyField).setAsInteger(c.key);
        // An edited row is posted and its change log merged first, so that edit() reopens a stored
        // row rather than a pending insert. The names typed below are then changes to that row.
        if (!c.inserting) {
            rows.post();
            rows.mergeChangeLog();
            rows.edit();
        }
        if (named) {
            rows.fieldByName(design.nameA).setAsString(c.nameA);
            rows.fieldByName(design.nameE).setAsString(c.nameE);
        }

        const ListRefusal refusal = ListPostRefusal(rows, design, lookups);
        EXPECT_EQ(refusal.message, c.refusal);
        EXPECT_EQ(refusal.focus, c.focus);
        EXPECT_EQ(rows.fieldByName(design.keyField).asInteger(), c.keyAfter);
        if (named) {
            EXPECT_EQ(rows.fieldByName(design.nameE).asString(), c.nameEAfter);
        }
        // On a mismatch the questions actually asked are printed one per line, showing which
        // primed answer went unused or which question was extra.
        EXPECT_EQ(lookups.asked().size(), c.lookups.size()) << lookups.asked().join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
