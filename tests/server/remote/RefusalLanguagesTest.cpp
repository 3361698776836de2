/*
 * Sends each kind of refused call through a live server and checks the text the client receives:
 * its English line must match exactly, and its other line must hold Arabic letters. SetUp seeds a
 * centre with an order, a unit used by a primary material, and a cash ledger just under its limit,
 * so each call in the table is refused for its own reason. RefusalOf turns a thrown error or a
 * failure value into that text. The table runs on two clients, and a final count shows that none
 * of the refused calls stored anything.
 */
#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "tests/server/support/AdminServerTest.h"
#include "tests/server/support/WireValues.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

// The refusals of the real server as a client meets them, over TCP and over HTTP: each in English
// and, on the next line, in Arabic, whatever part of the server refuses (a method's check, the
// books, the database engine, its triggers, the dispatch of calls). Which texts exist at all is
// held by the scan of the server's sources (ServerTextsTest.cpp).
namespace {

constexpr int AdminId = 2; // the administrator of a new database
using VoucherType::Collect;
using VoucherType::Deposit;
using VoucherType::Outlay;

class RefusalLanguages : public AdminServerTest
{
protected:
    void SetUp() override
    {
        AdminServerTest::SetUp();
        // Trace: the ledger's 99999999999.9999 plus the deposit's 1.0000 makes the
        // 100,000,000,000.9999 named in the deposit case. Order 31 belongs to centre 7, and unit 1
        // is in use by material 5, which the trigger case relies on.
        write(QStringLiteral("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (7, 'c', 'c');"
                             "INSERT INTO Orders (Order_id, Center_id, Total_Cost) VALUES (31, 7, 100);"
                             "INSERT INTO Units (Unit_id, Name_a, Name_e) VALUES (1, 'غرام', 'Gram');"
                             "INSERT INTO PrimaryMaterials (PMaterial_id, Name_a, Name_e, Unit_id) "
                             "VALUES (5, 'زركون', 'Zircon', 1);"
                             // The cash ledger of March 2024 a ten-thousandth short of what a ledger keeps.
                             "INSERT INTO Cash_ledger (Year_id, Month_id, Start_debits, Start_credits, Trans_debits, "
                             "Trans_credits, End_debits, End_credits) VALUES (2024, 3, 0, 0, 99999999999.9999, 0, "
                             "99999999999.9999, 0);"));
    }

    // The text of the call's refusal: its error, or the session's error text after a failure value.
    static QString RefusalOf(AdminClient &client, const std::function<bool(AdminClient &)> &call)
    {
        // A call that succeeds yields a marker that never equals an expected text, so that case
        // fails instead of passing.
        try {
            if (call(client))
                return QStringLiteral("(not refused)");
        } catch (const AppError &error) {
            return error.message();
        }
        // A false return carries no message of its own, so the text comes from the session's
        // error.
        return client.errorMessage();
    }
};

bool HoldsArabic(const QString &text)
{
    // The Arabic block of Unicode, compiled once and reused on every call.
    static const QRegularExpression arabic(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
    return text.contains(arabic);
}

TEST_F(RefusalLanguages, EveryKindOfRefusalReachesTheClientInBothLanguages)
{
    const struct {
        const char *what;
        std::function<bool(AdminClient &)> call;
        const char *english;
    } refusals[] = {
        {"an outlay by card, which its screen does not offer",
         [](AdminClient &c) {
             return c.saveVoucher(Outlay, 0, 20240305, 7, 31, QStringLiteral("5.0000"), QStringLiteral("0.0000"),
                                  AdminId, PayMethod::CreditCard)
                    != 0;
         },
         "The pay method 2 is not valid for this voucher."},
        {"an outlay above the largest amount, which names it",
         [](AdminClient &c) {
             // One cent above the 1,000,000,000.00 that the expected text names.
             return c.saveVoucher(Outlay, 0, 20240305, 7, 31, QStringLiteral("1000000000.0100"),
                                  QStringLiteral("0.0000"), AdminId)
                    != 0;
         },
         "Incorrect amount of money. A voucher takes at most 1,000,000,000.00; pay a larger amount in more than one "
         "voucher."},
        {"a deposit that takes the cash ledger past what it keeps",
         [](AdminClient &c) {
             return c.saveVoucher(Deposit, 0, 20240305, 0, 0, QStringLiteral("0.0000"), QStringLiteral("1.0000"),
                                  AdminId)
                    != 0;
         },
         "The voucher could not be posted to the ledgers: The cash ledger of 3/2024 would hold 100,000,000,000.9999, "
         "more than 100,000,000,000.00, the largest total that a ledger keeps; nothing was stored."},
        {"another user's voucher",
         [](AdminClient &c) {
             // User 99 is not the session's user, AdminId.
             return c.saveVoucher(Collect, 0, 20240305, 7, 31, QStringLiteral("0.0000"), QStringLiteral("5.0000"), 99)
                    != 0;
         },
         "The user 99 is not the user of this session."},
        {"a statement the database engine refuses", [](AdminClient &c) { return c.exec(QStringLiteral("SELEC 1")); },
         "near \"SELEC\": syntax error"},
        {"a row that a trigger of the schema keeps",
         [](AdminClient &c) { return c.exec(QStringLiteral("DELETE FROM Units WHERE Unit_id = 1")); },
         "This unit is used by primary materials and cannot be deleted"},
        {"a method that the server does not have",
         [](AdminClient &c) { return c.call(QStringLiteral("NoSuchMethod"), {}).toBool(); },
         "Unknown method TMethodAdmin.NoSuchMethod."},
        {"an argument of another kind",
         [](AdminClient &c) { return c.call(QStringLiteral("GetNextOrderStatus"), {Text("31")}).toBool(); },
         "Argument 1 of TMethodAdmin.GetNextOrderStatus: Expected an integer but found text."},
    };
    // A second client over HTTP; every refusal is checked on the fixture's client and then on this
    // one.
    AdminClient overHttp(server, RemoteTransport::Http);
    for (AdminClient *client : {admin.get(), &overHttp}) {
        for (const auto &r : refusals) {
            SCOPED_TRACE(r.what);
            const QString refusal = RefusalOf(*client, r.call);
            // Only the English line must match exactly; the Arabic line is checked for Arabic
            // letters, not for its wording.
            EXPECT_EQ(EnglishLineOf(refusal), QString::fromUtf8(r.english));
            EXPECT_TRUE(HoldsBothLanguages(refusal) && HoldsArabic(ArabicLineOf(refusal)))
                << "no Arabic line: " << refusal.toStdString();
        }
    }
    // Every refusal ran twice, yet no voucher exists and unit 1 is still there.
    EXPECT_EQ(stored("SELECT (SELECT count(*) FROM Vouchers) || '|' || (SELECT count(*) FROM Units)").toString(), "0|1")
        << "nothing of the refused calls";
}

} // namespace
