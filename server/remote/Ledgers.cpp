/*
 * Posts debit and credit movements into monthly ledger rows, either a centre's rows in Cust_ledger
 * or the cash box's rows in Cash_ledger, and reads balances back from them. The Update methods
 * check the posting date and call PostCustLedger or PostCashLedger, which run PostMovement inside
 * a PostingTransaction; the customer path then copies the ledger's latest closing balance into
 * Centers. PostMovement creates or updates the posting month's row and then shifts the opening and
 * closing balances of every later month by the same movement. Months are compared as Year_id * 100
 * + Month_id. Start and end amounts are netted so that one side is 0, while Trans_debits and
 * Trans_credits hold raw sums.
 */
#include "server/remote/BooksService.h"

#include "foundation/common/MoneyBounds.h"
#include "foundation/common/SharedRefusals.h"
#include "foundation/utils/DateChecks.h"
#include "foundation/utils/Log.h"
#include "foundation/utils/TextUtils.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/dataset/NumberFormat.h"
#include "platform/db/Statement.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/remote/LedgerPostings.h"
#include "server/remote/PostingTransaction.h"
#include "server/remote/StatementValues.h"

#include <QLocale>

namespace {

int MonthNumber(int year, int month)
{
    // Orders months the way the SQL's Year_id * 100 + Month_id does: month 3 of year 40 is 4003,
    // which sorts after 4002 and before 4101.
    return year * 100 + month;
}

// One ledger: the cash box (no centre) or a centre's rows of Cust_ledger. Every statement keys
// on the centre first, so the two share their text.
struct LedgerScope {
    QString table;
    // Unset for the cash box, whose statements then carry no Center_id test.
    std::optional<int> centre;

    // The month is always ?1 and the centre ?2, matching the order that values() returns.
    QString where(const QString &monthTest) const
    {
        return centre ? QStringLiteral(" WHERE Center_id = ?2 AND %1").arg(monthTest)
                      : QStringLiteral(" WHERE %1").arg(monthTest);
    }
    QVariantList values(int month) const
    {
        return centre ? QVariantList{month, *centre} : QVariantList{month};
    }
};

// Debits against credits, netted so that at most one side is not 0.
void NetBalance(Money &DebitSide, Money &CreditSide, Money Debits, Money Credits)
{
    // Debits 150 against credits 100 give a debit side of 50 and a credit side of 0; equal amounts
    // give 0 on both sides.
    DebitSide = Debits > Credits ? Debits - Credits : Money();
    CreditSide = Credits > Debits ? Credits - Debits : Money();
}

// The closing balance (debits minus credits) of the latest row before the month; 0 without one.
Money BalanceBefore(db::Connection &connection, const LedgerScope &scope, int month)
{
    // Strictly earlier months only, so the month being asked about is never its own opening.
    db::Statement latest(connection, QStringLiteral("SELECT End_debits, End_credits FROM ") + scope.table +
                                         scope.where(QStringLiteral("Year_id * 100 + Month_id < ?1")) +
                                         QStringLiteral(" ORDER BY Year_id DESC, Month_id DESC LIMIT 1"));
    latest.bind(scope.values(month));
    return latest.next() ? MoneyColumn(latest, 0) - MoneyColumn(latest, 1) : Money();
}

// A ledger row keeps only amounts that its REAL columns hold exactly (MoneyBounds.h).
void CheckKept(const LedgerScope &scope, int month, std::initializer_list<Money> amounts)
{
    for (const Money amount : amounts) {
        // The first amount out of range throws, before anything in this row is written; the month
        // number is split back into month (% 100) and year (/ 100) for the text.
        if (!IsKeptTotal(amount))
            throw AppError(
                InBothLanguages(QStringLiteral("The %1 of %2/%3 would hold %4, more than %5, the largest total that a "
                                               "ledger keeps; nothing was stored.")
                                    .arg(scope.centre
                                             ? QStringLiteral("customer ledger of the centre %1").arg(*scope.centre)
                                             : QStringLiteral("cash ledger")),
                                QStringLiteral("كان %1 لشهر %2/%3 سيحمل %4، وهو أكثر من %5، أكبر إجمالي يحفظه دفتر "
                                               "الحسابات؛ لم يُحفظ شيء.")
                                    .arg(scope.centre ? QStringLiteral("حساب العميل %1").arg(*scope.centre)
                                                      : QStringLiteral("حساب الصندوق")))
                    .arg(month % 100)
                    .arg(month / 100)
                    .arg(MoneyDisplayText(amount), MoneyDisplayText(LargestTotal)));
    }
}

// Adds the movement to the month's row (created with the latest earlier closing balance as its
// opening) and carries it into every later row.
void PostMovement(db::Connection &connection, const LedgerScope &scope, int date, Money Debits, Money Credits)
{
    // The date is read as a year, month and day packed into one number: 120315 gives year 12,
    // month 3 and the month number 1203.
    const int year = date / 10000;
    const int month = (date % 10000) / 100;
    const int number = MonthNumber(year, month);
    const QString thisMonth = QStringLiteral("Year_id * 100 + Month_id = ?1");

    db::Statement row(connection, QStringLiteral("SELECT Start_debits, Start_credits, Trans_debits, Trans_credits FROM ") +
                                      scope.table + scope.where(thisMonth));
    row.bind(scope.values(number));
    Money startDebits, startCredits, transDebits, transCredits;
    const bool exists = row.next();
    if (exists) {
        startDebits = MoneyColumn(row, 0);
        startCredits = MoneyColumn(row, 1);
        transDebits = MoneyColumn(row, 2);
        transCredits = MoneyColumn(row, 3);
    } else {
        // A new month opens with the previous closing balance, placed on the debit side if it is 0
        // or more and on the credit side otherwise: -70 opens with 70 of credits.
        const Money opening = BalanceBefore(connection, scope, number);
        if (opening >= Money())
            startDebits = opening;
        else
            startCredits = -opening;
    }
    // The month's movements accumulate unnetted; only the closing balance is netted.
    transDebits += Debits;
    transCredits += Credits;
    Money endDebits, endCredits;
    // Start debits 40 with trans credits 100 close at 60 of credits.
    NetBalance(endDebits, endCredits, startDebits + transDebits, startCredits + transCredits);
    CheckKept(scope, number, {startDebits, startCredits, transDebits, transCredits, endDebits, endCredits});

    const QVariantList amounts{startDebits.toDouble(), startCredits.toDouble(), transDebits.toDouble(),
                               transCredits.toDouble(), endDebits.toDouble(), endCredits.toDouble()};
    if (exists) {
        QVariantList values = scope.values(number);
        values += amounts;
        // The SET placeholders follow the WHERE ones: they start at ?3 for a centre (?1 month, ?2
        // centre) and at ?2 for the cash box.
        const int first = int(scope.values(number).size()) + 1;
        connection.execute(QStringLiteral("UPDATE ") + scope.table +
                               QStringLiteral(" SET Start_debits = ?%1, Start_credits = ?%2, Trans_debits = ?%3, "
                                              "Trans_credits = ?%4, End_debits = ?%5, End_credits = ?%6")
                                   .arg(first).arg(first + 1).arg(first + 2).arg(first + 3).arg(first + 4).arg(first + 5) +
                               scope.where(thisMonth),
                           values);
    } else {
        // Year and month take ?1 and ?2 and the six amounts ?3 to ?8; the centre is appended last
        // as ?9 even though its column is listed first.
        QVariantList values{year, month};
        values += amounts;
        if (scope.centre)
            values.append(*scope.centre);
        connection.execute(QStringLiteral("INSERT INTO ") + scope.table +
                               (scope.centre ? QStringLiteral(" (Center_id, ") : QStringLiteral(" (")) +
                               QStringLiteral("Year_id, Month_id, Start_debits, Start_credits, Trans_debits, "
                                              "Trans_credits, End_debits, End_credits) VALUES (") +
                               (scope.centre ? QStringLiteral("?9, ") : QString()) +
                               QStringLiteral("?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"),
                           values);
    }

    const QString laterMonths = QStringLiteral("Year_id * 100 + Month_id > ?1");
    db::Statement later(connection, QStringLiteral("SELECT Year_id, Month_id, Start_debits, Start_credits, End_debits, "
                                                   "End_credits FROM ") +
                                        scope.table + scope.where(laterMonths));
    later.bind(scope.values(number));
    struct Carried {
        int month;
        Money startDebits, startCredits, endDebits, endCredits;
    };
    // All later rows are read and checked before any is updated, so a row that would overflow
    // stops the carry before any later row changes, and the updates run only after the reading
    // statement has been stepped to its end.
    std::vector<Carried> carried;
    while (later.next()) {
        Carried next{MonthNumber(int(later.toInt64(0)), int(later.toInt64(1))), {}, {}, {}, {}};
        // The movement moves each later balance by Debits minus Credits: a start of 30 credits
        // with 50 of debits posted becomes 20 debits. Later months' Trans columns are left as they
        // are.
        NetBalance(next.startDebits, next.startCredits, MoneyColumn(later, 2) + Debits, MoneyColumn(later, 3) + Credits);
        NetBalance(next.endDebits, next.endCredits, MoneyColumn(later, 4) + Debits, MoneyColumn(later, 5) + Credits);
        CheckKept(scope, next.month, {next.startDebits, next.startCredits, next.endDebits, next.endCredits});
        carried.push_back(next);
    }
    for (const Carried &next : carried) {
        // Each later row is located by its own month number bound as ?1.
        QVariantList values = scope.values(next.month);
        const int first = int(values.size()) + 1;
        values += QVariantList{next.startDebits.toDouble(), next.startCredits.toDouble(), next.endDebits.toDouble(),
                               next.endCredits.toDouble()};
        connection.execute(QStringLiteral("UPDATE ") + scope.table +
                               QStringLiteral(" SET Start_debits = ?%1, Start_credits = ?%2, End_debits = ?%3, "
                                              "End_credits = ?%4")
                                   .arg(first).arg(first + 1).arg(first + 2).arg(first + 3) +
                               scope.where(thisMonth),
                           values);
    }
}

struct Closing {
    Money debits, credits;
    Money balance() const { return debits - credits; }
};

// The closing balance of the scope's latest month; 0 and 0 for an empty ledger.
Closing LatestClosing(db::Connection &connection, const LedgerScope &scope)
{
    // The latest month of the whole ledger, not of a given month, so a back-dated posting still
    // returns the current closing balance.
    db::Statement latest(connection, QStringLiteral("SELECT End_debits, End_credits FROM ") + scope.table +
                                         (scope.centre ? QStringLiteral(" WHERE Center_id = ?1") : QString()) +
                                         QStringLiteral(" ORDER BY Year_id DESC, Month_id DESC LIMIT 1"));
    if (scope.centre)
        latest.bind(1, *scope.centre);
    return latest.next() ? Closing{MoneyColumn(latest, 0), MoneyColumn(latest, 1)} : Closing{};
}

} // namespace

QString BalanceLabel(Money Amount)
{
    // A zero balance has no label at all.
    if (Amount == Money())
        return QString();
    const Money magnitude = Amount < Money() ? -Amount : Amount;
    QString text = magnitude.toString();
    // Trailing zeros and then a bare point are dropped: "12.50" becomes "12.5" and "12.00" becomes
    // "12".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // The number is shown with the system locale's decimal point; the sign is dropped and carried
    // by the word, Creditor for a negative balance and Debitor for a positive one.
    text.replace(u'.', QLocale::system().decimalPoint());
    return text + u' '
           + (Amount < Money() ? BiDiText(QStringLiteral("Creditor"), QStringLiteral("دائن"))
                               : BiDiText(QStringLiteral("Debitor"), QStringLiteral("مدين")));
}

void PostCustLedger(db::Connection &connection, int Center_id, int Trans_date, Money Debits, Money Credits)
{
    PostingTransaction transaction(connection);
    const LedgerScope scope{QStringLiteral("Cust_ledger"), Center_id};
    PostMovement(connection, scope, Trans_date, Debits, Credits);
    // Centers keeps the closing balance of the ledger's latest month, read after the carry so that
    // it includes this posting.
    const Closing closing = LatestClosing(connection, scope);
    connection.execute(QStringLiteral("UPDATE Centers SET Debits = ?1, Credits = ?2 WHERE Center_ID = ?3"),
                       {closing.debits.toDouble(), closing.credits.toDouble(), Center_id});
    // commit is reached only when the posting and the Centers update have both succeeded without
    // throwing.
    transaction.commit();
}

void PostCashLedger(db::Connection &connection, int Voucher_date, Money Debits, Money Credits)
{
    PostingTransaction transaction(connection);
    PostMovement(connection, LedgerScope{QStringLiteral("Cash_ledger"), std::nullopt}, Voucher_date, Debits, Credits);
    transaction.commit();
}

namespace {

// A posting's month is that of a voucher's date, of either calendar as vouchers are.
void RequirePostingDate(int date)
{
    // The date must be present and valid in either the Gregorian or the Hijri calendar before
    // anything is posted.
    RequireDate({QStringLiteral("the posting's date"), QStringLiteral("تاريخ الترحيل")}, date, DateNeed::Required,
                DateCalendars::GregorianOrHijri);
}

} // namespace

void BooksService::UpdateCustLedger(int Center_id, int Trans_date, Money Debits, Money Credits)
{
    try {
        RequirePostingDate(Trans_date);
        PostCustLedger(*m_connection.connection(), Center_id, Trans_date, Debits, Credits);
    } catch (const std::exception &failure) {
        // The failure is logged with only its English line and then rethrown unchanged to the
        // caller.
        WriteLogLine(QStringLiteral("UpdateCustLedger: ") + EnglishLineOf(QString::fromUtf8(failure.what())));
        throw;
    }
}

void BooksService::UpdateCashLedger(int Voucher_date, Money Debits, Money Credits)
{
    try {
        RequirePostingDate(Voucher_date);
        PostCashLedger(*m_connection.connection(), Voucher_date, Debits, Credits);
    } catch (const std::exception &failure) {
        WriteLogLine(QStringLiteral("UpdateCashLedger: ") + EnglishLineOf(QString::fromUtf8(failure.what())));
        throw;
    }
}

Money BooksService::CustBalance(int Center_id, int Year_id, int Month_id)
{
    // Year and month must both be 0 or both be set; a mismatch is logged and answered as 0 instead
    // of throwing.
    if ((Year_id == 0) != (Month_id == 0)) {
        WriteLogLine(QStringLiteral("[CustBalance] ") + YearWithoutMonthRefusal().shown());
        return Money();
    }
    const auto connection = m_connection.connection();
    // When both are 0, the answer is the balance that PostCustLedger copied into Centers, or 0 for
    // an unknown centre. Otherwise, asking for rows before the next month number includes the
    // month itself: month 12 of year 40 asks for rows before 4013, which takes 4012 and excludes
    // 4101.
    if (Year_id == 0) {
        db::Statement centre(*connection, QStringLiteral("SELECT Debits, Credits FROM Centers WHERE Center_id = ?1"));
        centre.bind(1, Center_id);
        return centre.next() ? MoneyColumn(centre, 0) - MoneyColumn(centre, 1) : Money();
    }
    // The month's own row, else the latest one before it: the latest row before the next month.
    return BalanceBefore(*connection, LedgerScope{QStringLiteral("Cust_ledger"), Center_id},
                         MonthNumber(Year_id, Month_id) + 1);
}

QString BooksService::CustBalanceStr(int Center_id, int Year_id, int Month_id)
{
    return BalanceLabel(CustBalance(Center_id, Year_id, Month_id));
}

Money BooksService::CashAmount()
{
    // An empty cash ledger gives a balance of 0.
    return LatestClosing(*m_connection.connection(), LedgerScope{QStringLiteral("Cash_ledger"), std::nullopt}).balance();
}

void BooksService::RecalcustLedger()
{
}
