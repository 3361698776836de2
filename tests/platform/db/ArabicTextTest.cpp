/*
 * Tests the ARABIC_CI_AI collation and the LIKE operator through an SQLite connection. It checks
 * that comparisons fold case, accents, Arabic marks and trailing blanks, and that declared columns
 * use the collation for keys, lookups and order. It also checks that the resulting order is
 * consistent enough for indexes, and that LIKE folds the same way and handles ESCAPE, NULL and
 * numbers. The last test builds an index under ICU's comparison and then queries it through a
 * connection without that registration, to show both comparisons order rows alike.
 */
#include "platform/db/ArabicCollator.h"
#include "platform/db/ArabicText.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include "tests/platform/db/NameCorpus.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

class ArabicTextTest : public ::testing::Test
{
protected:
    TempFolder folder;
    // Each test opens a fresh database file, created on open, in its own temporary folder.
    db::Connection connection{folder.filePath(QStringLiteral("t.db")), {.create = true}};

    // Maps the collation's = and < to 0, -1 or 1; ?1 and ?2 are reused, so each text binds once.
    int compare(const QString &a, const QString &b)
    {
        return connection
            .scalar(QStringLiteral("SELECT CASE WHEN ?1 = ?2 COLLATE ARABIC_CI_AI THEN 0 "
                                   "WHEN ?1 < ?2 COLLATE ARABIC_CI_AI THEN -1 ELSE 1 END"),
                    {a, b})
            .toInt();
    }

    // No COLLATE clause is given, yet the cases below show LIKE folding as the collation does.
    QVariant like(const QString &value, const QString &pattern)
    {
        return connection.scalar(QStringLiteral("SELECT ?1 LIKE ?2"), {value, pattern});
    }
};

struct CompareCase {
    const char *a;
    const char *b;
    int expected;
    const char *why;
};

TEST_F(ArabicTextTest, CollationFoldsCaseAccentsAndArabicMarks)
{
    const CompareCase cases[] = {
        {"Ahmed", "AHMED", 0, "letter case"},
        {"Café", "cafe", 0, "Latin accent"},
        {"straße", "STRASSE", 0, "sharp s"},
        {"Ali  ", "Ali", 0, "trailing blanks"},
        {"BOX   ", "box ", 0, "trailing blanks on both sides, with letter case"},
        {"أحمد  ", "احمد", 0, "trailing blanks with hamza"},
        {"مُحَمَّد ", "مـحـمـد", 0, "trailing blank with harakat and tatweel"},
        {"   ", "", 0, "blanks only"},
        {"  Ali", "Ali", -1, "leading blanks count"},
        {" Ali ", "Ali", -1, "a leading blank counts with a trailing one"},
        {"Box  A", "Box A", -1, "inner blanks count"},
        {"Box ", "Box A", -1, "a trailing blank is no letter"},
        {"Ali", "Alia", -1, "prefix sorts first"},
        {"مُحَمَّد", "محمد", 0, "harakat"},
        {"مـحـمـد", "محمد", 0, "tatweel"},
        {"أحمد", "احمد", 0, "alef with hamza above"},
        {"إبراهيم", "ابراهيم", 0, "alef with hamza below"},
        {"آمنة", "امنة", 0, "alef with madda"},
        {"ٱلله", "الله", 0, "alef wasla"},
        {"مسؤول", "مسوول", 0, "hamza on waw"},
        {"رئيس", "رييس", 0, "hamza on yeh"},
        {"لا", "ﻻ", 0, "lam-alef ligature"},
        {"١٢٣", "123", 0, "Arabic-Indic digits"},
        {"فاطمة", "فاطمه", -1, "ta marbuta is not heh"},
        {"مصطفى", "مصطفي", -1, "alef maqsura is not yeh"},
        {"ب", "ا", 1, "Arabic letters in alphabet order"},
        {"ي", "ب", 1, "yeh after beh"},
        {"Zed", "باب", -1, "Latin before Arabic"},
        {"10", "9", -1, "digits compare as text"},
    };
    for (const CompareCase &c : cases) {
        // Each case is checked both ways and must give the negated result reversed, so the
        // collation must be antisymmetric on it.
        EXPECT_EQ(compare(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected) << c.why;
        EXPECT_EQ(compare(QString::fromUtf8(c.b), QString::fromUtf8(c.a)), -c.expected) << c.why << " (reversed)";
    }
}

TEST_F(ArabicTextTest, DeclaredColumnsUseTheCollationForKeysAndOrder)
{
    connection.executeScript(QStringLiteral(
        "CREATE TABLE Names (Name VarChar(50) COLLATE ARABIC_CI_AI NOT NULL PRIMARY KEY) WITHOUT ROWID;"
        "INSERT INTO Names VALUES ('أحمد'), ('Zaid'), ('بشير'), ('ali');"));

    // With trailing blanks ignored and hamza folded, 'احمد ' equals the stored 'أحمد', so the
    // primary key rejects it.
    EXPECT_THROW(connection.execute(QStringLiteral("INSERT INTO Names VALUES ('احمد ')")), db::DbError)
        << "a name that differs only by hamza and a trailing blank is the same key";
    EXPECT_EQ(connection.scalar(QStringLiteral("SELECT count(*) FROM Names WHERE Name = 'ALI'")).toInt(), 1);
    // Case is folded, so ali sorts before Zaid, and Latin sorts before Arabic.
    EXPECT_EQ(connection.scalar(QStringLiteral("SELECT group_concat(Name, ',') FROM "
                                               "(SELECT Name FROM Names ORDER BY Name)"))
                  .toString(),
              QString::fromUtf8("ali,Zaid,أحمد,بشير"));
}

// The duplicate test of a list screen looks for another row of the same name, which the user may
// have typed with blanks after it; the order must stay consistent so that indexes and sorting hold.
TEST_F(ArabicTextTest, TrailingBlanksKeepTheOrderConsistent)
{
    const QStringList texts = {"Box", "Box ", "box   ", " Box", "Box A", "Box  A", "Boxa", "Bo", "",
                               "  ", "أحمد", "احمد ", "إحمد", "مـحمد", "محمد  ", "مُحَمَّد", "Ali", "ALI "};
    const qsizetype n = texts.size();
    // Fills the full n × n matrix of compare results before checking it.
    std::vector<std::vector<int>> order(n, std::vector<int>(n));
    for (qsizetype a = 0; a < n; ++a)
        for (qsizetype b = 0; b < n; ++b)
            order[a][b] = compare(texts[a], texts[b]);
    for (qsizetype a = 0; a < n; ++a) {
        for (qsizetype b = 0; b < n; ++b) {
            // Checks antisymmetry; equal texts must compare alike with every third text; and a < b
            // < c must give a < c.
            ASSERT_EQ(order[a][b], -order[b][a]) << texts[a].toStdString() << " | " << texts[b].toStdString();
            for (qsizetype c = 0; c < n; ++c) {
                if (order[a][b] == 0) {
                    ASSERT_EQ(order[a][c], order[b][c]) << texts[a].toStdString() << " = " << texts[b].toStdString()
                                                        << " against " << texts[c].toStdString();
                }
                if (order[a][b] < 0 && order[b][c] < 0) {
                    ASSERT_LT(order[a][c], 0) << texts[a].toStdString() << " < " << texts[b].toStdString() << " < "
                                              << texts[c].toStdString();
                }
            }
        }
    }

    connection.executeScript(QStringLiteral(
        "CREATE TABLE Units (Unit_id Smallint PRIMARY KEY, Name_a VarChar(50) COLLATE ARABIC_CI_AI NOT NULL);"
        "CREATE INDEX Units_Names ON Units (Name_a);"
        "INSERT INTO Units VALUES (3, 'Box'), (4, 'Box A'), (5, 'صندوق');"));
    const auto others = [&](const char *criteria) {
        return connection
            .scalar(QStringLiteral("SELECT group_concat(Unit_id, ',') FROM Units WHERE ") + QString::fromUtf8(criteria))
            .toString();
    };
    // 'Box ' equals row 3's 'Box' but not row 4's 'Box A'; when row 3 is excluded, nothing else
    // matches.
    EXPECT_EQ(others("Unit_id <>4 And Name_a = 'Box '"), QStringLiteral("3"));
    EXPECT_EQ(others("Unit_id <>3 And Name_a = 'Box '"), QString());
    EXPECT_EQ(others("Unit_id <>4 And Name_a = 'BOX   '"), QStringLiteral("3"));
    // A leading blank counts, so ' Box' matches neither row.
    EXPECT_EQ(others("Unit_id <>4 And Name_a = ' Box'"), QString());
    EXPECT_EQ(others("Unit_id <>3 And Name_a = 'صندوق  '"), QStringLiteral("5"));
    // The unique index builds because the three names differ under the collation; 'box  ' then
    // equals 'Box' and is refused.
    connection.execute(QStringLiteral("CREATE UNIQUE INDEX Units_Unique ON Units (Name_a)"));
    EXPECT_THROW(connection.execute(QStringLiteral("INSERT INTO Units VALUES (6, 'box  ')")), db::DbError);
}

struct LikeCase {
    const char *value;
    const char *pattern;
    bool expected;
    const char *why;
};

TEST_F(ArabicTextTest, LikeFoldsAsTheCollationDoes)
{
    const LikeCase cases[] = {
        {"Ahmed Ali", "ahmed%", true, "case"},
        {"Ahmed Ali", "%ALI", true, "suffix"},
        {"Ahmed Ali", "a_med%", true, "one character"},
        {"Ahmed", "a_med_", false, "one character must be there"},
        {"Ahmed", "%", true, "anything"},
        {"", "%", true, "empty value"},
        {"", "_", false, "empty value has no character"},
        {"Crème brûlée", "%creme brulee%", true, "Latin accents"},
        {"أحمد محمد", "احمد%", true, "alef forms"},
        {"مُحَمَّد", "%محمد%", true, "harakat in the value"},
        {"محمد", "مُحَمَّد", true, "harakat in the pattern"},
        {"عبـــدالله", "عبدالله", true, "tatweel"},
        {"فاطمة", "فاطمه", false, "ta marbuta is not heh"},
        {"Ali   ", "ali", true, "trailing blanks of the value are ignored"},
        {"Ali", "ali ", false, "trailing blanks of the pattern count"},
        {"Order 12", "%12", true, "digits"},
        {"aXbXc", "%x%x%", true, "several runs"},
        {"abcabd", "%abd", true, "a run that must back up"},
        {"abc", "%abd", false, "no match after backing up"},
    };
    for (const LikeCase &c : cases)
        EXPECT_EQ(like(QString::fromUtf8(c.value), QString::fromUtf8(c.pattern)).toBool(), c.expected) << c.why;
}

TEST_F(ArabicTextTest, LikeEscapeNullsAndNumbers)
{
    const auto escaped = [&](const char *value, const char *pattern) {
        return connection
            .scalar(QStringLiteral("SELECT ?1 LIKE ?2 ESCAPE '!'"), {QString::fromUtf8(value), QString::fromUtf8(pattern)})
            .toBool();
    };
    // '!' escapes %, _ and itself; an escape at the end of the pattern leaves nothing to escape,
    // so nothing matches.
    EXPECT_TRUE(escaped("50% off", "50!%%"));
    EXPECT_FALSE(escaped("50 off", "50!%%"));
    EXPECT_TRUE(escaped("a_b", "a!_b"));
    EXPECT_FALSE(escaped("axb", "a!_b"));
    EXPECT_TRUE(escaped("a!b", "a!!b"));
    EXPECT_FALSE(escaped("a!", "a!")) << "a pattern ending in its escape matches nothing";

    // A NULL value or a NULL pattern gives NULL rather than false.
    EXPECT_TRUE(connection.scalar(QStringLiteral("SELECT NULL LIKE '%'")).isNull());
    EXPECT_TRUE(connection.scalar(QStringLiteral("SELECT 'a' LIKE NULL")).isNull());
    // The number is compared as its text "1205", which begins with "12".
    EXPECT_EQ(connection.scalar(QStringLiteral("SELECT 1205 LIKE '12%'")).toInt(), 1);
    // An ESCAPE clause of more than one character is refused with a DbError.
    EXPECT_THROW(connection.scalar(QStringLiteral("SELECT 'a' LIKE 'a' ESCAPE 'xy'")), db::DbError);
}

// An index that ICU's comparison wrote stays valid where the fold table compares, and the
// table's lookups find the rows ICU calls equal.
TEST(ArabicTextIndexTest, IndexWrittenThroughIcuFindsTheSameRows)
{
    TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("names.db"));
    const std::vector<std::string> names = namecorpus::spellings();
    const db::ArabicCollator icu;
    {
        db::Connection writer(path, {.create = true});
        // Registers the ICU-backed comparison under the collation's name, so the index is built in
        // ICU's order; all inserts run in a single transaction.
        db::registerIcuArabicCollation(writer.handle());
        writer.executeScript(QStringLiteral("CREATE TABLE Names (Id INTEGER PRIMARY KEY, Name VarChar(60) COLLATE "
                                            "ARABIC_CI_AI); CREATE INDEX NamesByName ON Names (Name); BEGIN;"));
        for (size_t id = 0; id < names.size(); ++id) {
            writer.execute(QStringLiteral("INSERT INTO Names VALUES (?1, ?2)"),
                           {qlonglong(id), QString::fromStdString(names[id])});
        }
        writer.execute(QStringLiteral("COMMIT"));
    }

    // Reopened without the ICU registration, so later comparisons use the connection's own
    // collation over the index ICU built.
    db::Connection connection(path);
    // integrity_check reports "ok" only if the stored index order still agrees with this
    // connection's comparison.
    EXPECT_EQ(connection.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // For every fifth name, ICU decides which ids are equal and how many are less; INDEXED BY
    // forces both queries to use the ICU-built index.
    for (size_t probe = 0; probe < names.size(); probe += 5) {
        QStringList equal;
        int less = 0;
        for (size_t id = 0; id < names.size(); ++id) {
            const int order = icu.compareWithIcu(names[id], names[probe]);
            if (order == 0)
                equal.append(QString::number(id));
            less += order < 0 ? 1 : 0;
        }
        const QString name = QString::fromStdString(names[probe]);
        EXPECT_EQ(connection
                      .scalar(QStringLiteral("SELECT group_concat(Id, ',') FROM (SELECT Id FROM Names INDEXED BY "
                                             "NamesByName WHERE Name = ?1 ORDER BY Id)"),
                              {name})
                      .toString(),
                  equal.join(QLatin1Char(',')))
            << names[probe];
        EXPECT_EQ(connection.scalar(QStringLiteral("SELECT count(*) FROM Names INDEXED BY NamesByName WHERE Name < ?1"),
                                    {name})
                      .toInt(),
                  less)
            << names[probe];
    }
}

} // namespace
