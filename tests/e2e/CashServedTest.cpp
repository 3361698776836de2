/*
 * Tests the server's cash methods and voucher deletion through the client's TMethodAdminClient
 * proxy over TCP against a fresh shared server. SetUp logs in as Admin, builds the proxy and adds
 * centre 7. saveVoucher writes a voucher row straight into the database and then posts it through
 * the proxy's UpdateCustLedger and UpdateCashLedger. cashBox and centre read the two balances
 * directly, so the tests compare proxy answers and error texts with what the tables hold.
 */
#include "client/core/ServerMethodProxies.h"
#include "foundation/utils/Encodings.h"
#include "foundation/vocabulary/ErrorMessageCodes.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "tests/e2e/ServedCalls.h"
#include "tests/server/support/SharedServer.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

Money M(const char *text)
{
    // Parses a decimal text such as "100" into Money.
    return Money::fromString(QString::fromLatin1(text));
}

int Day(int day)
{
    // Day(10) is 20240110. Later days give larger integers, which the server receives as voucher
    // dates.
    return 20240100 + day;
}

// The cash methods and the voucher deletion through the client's proxy against the real program.
class CashServed : public ::testing::Test
{
protected:
    void SetUp() override
    {
        connection = server.connect(RemoteTransport::Tcp);
        // The name and password go through EncodeUrlLetterPairs as raw Login_User arguments, and
        // the call must answer true before anything else runs.
        ASSERT_EQ(connection
                      ->call("TUserSecurity", "Login_User",
                             {RemoteValue::text(EncodeUrlLetterPairs(QStringLiteral("Admin"))),
                              RemoteValue::text(EncodeUrlLetterPairs(ServerProcess::AdminPassword))})
                      .result,
                  RemoteValue::boolean(true));
        admin = std::make_unique<TMethodAdminClient>(*connection);
        // Every test posts to centre 7, and centre() reads its balance.
        database().execute(QStringLiteral("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (7, 'a', 'b')"));
    }

    db::Connection &database()
    {
        // Opened on first use, so one direct connection serves the whole test.
        if (!m_database)
            m_database = std::make_unique<db::Connection>(server.databasePath());
        return *m_database;
    }

    // A cash voucher of user 3, saved as the client saves it: the row and its postings.
    void saveVoucher(int type, int id, int date, const char *amount, int centre)
    {
        // Types 0 and 3 put the amount on the credits side and the others on the debits side. For
        // example, type 0 with "100" gives credits 100 and debits 0; the cash ledger gets (100, 0)
        // with its sides swapped, so cashBox reads 100 and centre reads -100.
        const bool in = type == 0 || type == 3;
        const Money debits = in ? Money() : M(amount);
        const Money credits = in ? M(amount) : Money();
        database().execute(
            QStringLiteral("INSERT INTO Vouchers (Voucher_type, Voucher_id, Voucher_date, Center_id, Order_id, Debits, "
                           "Credits, Pay_method, User_id, Deleted) VALUES (?1, ?2, ?3, ?4, 0, ?5, ?6, 0, 3, 0)"),
            {type, id, date, centre, debits.toDouble(), credits.toDouble()});
        // Centre 0 stands for no customer, so only the cash ledger is posted.
        if (centre > 0) {
            ASSERT_TRUE(admin->UpdateCustLedger(centre, date, debits, credits));
        }
        ASSERT_TRUE(admin->UpdateCashLedger(date, credits, debits));
    }

    Money read(const QString &sql)
    {
        db::Statement statement(database(), sql);
        EXPECT_TRUE(statement.next()) << sql.toStdString();
        return Money::fromDouble(statement.toDouble(0));
    }
    Money cashBox() { return read(QStringLiteral("SELECT End_debits - End_credits FROM Cash_ledger")); }
    Money centre() { return read(QStringLiteral("SELECT Debits - Credits FROM Centers WHERE Center_id = 7")); }

    ServerProcess &server = SharedServer::Fresh();
    std::unique_ptr<RemoteConnection> connection;
    std::unique_ptr<TMethodAdminClient> admin;

private:
    std::unique_ptr<db::Connection> m_database;
};

TEST_F(CashServed, TheCashCheckPassesAndRefuses)
{
    saveVoucher(0, 1, Day(10), "100", 7);
    saveVoucher(1, 1, Day(12), "50", 0);
    // After 100 collected on day 10 and 50 paid on day 12, user 3 holds 50 up to day 31. The
    // amount before day 12 is 100, so day 12's own outlay is not counted.
    EXPECT_EQ(admin->UserCashAmount(3, Day(31)), M("50"));
    EXPECT_EQ(admin->PreviousCashAmount(Day(12), 3), M("100"));

    const QString atDay = QStringLiteral("This procedure can not be completed. cash ledger will be less than zero");
    const QString later = atDay + QStringLiteral(" on one of the future days");
    // newDate and newValue describe the voucher as it will be, and oldDate and oldValue as it was;
    // zeros stand for a new voucher or a deletion.
    struct Case {
        const char *name;
        int newDate;
        const char *newValue;
        int oldDate;
        const char *oldValue;
        int type;
        QString refusal;
    };
    // Against 100 in on day 10 and 50 out on day 12: 50 more on day 11 leaves day 12 at 0 and is
    // allowed, while 51 leaves it at -1 and is refused as later. 101 on day 10 exceeds that day's
    // 100. Deleting the collect leaves day 12 at -50. Moving the 50 to day 20 is allowed, but
    // raising it to 101 is refused.
    const Case cases[] = {
        {"a new outlay that leaves the later day at zero", Day(11), "50", 0, "0", 1, QString()},
        {"a new outlay that empties a later day", Day(11), "51", 0, "0", 1, later},
        {"a new outlay beyond the day's cash", Day(10), "101", 0, "0", 4, atDay},
        {"deleting the collect voucher", 0, "0", Day(10), "100", 0, later},
        {"an outlay moved past the last voucher day", Day(20), "100", Day(12), "50", 1, QString()},
        {"an outlay moved and raised past the last voucher day", Day(20), "101", Day(12), "50", 1, later},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument picks the mode: false answers with a bool, while true raises the
        // refusal text, which EnglishErrorOf returns, or "(no error)" when there is none.
        EXPECT_EQ(admin->ValidateCashLedger(3, c.newDate, M(c.newValue), c.oldDate, M(c.oldValue), c.type, false),
                  c.refusal.isEmpty());
        EXPECT_EQ(EnglishErrorOf([&] {
                      admin->ValidateCashLedger(3, c.newDate, M(c.newValue), c.oldDate, M(c.oldValue), c.type, true);
                  }),
                  c.refusal.isEmpty() ? QStringLiteral("(no error)") : c.refusal);
    }
}

TEST_F(CashServed, DeletionReversesBothLedgersExactlyOnce)
{
    saveVoucher(0, 1, Day(10), "100", 7);
    saveVoucher(1, 1, Day(12), "30", 7);
    // 100 in and 30 out leave 70 in the box and -70 on the centre.
    ASSERT_EQ(cashBox(), M("70"));
    ASSERT_EQ(centre(), M("-70"));

    // The collect voucher still pays for the later outlay.
    EXPECT_FALSE(admin->DeleteVoucher(0, 1, true));
    EXPECT_EQ(EnglishLineOf(admin->ErrorMessage()),
              QStringLiteral("This procedure can not be completed. cash ledger will be less than zero on one of the "
                             "future days"));
    EXPECT_EQ(admin->ErrorMessageCode(), CashBelowZeroLaterCode);
    EXPECT_EQ(cashBox(), M("70"));

    // The order matters: deleting the outlay first brings the box to 100 and the centre to -100,
    // and deleting the collect then brings both to 0. A second deletion of the same voucher
    // answers false with no message.
    for (const auto &[type, expectedCash, expectedCentre] :
         {std::tuple{1, "100", "-100"}, std::tuple{0, "0", "0"}}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(admin->DeleteVoucher(type, 1, true));
        EXPECT_FALSE(admin->DeleteVoucher(type, 1, true));
        EXPECT_EQ(EnglishLineOf(admin->ErrorMessage()), QString()) << "a voucher deleted already is no failure";
        EXPECT_EQ(cashBox(), M(expectedCash));
        EXPECT_EQ(centre(), M(expectedCentre));
    }
    // Deletion sets the Deleted flag, so both rows remain and the flags add up to 2.
    EXPECT_EQ(read(QStringLiteral("SELECT SUM(Deleted) FROM Vouchers")), M("2"));
    // The question the server would have asked is kept in its log.
    EXPECT_TRUE(server.logText().contains(QStringLiteral("Attempt to delete voucher (Outlay slip 1).")))
        << server.logText().toStdString();
    EXPECT_EQ(admin->UserCashAmount(3, Day(31)), Money());
    // An unknown id is reported by its number.
    EXPECT_FALSE(admin->DeleteVoucher(1, 99, true));
    EXPECT_EQ(EnglishLineOf(admin->ErrorMessage()), QStringLiteral("Voucher number (99) not found."));
}

// A deletion that the database fails, in the voucher's read or in its reversal, answers false
// with the database's text, and leaves both ledgers and the voucher as they were.
TEST_F(CashServed, AFailedDeletionAnswersFalseWithItsText)
{
    saveVoucher(0, 1, Day(10), "100", 7);
    const struct {
        const char *what;
        const char *spoil;
        const char *mend;
        const char *text;
    } failures[] = {
        {"a reversal that the database refuses",
         "CREATE TRIGGER audit_lock BEFORE UPDATE ON Cash_ledger "
         "BEGIN SELECT RAISE(ABORT, 'the cash ledger is locked for the audit'); END",
         "DROP TRIGGER audit_lock", "the cash ledger is locked for the audit"},
        {"a voucher that cannot be read", "ALTER TABLE Vouchers RENAME COLUMN Pay_method TO Paid_by",
         "ALTER TABLE Vouchers RENAME COLUMN Paid_by TO Pay_method", "Pay_method"},
    };
    // Each case spoils the schema, checks that the deletion answers false with the database's text
    // and code 0, and mends the schema before checking that nothing changed, so the final deletion
    // runs against a sound schema.
    for (const auto &failure : failures) {
        SCOPED_TRACE(failure.what);
        // The trigger aborts the cash ledger update of the reversal. The renamed column makes the
        // voucher's read fail, with the missing column's name in the text.
        database().execute(QString::fromLatin1(failure.spoil));
        EXPECT_FALSE(admin->DeleteVoucher(0, 1, true));
        EXPECT_TRUE(admin->ErrorMessage().contains(QLatin1String(failure.text))) << admin->ErrorMessage().toStdString();
        EXPECT_EQ(admin->ErrorMessageCode(), 0);
        database().execute(QString::fromLatin1(failure.mend));
        EXPECT_EQ(read(QStringLiteral("SELECT SUM(Deleted) FROM Vouchers")), Money());
        EXPECT_EQ(cashBox(), M("100"));
        EXPECT_EQ(centre(), M("-100"));
    }
    EXPECT_TRUE(admin->DeleteVoucher(0, 1, true)) << admin->ErrorMessage().toStdString();
}

} // namespace
