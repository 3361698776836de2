#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "tests/server/support/AdminServerTest.h"
#include "tests/server/support/SharedServer.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cstdio>
#include <functional>

// The saves' own statements through the real server: they hold the write turn no longer than a
// client's texts may, and a save stopped at that bound is undone whole and told in both languages.
namespace {

constexpr int AdminId = 2; // the administrator of a new database

class SaveTurnBound : public AdminServerTest
{
protected:
    void SetUp() override
    {
        AdminServerTest::SetUp();
        write("INSERT INTO Units (Unit_id, Name_a, Name_e) VALUES (1, 'غرام', 'Gram');"
              "INSERT INTO PrimaryMaterials (PMaterial_id, Name_a, Name_e, Unit_id) VALUES (5, 'زركون', 'Zircon', 1);"
              "INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (3, 'مركز', 'Centre');"
              "INSERT INTO Drivers (Driver_id, Name_a, Name_e) VALUES (5, 'سائق', 'Driver');"
              "CREATE TABLE SlowCount (n Integer);");
        // A count that no machine ends within the bound, however quiet or busy it is.
        write(QStringLiteral("INSERT INTO SlowCount VALUES (10000000000)"));
    }

    // Makes every write of the table take the server far longer than its bound: a trigger of the
    // save's own statements, as a large or slow database would.
    void slowDown(const QString &table)
    {
        write(QStringLiteral("CREATE TRIGGER SlowSave AFTER INSERT ON %1 BEGIN SELECT count(*) FROM (WITH RECURSIVE "
                             "c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < (SELECT n FROM SlowCount)) "
                             "SELECT n FROM c); END")
                  .arg(table));
    }
};

// Without the bound each of these saves held the turn for as long as its statements ran while every
// other writer waited; now it is stopped at the turn's bound, and nothing of it is stored.
TEST_F(SaveTurnBound, ASaveWhoseOwnStatementsHoldTheTurnTooLongIsStoppedAndUndoneWhole)
{
    struct Case {
        const char *save;
        const char *slowTable;
        std::function<int(AdminClient &)> call;
        const char *whatItWrites; // a count of its rows
    };
    const Case cases[] = {
        {"SaveVoucher", "Vouchers",
         [](AdminClient &client) {
             return client.saveVoucher(3, 0, 20240305, 0, 0, QStringLiteral("0.0000"), QStringLiteral("1.0000"), AdminId);
         },
         "SELECT (SELECT count(*) FROM Vouchers) + (SELECT count(*) FROM Cash_ledger)"},
        {"SaveStockDocument", "Stock_b",
         [](AdminClient &client) { return client.saveStockDocument(1, 0, 20240305, QStringLiteral("5:2"), AdminId); },
         "SELECT (SELECT count(*) FROM Stock_a) + (SELECT count(*) FROM Stock_b)"},
        {"SaveReception", "Order_Details",
         [](AdminClient &client) {
             return client.saveReception(0, 3, 5, QStringLiteral("12"), QStringLiteral("1:930:20261213"), AdminId);
         },
         "SELECT (SELECT count(*) FROM Orders) + (SELECT count(*) FROM Order_Details)"},
    };
    const QString stopped =
        InBothLanguages(QStringLiteral(
                            "The call wrote for longer than %1 ms and was stopped; nothing of it was stored."),
                        QStringLiteral("كتب الاستدعاء أكثر من %1 مللي ثانية فأُوقف؛ ولم يُحفظ منه شيء."))
            .arg(ServerProcess::WriteTurnMilliseconds);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.save);
        slowDown(QString::fromLatin1(c.slowTable));
        QString error;
        QElapsedTimer timer;
        timer.start();
        try {
            EXPECT_EQ(c.call(*admin), 0);
            error = admin->errorMessage();
        } catch (const AppError &failure) {
            error = failure.message();
        }
        std::printf("%s with a statement that runs on: stopped after %lld ms\n", c.save,
                    qlonglong(timer.elapsed()));
        write(QStringLiteral("DROP TRIGGER SlowSave"));

        EXPECT_EQ(error, stopped);
        EXPECT_EQ(stored(QString::fromLatin1(c.whatItWrites)).toInt(), 0) << "nothing of the save";
        EXPECT_GT(c.call(*admin), 0) << "the same save without the slow statement: " << admin->errorMessage().toStdString();
    }
}

} // namespace
