/*
 * Tests SelectValue and SumValue, which each run a one-value query over the connection set by
 * SetLookupConnection. The query is built from a table, an expression and a criteria text. Each
 * fixture writes a fresh database of three vouchers and owns a LookupConnection to it; each test
 * either assigns that connection or leaves it unset. boxesDuring answers each box with OK and
 * collects the box texts, so a lookup's result and its reported errors are checked together.
 */
#include "foundation/uiutils/LegacyLookups.h"

#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// A database of a few vouchers, and the lookups' connection to it, assigned or not.
class LegacyLookups : public ::testing::Test
{
protected:
    LegacyLookups()
    {
        // A local connection creates and seeds the file; the lookups then open it through their
        // own connection.
        db::Connection database(path, {.create = true});
        database.executeScript(
            QStringLiteral(
                "CREATE TABLE Vouchers (Voucher_id Integer, Voucher_type Integer, Credits Real, Remarks Text);"
                "INSERT INTO Vouchers VALUES (1, %1, 80.5, 'first'), (2, %1, 120, NULL), (3, %2, 40, 'outlay');")
                .arg(VoucherType::Collect)
                .arg(VoucherType::Outlay));
    }
    // The fixture's connection dies with it, so the global assignment is cleared first and no
    // later test sees a dangling pointer.
    ~LegacyLookups() override { SetLookupConnection(nullptr); }

    // Runs the lookup and answers its boxes; the boxes' texts.
    QStringList boxesDuring(const std::function<void()> &lookup)
    {
        QStringList boxes;
        ModalAnswer answer([&](QWidget *box) {
            boxes.append(BoxMessage(box));
            ClickButton(box, QStringLiteral("OK"));
        });
        lookup();
        return boxes;
    }

    int voucherCount()
    {
        db::Connection database(path);
        return database.scalar(QStringLiteral("SELECT count(*) FROM Vouchers")).toInt();
    }

    TempFolder folder;
    QString path = folder.filePath(QStringLiteral("lookups.db"));
    // This connection starts closed, and the first lookup is expected to open it.
    LookupConnection connection{path};
};

TEST_F(LegacyLookups, WithoutAConnectionBothRaiseDatabaseNotSpecified)
{
    // Neither lookup may run before a connection is assigned; each must throw AppError with this
    // message rather than show a box.
    for (const auto &lookup : {std::function<void()>([] { SelectValue("Vouchers", "Max(Voucher_id)", ""); }),
                               std::function<void()>([] { SumValue("Vouchers", "Credits", ""); })}) {
        try {
            lookup();
            ADD_FAILURE() << "no error";
        } catch (const AppError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Database not specified."));
        }
    }
}

TEST_F(LegacyLookups, AClosedConnectionIsOpenedAndAnswersTheFirstValue)
{
    SetLookupConnection(&connection);
    // Precondition for the cases below: the lookup itself has to open the connection.
    ASSERT_FALSE(connection.connected());
    // Collect vouchers 1 and 2 give a Max of 2. Criteria of spaces only drops the filter and gives
    // 3. A Null remark and a missing row both answer 0. An integer result arrives as qint64.
    const struct {
        const char *table, *expression;
        QString criteria;
        QVariant value;
    } cases[] = {
        {"Vouchers", "Max(Voucher_id)", QStringLiteral("Voucher_type = %1").arg(VoucherType::Collect), qint64(2)},
        {"Vouchers", "Max(Voucher_id)", "  ", qint64(3)},
        {"Vouchers", "Remarks", "Voucher_id = 1", QStringLiteral("first")},
        {"Vouchers", "Remarks", "Voucher_id = 2", 0}, // Null
        {"Vouchers", "Remarks", "Voucher_id = 9", 0}, // no row
    };
    for (const auto &lookup : cases) {
        SCOPED_TRACE(lookup.criteria.toStdString());
        QVariant value;
        EXPECT_EQ(boxesDuring([&] { value = SelectValue(lookup.table, lookup.expression, lookup.criteria); }),
                  QStringList());
        EXPECT_EQ(value, lookup.value);
    }
    EXPECT_TRUE(connection.connected());
}

TEST_F(LegacyLookups, SumsWithZeroForNoRows)
{
    SetLookupConnection(&connection);
    const QString ofType = QStringLiteral("Voucher_type = %1");
    // Collect vouchers credit 80.5 + 120 = 200.5.
    EXPECT_DOUBLE_EQ(SumValue("Vouchers", "Credits", ofType.arg(VoucherType::Collect)).toDouble(), 200.5);
    // There are no Draw vouchers, so the sum answers 0 rather than a null.
    EXPECT_EQ(SumValue("Vouchers", "Credits", ofType.arg(VoucherType::Draw)), QVariant(0));
}

TEST_F(LegacyLookups, ADatabaseThatCannotBeOpenedIsShownAndAnswersBlank)
{
    // The file does not exist.
    LookupConnection missing(folder.filePath(QStringLiteral("missing.db")));
    SetLookupConnection(&missing);
    // The value starts valid, so the check below sees SelectValue actually blank it.
    QVariant value = 1;
    EXPECT_EQ(boxesDuring([&] { value = SelectValue("Vouchers", "Max(Voucher_id)", ""); }),
              QStringList{QStringLiteral("Can't open database.")});
    EXPECT_FALSE(value.isValid());
    EXPECT_EQ(boxesDuring([&] { value = SumValue("Vouchers", "Credits", ""); }),
              QStringList{QStringLiteral("Can't open database.")});
    // SumValue's answer after the failure is the text "0", not an invalid value.
    EXPECT_EQ(value, QVariant(QStringLiteral("0")));
    // Trying to open the missing database must not create the file.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("missing.db"))));
}

// A statement that fails, or text that would do more than read, is shown with the SQL text and
// answers 0; nothing is written.
TEST_F(LegacyLookups, AFailingOrWritingStatementIsShownWithItsTextAndAnswersZero)
{
    SetLookupConnection(&connection);
    const struct {
        // Each case gives the SQL the lookup builds: Select expression From table, with the
        // criteria wrapped in parentheses after Where and omitted when blank.
        const char *expression, *criteria, *sql;
    } cases[] = {
        {"Amount", "", "Select Amount From Vouchers;"},
        {"Max(Voucher_id)", "1); DELETE FROM Vouchers; --",
         "Select Max(Voucher_id) From Vouchers Where (1); DELETE FROM Vouchers; --);"},
        {"Max(Voucher_id)", "load_extension('evil')",
         "Select Max(Voucher_id) From Vouchers Where (load_extension('evil'));"},
    };
    for (const auto &lookup : cases) {
        SCOPED_TRACE(lookup.sql);
        QVariant value;
        const QStringList boxes =
            boxesDuring([&] { value = SelectValue("Vouchers", lookup.expression, lookup.criteria); });
        // Exactly one box opens per failing statement.
        ASSERT_EQ(boxes.size(), 1);
        // The box text ends with a CRLF and then the full statement.
        EXPECT_TRUE(boxes.front().endsWith(QStringLiteral("\r\n") + QLatin1String(lookup.sql)))
            << boxes.front().toStdString();
        EXPECT_EQ(value, QVariant(0));
    }
    // All three rows survive the DELETE inside the criteria.
    EXPECT_EQ(voucherCount(), 3);
}

} // namespace
