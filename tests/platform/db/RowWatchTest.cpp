/*
 * Checks that a RowWatch on table t records each change of a row as lists of before and after
 * values, one per watched name in the order given. An insert has no before values and a delete no
 * after values. A name that matches no column gives a null, and the column is still found after
 * another connection drops an earlier column.
 */
#include "platform/db/RowWatch.h"
#include "platform/db/Connection.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(RowWatchTest, SeesTheWatchedColumnAcrossWatchesAndSchemaChanges)
{
    TempFolder folder;
    db::Connection connection(folder.filePath(QStringLiteral("t.db")), {.create = true});
    connection.executeScript(
        QStringLiteral("CREATE TABLE t (a, s, k Integer PRIMARY KEY); INSERT INTO t VALUES (1, 'x', 1);"));
    // Each call makes a new watch, so the one after the drop is made on the changed table. A
    // statement must yield exactly one change; a default Change comes back otherwise.
    const auto watchedChange = [&](const QString &sql) {
        db::RowWatch watch(connection, {QStringLiteral("S"), QStringLiteral("missing")}, {QStringLiteral("t")});
        connection.execute(sql);
        EXPECT_EQ(watch.changes().size(), 1) << qPrintable(sql);
        return watch.changes().value(0);
    };

    db::RowWatch::Change change = watchedChange(QStringLiteral("UPDATE t SET s = 'y'"));
    // "S" finds column s despite its case, and "missing" gives a null in second place.
    EXPECT_EQ(change.before, QVariantList({QStringLiteral("x"), QVariant()}));
    EXPECT_EQ(change.after, QVariantList({QStringLiteral("y"), QVariant()}));
    change = watchedChange(QStringLiteral("INSERT INTO t VALUES (2, 'z', 2)"));
    EXPECT_TRUE(change.before.isEmpty());
    EXPECT_EQ(change.after.value(0), QVariant(QStringLiteral("z")));

    // Another connection drops the column before the watched one, which moves it.
    db::Connection(connection.path()).execute(QStringLiteral("ALTER TABLE t DROP COLUMN a"));
    change = watchedChange(QStringLiteral("DELETE FROM t WHERE k = 2"));
    EXPECT_EQ(change.before.value(0), QVariant(QStringLiteral("z")));
    EXPECT_TRUE(change.after.isEmpty());
}

} // namespace
