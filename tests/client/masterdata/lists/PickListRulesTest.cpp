/*
 * Checks the delete rules of the centres, doctors and drivers lists against a fake lookup source
 * instead of a database. OneUse reports one holding row for a single table and column. Each entry
 * of Uses must therefore make IsListKeyInUse answer true and ListDeleteRefusal refuse with message
 * 2. An OneUse with an empty table reports nothing, so every list's key must then be free and the
 * refusal must convert to false.
 */
#include "client/core/ScreenLookups.h"
#include "client/masterdata/lists/PickListDesigns.h"
#include "client/masterdata/lists/ReferenceListRules.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Shared by the fake lookup's pattern and by RowWithKey, so the row being deleted is the very key
// OneUse reports as held.
constexpr int Key = 7;

// Answers a count of 1 for the rows of one table whose column holds the key, however the
// criteria is written around "column = key"; every other count is 0.
class OneUse : public ScreenLookups
{
public:
    // The pattern needs a word boundary on both sides. With Center_id and 7 it matches "Center_id
    // = 7" or "Center_id=7", but not "Center_id = 70" or "Old_Center_id = 7", since the underscore
    // is a word character.
    OneUse(QString table, const QString &column)
        : m_table(std::move(table)), m_use(QStringLiteral("\\b%1\\s*=\\s*%2\\b").arg(column).arg(Key))
    {
    }

    int DCount(const QString &table, const QString &criteria) override
    {
        // An empty table name makes the fake count nothing whatever the criteria;
        // ARowNothingHoldsIsDeleted relies on this.
        return !m_table.isEmpty() && table == m_table && m_use.match(criteria).hasMatch() ? 1 : 0;
    }
    QVariant DLookup(const QString &, const QString &, const QString &) override { return QStringLiteral("0"); }
    QVariant GetNextID(const QString &, const QString &, const QString &) override { return 1; }
    Money DSum(const QString &, const QString &, const QString &) override { return {}; }

private:
    QString m_table;
    QRegularExpression m_use;
};

// The rows that hold a centre, a doctor or a driver.
struct Use
{
    std::function<ListDesign()> design;
    const char *table;
    const char *column;
};

// Order_Details appears twice so that each driver column alone is shown to keep a driver from
// deletion.
const Use Uses[] = {
    {CentersListDesign, "Orders", "Center_id"},
    {CentersListDesign, "Doctors", "Center_id"},
    {CentersListDesign, "Vouchers", "Center_id"},
    {DoctorsListDesign, "Orders", "Doctor_id"},
    {DriversListDesign, "Order_Details", "Driver_id"},
    {DriversListDesign, "Order_Details", "Driver2_id"},
};

// The list browsing its row of the key.
std::unique_ptr<DataSet> RowWithKey(const ListDesign &design)
{
    // Only the list's key field is created, holding Key, so the current row is the one OneUse
    // treats as used.
    auto rows = std::make_unique<DataSet>();
    rows->createField<IntegerField>(design.keyField);
    rows->open();
    rows->append();
    rows->fieldByName(design.keyField).setAsInteger(Key);
    rows->post();
    return rows;
}

TEST(PickListRules, ARowThatAnotherTableHoldsIsNotDeleted)
{
    for (const Use &use : Uses) {
        const ListDesign design = use.design();
        SCOPED_TRACE((design.table + " held by " + use.table + "." + use.column).toStdString());
        OneUse lookups(QString::fromLatin1(use.table), QString::fromLatin1(use.column));
        EXPECT_TRUE(IsListKeyInUse(design, Key, lookups));
        // The same message number is expected whichever table holds the key.
        EXPECT_EQ(ListDeleteRefusal(*RowWithKey(design), design, lookups).message, 2);
    }
}

TEST(PickListRules, ARowNothingHoldsIsDeleted)
{
    for (const ListDesign &design : {CentersListDesign(), DoctorsListDesign(), DriversListDesign()}) {
        SCOPED_TRACE(design.table.toStdString());
        // With no table every DCount answers 0, and "Nothing" is a column no criteria names.
        OneUse nothing({}, QStringLiteral("Nothing"));
        EXPECT_FALSE(IsListKeyInUse(design, Key, nothing));
        EXPECT_FALSE(ListDeleteRefusal(*RowWithKey(design), design, nothing));
    }
}

} // namespace
