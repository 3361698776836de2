/*
 * Runs ResolveDelta against a real database made in a temporary folder and opened through a TDM
 * connection. Each test builds row changes with the helpers below, applies them through apply, and
 * reads the tables back to see what was written. The cases cover finding a money row by an old
 * value that differs in binary, the maxErrors rule for keeping or dropping the rest of a delta,
 * and columns or tables that the resolver refuses to write.
 */
#include "server/providers/ProviderResolver.h"
#include "platform/core/BothLanguages.h"

#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "server/schema/DatabaseSchema.h"
#include "server/startup/TDM.h"
#include "platform/core/Errors.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

const QString CentersSql = QStringLiteral("Select * from Centers");

FieldDefs CenterFields()
{
    return {{"Center_id", FieldType::SmallInt, 0, true, false, true},
            {"Name_a", FieldType::String, 80, true},
            {"Name_e", FieldType::String, 80, true},
            {"Debits", FieldType::Money}};
}

// A modify that finds the row by Center_id and by the old value of one field, then sets that field
// to the new value.
RowChange Modify(int id, const QString &field, QVariant oldValue, QVariant newValue)
{
    return {ChangeKind::Modify, {{"Center_id", qlonglong(id)}}, {{field, oldValue}}, {{field, newValue}}};
}

RowChange Insert(int id, const QString &name)
{
    return {ChangeKind::Insert, {}, {}, {{"Center_id", qlonglong(id)}, {"Name_a", name}, {"Name_e", name}}};
}

class ProviderResolverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        createDatabase(folder.filePath("Lab.db"));
        dm.Conn.Open(folder.filePath("Lab.db"));
        // 0.1 + 0.2 in binary is not 0.3: the stored amount is what a careless writer left in a
        // database made before the stored bounds refused it.
        ASSERT_TRUE(
            dm.Conn.Exec("DROP TRIGGER Centers_Bounds_Insert;"
                         "INSERT INTO Centers (Center_id, Name_a, Name_e, Debits) VALUES (1, 'A', 'A', 0.1 + 0.2);"
                         "INSERT INTO secUsers (User_id, User_name, User_pass, Parent_id) VALUES (7, 'u', 'h', 1)"))
            << dm.Conn.ErrorMessage().toStdString();
    }

    // Wraps the changes in a Delta and resolves it on the connection's own handle, passing
    // maxErrors unchanged so that each test sets the limit itself.
    ApplyResult apply(const QString &sql, const FieldDefs &fields, QList<RowChange> changes, int maxErrors)
    {
        return ResolveDelta(*dm.Conn.connection(), sql, Delta{fields, std::move(changes)}, maxErrors);
    }

    int centers() { return dm.Conn.DCount("Centers", QString()); }
    QString nameOf(int id) { return dm.Conn.DLookup("Centers", "Name_e", QString("Center_id = %1").arg(id)).toString(); }

    TempFolder folder;
    TDM dm;
};

TEST_F(ProviderResolverTest, MoneyFindsItsRowAtFourDecimals)
{
    // The row is found only if the old value is matched at four decimals: the stored 0.1 + 0.2 and
    // the sent 0.3 agree there and differ only further out.
    const ApplyResult result = apply(CentersSql, CenterFields(),
                                     {Modify(1, "Debits", QVariant::fromValue(Money::fromString("0.3")),
                                             QVariant::fromValue(Money::fromString("1.25")))},
                                     0);
    EXPECT_TRUE(result.errors.isEmpty()) << result.errors.value(0).message.toStdString();
    EXPECT_EQ(dm.Conn.DLookup("Centers", "Debits", "Center_id = 1").toDouble(), 1.25);
}

TEST_F(ProviderResolverTest, MoreErrorsThanAllowedKeepNothingAndFewerKeepTheRest)
{
    // Change 0 is valid, change 1 sends an old Name_e that the row does not hold, and change 2
    // repeats the key of center 1, so two of the three fail.
    const QList<RowChange> changes = {Insert(5, "Five"), Modify(1, "Name_e", "not read", "B"), Insert(1, "Dup")};
    // With maxErrors 1, the two errors are more than allowed, so even the valid insert of center 5
    // is dropped and only center 1 remains.
    const ApplyResult none = apply(CentersSql, CenterFields(), changes, 1);
    ASSERT_EQ(none.errors.size(), 2);
    EXPECT_EQ(none.errors.at(0).change, 1);
    EXPECT_EQ(none.errors.at(0).message, RecordChangedText());
    EXPECT_EQ(none.errors.at(1).change, 2);
    EXPECT_NE(none.errors.at(1).code, 0) << "the database's own code";
    EXPECT_EQ(centers(), 1) << "nothing is kept";

    // With -1 the same two errors come back, but the change without an error is kept and no
    // transaction is left open.
    EXPECT_EQ(apply(CentersSql, CenterFields(), changes, -1).errors.size(), 2);
    EXPECT_EQ(nameOf(5), "Five") << "the change without an error is kept";
    EXPECT_FALSE(dm.Conn.connection()->inTransaction());
}

TEST_F(ProviderResolverTest, RefusesColumnsItMustNotWrite)
{
    const FieldDefs users = {{"User_id", FieldType::Integer, 0, true, false, true}, {"User_pass", FieldType::String, 128}};
    const ApplyResult password = apply("Select * from secUsers", users,
                                       {{ChangeKind::Modify, {{"User_id", qlonglong(7)}}, {{"User_pass", "h"}}, {{"User_pass", "x"}}}}, 0);
    ASSERT_EQ(password.errors.size(), 1);
    EXPECT_EQ(dm.Conn.connection()->scalar("SELECT User_pass FROM secUsers WHERE User_id = 7").toString(), "h");
    const ApplyResult newUser =
        apply("Select * from secUsers", users, {{ChangeKind::Insert, {}, {}, {{"User_id", qlonglong(8)}}}}, 0);
    EXPECT_EQ(newUser.errors.size(), 1) << "users are made only through their own method";
    EXPECT_EQ(dm.Conn.DCount("secUsers", "User_id = 8"), 0);

    FieldDefs joined = CenterFields();
    joined.append({"Extra", FieldType::Memo});
    const ApplyResult other = apply(CentersSql, joined, {Modify(1, "Extra", QVariant(), "x")}, 0);
    ASSERT_EQ(other.errors.size(), 1);
    EXPECT_EQ(EnglishLineOf(other.errors.at(0).message),
              "Field Extra is not a column of Centers and cannot be written.");

    // Select 1 names no table to write, so the call throws instead of returning errors for each
    // change.
    EXPECT_THROW(apply("Select 1", CenterFields(), {Insert(6, "Six")}, 0), AppError);
}

} // namespace
