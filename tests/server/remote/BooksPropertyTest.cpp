#include "foundation/vocabulary/OrderCodes.h"
#include "foundation/vocabulary/StockTypes.h"
#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "server/security/PasswordHash.h"
#include "tests/server/support/AdminClient.h"
#include "tests/server/support/QuickPasswordHashes.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SqlCodes.h"

#include <gtest/gtest.h>

#include <QMap>

#include <iostream>
#include <random>
#include <thread>

// Several users at once send a seeded run of random calls to the real server, permitted and
// refused alike: vouchers saved, changed and deleted, deposits and draws, deliveries and other
// moves of orders, statements and deltas that write the orders, stock documents. Whatever each
// call answers, the books stay whole afterwards: the ledgers equal the vouchers, each order's paid
// total is what its cash vouchers paid, every move of an order has its history row, and no cash
// or stock is below zero. DRAVENOR_BOOKS_SEED replays a run; the seed of every run is printed.
namespace {

using VoucherType::Collect;
using VoucherType::Deposit;
using VoucherType::Draw;
using VoucherType::Outlay;
constexpr int StepsPerUser = 80;
// The vouchers paid in cash that move the cash box, and those of them that pay for an order.
const QString CashVouchers = QStringLiteral("Pay_method = %1 AND Voucher_type IN (%2)")
                                 .arg(PayMethod::Cash)
                                 .arg(SqlCodes(VoucherType::MovingCash));
const QString CashPayingForOrder = QStringLiteral("Pay_method = %1 AND Voucher_type IN (%2)")
                                       .arg(PayMethod::Cash)
                                       .arg(SqlCodes(VoucherType::PayingForOrder));
const QString StaffPassword = QStringLiteral("staff's pass");

// The orders of the run by centre; order 99 does not exist.
const QMap<int, int> OrderCentres = {{31, 7}, {32, 7}, {33, 7}, {34, 8}, {35, 8}, {36, 8}};
const int Orders[] = {31, 32, 33, 34, 35, 36, 99};
// Days in two months, so that postings carry into a later month.
const int Days[] = {20240228, 20240305, 20240306, 20240402};

struct User {
    const char *name;
    int id;
    RemoteTransport transport;
};
const User Users[] = {{"Admin", 2, RemoteTransport::Tcp},
                      {"Cashier", 3, RemoteTransport::Http},
                      {"Driver", 4, RemoteTransport::Tcp}};

// Every screen whose rights let one of the run's calls through: the cashier holds all rights of
// the first five, and the driver none of any. A screen left out of a user's rows would be allowed.
const char *const Screens[] = {"Voucher_Collect",   "Voucher_Outlay",  "Cash_Deposit",      "Cash_Draw",
                               "Delivery_Order",    "New_Order",       "ReturnNew_Order",   "PatientWork_Order",
                               "PrepareWork_Order", "LabWork_Order",   "ApprovalWork_Order", "Stock_IN",
                               "Stock_Out",         "SearchOrders_List"};
constexpr int CashierScreens = 5;
constexpr int AllRights = 15;

using Rng = std::mt19937_64;

int Pick(Rng &rng, int count)
{
    return int(std::uniform_int_distribution<int>(0, count - 1)(rng));
}

template <typename T, size_t N>
T PickOf(Rng &rng, const T (&values)[N])
{
    return values[Pick(rng, int(N))];
}

// Mostly ordinary amounts with up to four decimals; now and then one the books must refuse or
// one at the bound.
QString AnAmount(Rng &rng)
{
    switch (Pick(rng, 12)) {
    case 0:
        return QStringLiteral("0.0000");
    case 1:
        return QStringLiteral("-25.0000");
    case 2:
        return QStringLiteral("922337203685477.0000");
    case 3:
        return QStringLiteral("1000000000.0001");
    case 4:
        return QStringLiteral("1000000000.0000");
    default:
        return Money::fromUnits(std::uniform_int_distribution<qint64>(1, 5000000)(rng)).toString();
    }
}

// A reading of the database file beside the server.
class Stored
{
public:
    explicit Stored(const QString &path) : m_database(path) {}

    QVariant value(const QString &sql, const QVariantList &values = {}) { return m_database.scalar(sql, values); }
    db::Statement rows(const QString &sql) { return db::Statement(m_database, sql); }

private:
    db::Connection m_database;
};

// What one user's calls did, for the checks and for the report of a failed run.
struct Record {
    QStringList steps;
    int done = 0;                 // the steps that the server carried out
    QStringList transactionsDone; // steps whose own BEGIN, COMMIT or ROLLBACK the server ran
    QMap<int, int> historyRows; // per order: the history rows its successful moves wrote
};

// One user at the keyboard: a session of its own and its own random sequence.
class Desk
{
public:
    Desk(const ServerProcess &server, const User &user, quint64 seed)
        : m_server(server),
          m_user(user),
          m_client(server, user.transport, QString::fromLatin1(user.name),
                   user.id == 2 ? ServerProcess::AdminPassword : StaffPassword),
          m_rng(seed)
    {
    }

    // The kinds of call, each a case with its weight among the steps.
    struct Case {
        const char *name;
        int weight;
        QString (Desk::*run)();
    };
    static const std::vector<Case> &Cases()
    {
        static const std::vector<Case> cases = {
            {"deposit", 4, &Desk::deposit},
            {"draw", 3, &Desk::draw},
            {"collect voucher", 5, &Desk::collect},
            {"outlay voucher", 2, &Desk::outlay},
            {"voucher changed", 4, &Desk::changeVoucher},
            {"voucher deleted", 3, &Desk::deleteVoucher},
            {"order delivered", 3, &Desk::deliver},
            {"order sent back", 2, &Desk::sendBack},
            {"move from a status the order left", 1, &Desk::staleMove},
            {"paid total written", 2, &Desk::writePaidTotal},
            {"order total written", 2, &Desk::writeTotal},
            {"order changed by a delta", 2, &Desk::changeByDelta},
            {"stock document", 2, &Desk::stockDocument},
            {"transaction control", 2, &Desk::transactionControl},
        };
        return cases;
    }

    void run(int steps)
    {
        int total = 0;
        for (const Case &c : Cases())
            total += c.weight;
        for (int step = 0; step < steps; ++step) {
            int chosen = Pick(m_rng, total);
            const Case *kind = nullptr;
            for (const Case &c : Cases()) {
                if (chosen < c.weight) {
                    kind = &c;
                    break;
                }
                chosen -= c.weight;
            }
            QString outcome;
            try {
                outcome = (this->*kind->run)();
            } catch (const std::exception &error) {
                outcome = QStringLiteral("error: ") + QString::fromUtf8(error.what());
            }
            record.steps.append(QStringLiteral("%1. %2 %3").arg(step + 1).arg(QLatin1String(kind->name), outcome));
            if (!outcome.contains(QLatin1String("refused")) && !outcome.contains(QLatin1String("missing"))
                && !outcome.startsWith(QLatin1String("error: ")))
                ++record.done;
            if (kind->run == &Desk::transactionControl && !outcome.contains(QLatin1String("refused")))
                record.transactionsDone.append(outcome);
        }
    }

    Record record;

private:
    QString saved(int id)
    {
        return id > 0 ? QStringLiteral("-> %1").arg(id) : QStringLiteral("refused: ") + m_client.errorMessage();
    }
    int day() { return PickOf(m_rng, Days); }
    int anOrder() { return PickOf(m_rng, Orders); }
    // The order's centre, or now and then another one.
    int centreFor(int order)
    {
        const int centre = OrderCentres.value(order, 7);
        return Pick(m_rng, 5) == 0 ? 15 - centre : centre;
    }

    QString deposit()
    {
        const QString amount = AnAmount(m_rng);
        return amount + u' '
               + saved(m_client.saveVoucher(Deposit, 0, day(), 0, 0, QStringLiteral("0.0000"), amount, m_user.id));
    }
    QString draw()
    {
        const QString amount = AnAmount(m_rng);
        return amount + u' '
               + saved(m_client.saveVoucher(Draw, 0, day(), 0, 0, amount, QStringLiteral("0.0000"), m_user.id));
    }
    QString orderVoucher(int type)
    {
        const int order = anOrder();
        const int centre = centreFor(order);
        const QString amount = AnAmount(m_rng);
        const bool credit = type == Collect;
        const int payMethod = Pick(m_rng, 4) == 0 ? PayMethod::Cheque : PayMethod::Cash;
        return QStringLiteral("order %1 centre %2 amount %3 pay %4 ").arg(order).arg(centre).arg(amount).arg(payMethod)
               + saved(m_client.saveVoucher(type, 0, day(), centre, order, credit ? QStringLiteral("0.0000") : amount,
                                            credit ? amount : QStringLiteral("0.0000"), m_user.id, payMethod));
    }
    QString collect() { return orderVoucher(Collect); }
    QString outlay() { return orderVoucher(Outlay); }

    // A stored voucher (or a number past the last) with a new amount, day and pay method, now
    // and then on another order.
    QString changeVoucher()
    {
        const int type = PickOf(m_rng, {Collect, Outlay, Deposit, Draw});
        Stored stored(m_server.databasePath());
        const int last = stored
                             .value(QStringLiteral("SELECT COALESCE(MAX(Voucher_id), 0) FROM Vouchers "
                                                   "WHERE Voucher_type = ?1"),
                                    {type})
                             .toInt();
        const int id = 1 + Pick(m_rng, last + 1);
        const bool paysOrder = PaysForOrder(type);
        int order = stored
                        .value(QStringLiteral("SELECT Order_id FROM Vouchers WHERE Voucher_type = ?1 AND "
                                              "Voucher_id = ?2"),
                               {type, id})
                        .toInt();
        if (paysOrder && (order == 0 || Pick(m_rng, 4) == 0))
            order = anOrder();
        const int centre = paysOrder ? centreFor(order) : 0;
        const QString amount = AnAmount(m_rng);
        const bool credit = BringsCashIn(type);
        const int payMethod = paysOrder && Pick(m_rng, 4) == 0 ? PayMethod::Cheque : PayMethod::Cash;
        return QStringLiteral("%1/%2 order %3 centre %4 amount %5 pay %6 ")
                   .arg(type)
                   .arg(id)
                   .arg(order)
                   .arg(centre)
                   .arg(amount)
                   .arg(payMethod)
               + saved(m_client.saveVoucher(type, id, day(), centre, paysOrder ? order : 0,
                                            credit ? QStringLiteral("0.0000") : amount,
                                            credit ? amount : QStringLiteral("0.0000"), m_user.id, payMethod));
    }

    QString deleteVoucher()
    {
        const int type = PickOf(m_rng, {Collect, Outlay, Deposit, Draw});
        const int last = Stored(m_server.databasePath())
                             .value(QStringLiteral("SELECT COALESCE(MAX(Voucher_id), 0) FROM Vouchers "
                                                   "WHERE Voucher_type = ?1"),
                                    {type})
                             .toInt();
        const int id = 1 + Pick(m_rng, last + 1);
        return QStringLiteral("%1/%2 ").arg(type).arg(id)
               + (m_client.deleteVoucher(type, id) ? QStringLiteral("deleted") : QStringLiteral("refused"));
    }

    // What the order's cash vouchers paid, as the delivery screen sums it.
    QString paidTotal(int order)
    {
        const qint64 units = Stored(m_server.databasePath())
                                 .value(QStringLiteral("SELECT COALESCE(SUM(CAST(ROUND(COALESCE(Credits, 0) * 10000) "
                                                       "AS INTEGER) - CAST(ROUND(COALESCE(Debits, 0) * 10000) AS "
                                                       "INTEGER)), 0) FROM Vouchers WHERE %1 AND Order_id = ?1 AND "
                                                       "Deleted = 0")
                                            .arg(CashPayingForOrder),
                                        {order})
                                 .toLongLong();
        return Money::fromUnits(units).toString();
    }
    // The paid total, or now and then a made-up one.
    QString claimedPaid(int order) { return Pick(m_rng, 4) == 0 ? AnAmount(m_rng) : paidTotal(order); }
    // The order's state as the delivery screen loads it.
    OrderSteps::OrderState stateOf(int order)
    {
        const QStringList state =
            Stored(m_server.databasePath())
                .value(QStringLiteral("SELECT ifnull(Order_StatusId, 0) || '|' || ifnull(PrevOrder_StatusId, 0) || '|' "
                                      "|| ifnull(Is_Holded, 0) || '|' || ifnull(HoldedType_id, 0) || '|' || "
                                      "ifnull(Is_Denied, 0) FROM Orders WHERE Order_id = ?1"),
                       {order})
                .toString()
                .split(u'|');
        return {state.value(0).toInt(), state.value(1).toInt(), state.value(2).toInt() != 0, state.value(3).toInt(),
                state.value(4).toInt() != 0};
    }

    // A step of the delivery screen from the state given, with its history row when taken.
    QString step(const char *method, int order, const OrderSteps::OrderState &from, bool recordsHistory,
                 QList<RemoteValue> more = {})
    {
        more.append(RemoteValue::integer(m_user.id));
        const bool moved = m_client.call(QLatin1String(method), OrderStepArguments(order, from, more)).toBool();
        if (moved && recordsHistory)
            ++record.historyRows[order];
        return QStringLiteral("order %1 from %2: ").arg(order).arg(from.status)
               + (moved ? QStringLiteral("moved") : QStringLiteral("refused: ") + m_client.errorMessage());
    }

    // The delivery screen's steps: the delivery writes the total, the paid total and the status,
    // with the history row; the way back its status and history row.
    QString deliver()
    {
        const int order = anOrder();
        return step("DeliverOrder", order, stateOf(order), true, {RemoteValue::integer(0)});
    }
    QString sendBack()
    {
        const int order = anOrder();
        return step("SendDeliveryBack", order, stateOf(order), true);
    }
    QString staleMove()
    {
        const int order = anOrder();
        OrderSteps::OrderState stale = stateOf(order);
        ++stale.status;
        return step("DeliverOrder", order, stale, true, {RemoteValue::integer(0)});
    }

    QString exec(const QString &sql)
    {
        return m_client.exec(sql) ? QStringLiteral("done") : QStringLiteral("refused: ") + m_client.errorMessage();
    }
    QString writePaidTotal()
    {
        const int order = anOrder();
        const QString paid = claimedPaid(order);
        return QStringLiteral("order %1 paid %2 ").arg(order).arg(paid)
               + exec(QStringLiteral("Update Orders Set Credits = %2 Where Order_id = %1").arg(order).arg(paid));
    }
    QString writeTotal()
    {
        const int order = anOrder();
        const QString total = AnAmount(m_rng);
        return QStringLiteral("order %1 total %2 ").arg(order).arg(total)
               + exec(QStringLiteral("Update Orders Set Total_Cost = %2 Where Order_id = %1").arg(order).arg(total));
    }

    QString changeByDelta()
    {
        const int order = anOrder();
        Stored stored(m_server.databasePath());
        db::Statement row = stored.rows(QStringLiteral("SELECT printf('%.4f', Total_Cost), printf('%.4f', Credits) "
                                                       "FROM Orders WHERE Order_id = %1")
                                            .arg(order));
        if (!row.next())
            return QStringLiteral("order %1 missing").arg(order);
        const Money total = Money::fromString(row.toText(0));
        const Money paid = Money::fromString(row.toText(1));
        const QString newTotal = AnAmount(m_rng);
        const QString newPaid = claimedPaid(order);
        const FieldDefs fields = {{"Order_id", FieldType::Integer, 0, true, false, true},
                                  {"Total_Cost", FieldType::Money},
                                  {"Credits", FieldType::Money}};
        const Delta delta{fields,
                          {{ChangeKind::Modify,
                            {{"Order_id", order}},
                            {{"Total_Cost", QVariant::fromValue(total)}, {"Credits", QVariant::fromValue(paid)}},
                            {{"Total_Cost", QVariant::fromValue(Money::fromString(newTotal))},
                             {"Credits", QVariant::fromValue(Money::fromString(newPaid))}}}}};
        const QList<UpdateError> refused =
            m_client.applyUpdates(QStringLiteral("OrderTotals"),
                                  QStringLiteral("Select Order_id, Total_Cost, Credits From Orders"), delta);
        return QStringLiteral("order %1 total %2 paid %3 ").arg(order).arg(newTotal, newPaid)
               + (refused.isEmpty() ? QStringLiteral("written") : QStringLiteral("refused: ") + refused[0].message);
    }

    // A client text that would open, end or undo a transaction of its own, alone or around a
    // write: the server refuses each whole.
    QString transactionControl()
    {
        const int order = anOrder();
        const QString write = QStringLiteral("Update Orders Set Credits = %1 Where Order_id = %2")
                                  .arg(claimedPaid(order))
                                  .arg(order);
        switch (Pick(m_rng, 4)) {
        case 0:
            return exec(QStringLiteral("BEGIN IMMEDIATE; ") + write);
        case 1:
            return exec(write + QStringLiteral("; COMMIT"));
        case 2:
            return exec(QStringLiteral("SAVEPOINT s; ") + write + QStringLiteral("; ROLLBACK TO s"));
        default:
            return exec(QStringLiteral("RELEASE s; ") + write);
        }
    }

    QString stockDocument()
    {
        const int type = Pick(m_rng, 2) == 0 ? StockType::In : StockType::Out;
        const QString lines = QStringLiteral("%1:%2").arg(5 + Pick(m_rng, 2)).arg(AnAmount(m_rng).remove(u'-'));
        return QStringLiteral("%1 %2 ").arg(type).arg(lines)
               + saved(m_client.saveStockDocument(type, 0, day(), lines, m_user.id));
    }

    const ServerProcess &m_server;
    User m_user;
    AdminClient m_client;
    Rng m_rng;
};

quint64 RunSeed()
{
    const QByteArray chosen = qgetenv("DRAVENOR_BOOKS_SEED");
    return chosen.isEmpty() ? std::random_device()() : chosen.toULongLong();
}

class BooksProperty : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.setIni("Limits", "ConnectionsPerAddress", "8");
        db::Connection database(server.databasePath());
        const QuickPasswordHashes quick;
        const QString hash = HashPassword(StaffPassword);
        for (const User &user : Users) {
            if (user.id != 2)
                database.execute(QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name, User_pass, "
                                                "Features) VALUES (?1, 1, ?2, ?3, 0)"),
                                 {user.id, QString::fromLatin1(user.name), hash});
        }
        // The driver holds no right, so that each of his calls is one the server must refuse.
        for (const int userId : {3, 4}) {
            for (int screen = 0; screen < int(std::size(Screens)); ++screen)
                database.execute(QStringLiteral("INSERT INTO secUsersList (User_id, Sec_ID, Sec_name, Features) "
                                                "VALUES (?1, ?2, ?3, ?4)"),
                                 {userId, screen + 1, QString::fromLatin1(Screens[screen]),
                                  userId == 3 && screen < CashierScreens ? AllRights : 0});
        }
        database.execute(QStringLiteral("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (7, 'a', 'a'), "
                                        "(8, 'b', 'b')"));
        for (auto order = OrderCentres.cbegin(); order != OrderCentres.cend(); ++order) {
            // Ready for delivery after the approval of the last stage, which the way back returns to.
            database.execute(QStringLiteral("INSERT INTO Orders (Order_id, Center_id, Order_StatusId, "
                                            "PrevOrder_StatusId, Total_Cost) VALUES (?1, ?2, ?3, ?4, 100)"),
                             {order.key(), order.value(), OrderStatus::Delivery, OrderStatus::Empress2Approved});
            database.execute(QStringLiteral("INSERT INTO Order_History (TransID, Order_id, Status_id) "
                                            "VALUES (1, ?1, ?2), (2, ?1, ?3)"),
                             {order.key(), OrderStatus::Empress2Approved, OrderStatus::Delivery});
        }
        database.execute(QStringLiteral("INSERT INTO Units (Unit_id, Name_a, Name_e) VALUES (1, 'u', 'u')"));
        database.execute(QStringLiteral("INSERT INTO PrimaryMaterials (PMaterial_id, Name_a, Name_e, Unit_id) "
                                        "VALUES (5, 'm', 'm', 1), (6, 'n', 'n', 1)"));
        ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    }

    // A column as exact units, so that sums compare without binary fractions.
    static QString Units(const char *column)
    {
        return QStringLiteral("CAST(ROUND(COALESCE(%1, 0) * 10000) AS INTEGER)").arg(QLatin1String(column));
    }

    // One ledger (the cash box, or the centres' ledger per centre: its scope column) row by row
    // against the vouchers that it posts (those that pass the test and are not deleted, their
    // debits and credits as the ledger takes them): each month's movements are the vouchers'
    // amounts of that month, its opening the closing of the month before, its closing the opening
    // and the movements netted.
    void expectLedgerEqualsVouchers(Stored &stored, const QString &ledger, const QString &scope, const QString &test,
                                    const char *debits, const char *credits)
    {
        const QString vouchers = QStringLiteral("SELECT %1, Voucher_date / 100, SUM(%2), SUM(%3) FROM Vouchers "
                                                "WHERE Deleted = 0 AND %4 GROUP BY 1, 2")
                                     .arg(scope, Units(debits), Units(credits), test);
        const QString rows = QStringLiteral("SELECT %1, Year_id * 100 + Month_id, %2, %3, %4, %5, %6, %7 FROM %8 "
                                            "ORDER BY 1, 2")
                                 .arg(scope, Units("Start_debits"), Units("Start_credits"), Units("Trans_debits"),
                                      Units("Trans_credits"), Units("End_debits"), Units("End_credits"), ledger);
        struct Month {
            qint64 debits = 0, credits = 0;
        };
        QMap<QPair<int, int>, Month> posted; // (scope, year * 100 + month)
        db::Statement movements = stored.rows(vouchers);
        while (movements.next())
            posted[{int(movements.toInt64(0)), int(movements.toInt64(1))}] = {movements.toInt64(2),
                                                                              movements.toInt64(3)};

        db::Statement ledgerRows = stored.rows(rows);
        int scopeRead = -1;
        qint64 balance = 0;
        while (ledgerRows.next()) {
            const QPair<int, int> key{int(ledgerRows.toInt64(0)), int(ledgerRows.toInt64(1))};
            if (key.first != scopeRead) {
                scopeRead = key.first;
                balance = 0;
            }
            const qint64 startDebits = ledgerRows.toInt64(2), startCredits = ledgerRows.toInt64(3);
            const qint64 transDebits = ledgerRows.toInt64(4), transCredits = ledgerRows.toInt64(5);
            const qint64 endDebits = ledgerRows.toInt64(6), endCredits = ledgerRows.toInt64(7);
            const Month month = posted.take(key);
            SCOPED_TRACE(QStringLiteral("%1 %2, month %3").arg(ledger).arg(key.first).arg(key.second).toStdString());
            EXPECT_EQ(transDebits, month.debits);
            EXPECT_EQ(transCredits, month.credits);
            EXPECT_EQ(startDebits - startCredits, balance);
            EXPECT_TRUE(startDebits == 0 || startCredits == 0);
            balance += transDebits - transCredits;
            EXPECT_EQ(endDebits - endCredits, balance);
            EXPECT_TRUE(endDebits == 0 || endCredits == 0);
        }
        for (auto month = posted.cbegin(); month != posted.cend(); ++month) {
            EXPECT_TRUE(month.value().debits == 0 && month.value().credits == 0)
                << ledger.toStdString() << ": no row for " << month.key().first << ", month " << month.key().second;
        }
    }

    void expectBooksWhole()
    {
        Stored stored(server.databasePath());
        // The cash ledger takes money in (credits of collect vouchers and deposits) as its debits.
        expectLedgerEqualsVouchers(stored, QStringLiteral("Cash_ledger"), QStringLiteral("0"), CashVouchers, "Credits",
                                   "Debits");
        expectLedgerEqualsVouchers(stored, QStringLiteral("Cust_ledger"), QStringLiteral("Center_id"),
                                   QStringLiteral("Center_id > 0"), "Debits", "Credits");

        const QString centreBalances =
            QStringLiteral(
                "SELECT count(*) FROM Centers AS C WHERE %1 - %2 <> COALESCE((SELECT %3 - %4 FROM Cust_ledger AS L "
                "WHERE L.Center_id = C.Center_id ORDER BY Year_id DESC, Month_id DESC LIMIT 1), 0)")
                .arg(Units("C.Debits"), Units("C.Credits"), Units("End_debits"), Units("End_credits"));
        EXPECT_EQ(stored.value(centreBalances).toInt(), 0) << "a centre's balance is not its ledger's";

        const QString paidTotals =
            QStringLiteral(
                "SELECT group_concat(Order_id) FROM Orders AS O WHERE %1 <> (SELECT COALESCE(SUM(%2 - %3), 0) FROM "
                "Vouchers AS V WHERE V.Order_id = O.Order_id AND %4 AND Deleted = 0)")
                .arg(Units("O.Credits"), Units("V.Credits"), Units("V.Debits"), CashPayingForOrder);
        EXPECT_TRUE(stored.value(paidTotals).isNull()) << "orders whose paid total is not their cash vouchers': "
                                                       << stored.value(paidTotals).toString().toStdString();

        const QString wrongCentres =
            QStringLiteral("SELECT count(*) FROM Vouchers AS V LEFT JOIN Orders AS O ON O.Order_id = V.Order_id WHERE "
                           "(V.Voucher_type IN (%1) AND (O.Order_id IS NULL OR O.Center_id IS NOT V.Center_id)) OR "
                           "(V.Voucher_type IN (%2) AND (V.Order_id <> 0 OR COALESCE(V.Center_id, 0) <> 0))")
                .arg(SqlCodes(VoucherType::PayingForOrder), SqlCodes({Deposit, Draw}));
        EXPECT_EQ(stored.value(wrongCentres).toInt(), 0) << "vouchers off their order's centre";

        const QString negativeCash = QStringLiteral("SELECT count(*) FROM (SELECT User_id, Voucher_date, SUM(SUM(%1 - "
                                                    "%2)) OVER (PARTITION BY User_id ORDER BY Voucher_date) AS Cash "
                                                    "FROM Vouchers WHERE %3 AND Deleted = 0 GROUP BY User_id, "
                                                    "Voucher_date) WHERE Cash < 0")
                                         .arg(Units("Credits"), Units("Debits"), CashVouchers);
        EXPECT_EQ(stored.value(negativeCash).toInt(), 0) << "a user's cash below zero on some day";

        // The cash of each day that the cash check reads: the whole box's (user 0) and each user's.
        const QString cashDays =
            QStringLiteral(
                "SELECT count(*) FROM (SELECT Box, Day FROM (SELECT 0 AS Box, Voucher_date AS Day, %1 - %2 AS "
                "U FROM Vouchers WHERE %3 UNION ALL SELECT User_id, Voucher_date, %1 - %2 FROM Vouchers "
                "WHERE %3 AND User_id > 0 UNION ALL SELECT User_id, Voucher_date, -Units FROM CashDays) "
                "GROUP BY Box, Day HAVING SUM(U) <> 0)")
                .arg(Units("Credits"), Units("Debits"), CashVouchers + QStringLiteral(" AND Deleted = 0"));
        EXPECT_EQ(stored.value(cashDays).toInt(), 0) << "a day's cash in CashDays is not its vouchers'";

        const QString negativeStock = QStringLiteral("SELECT count(*) FROM (SELECT PMaterial_id FROM Stock_b GROUP BY "
                                                     "PMaterial_id HAVING SUM(%1 - %2) < 0)")
                                          .arg(Units("Qty_in"), Units("Qty_out"));
        EXPECT_EQ(stored.value(negativeStock).toInt(), 0) << "a material's stock below zero";
    }

    void expectEveryMoveHasItsHistoryRow(const QMap<int, int> &historyRows)
    {
        Stored stored(server.databasePath());
        for (auto order = OrderCentres.cbegin(); order != OrderCentres.cend(); ++order) {
            SCOPED_TRACE(order.key());
            EXPECT_EQ(stored
                          .value(QStringLiteral("SELECT count(*) FROM Order_History WHERE Order_id = ?1"),
                                 {order.key()})
                          .toInt(),
                      2 + historyRows.value(order.key()));
            EXPECT_EQ(stored.value(QStringLiteral("SELECT Order_StatusId FROM Orders WHERE Order_id = ?1"),
                                   {order.key()}),
                      stored.value(QStringLiteral("SELECT Status_id FROM Order_History WHERE Order_id = ?1 "
                                                  "ORDER BY TransID DESC LIMIT 1"),
                                   {order.key()}));
        }
    }

    ServerProcess server;
};

TEST_F(BooksProperty, TheBooksStayWholeWhateverSeveralUsersSendAtOnce)
{
    const quint64 seed = RunSeed();
    std::cout << "[   seed   ] DRAVENOR_BOOKS_SEED=" << seed << std::endl;
    RecordProperty("seed", std::to_string(seed));

    std::vector<std::unique_ptr<Desk>> desks;
    for (const User &user : Users)
        desks.push_back(std::make_unique<Desk>(server, user, seed + quint64(user.id)));
    std::vector<std::thread> threads;
    for (const auto &desk : desks)
        threads.emplace_back([&desk] { desk->run(StepsPerUser); });
    for (std::thread &thread : threads)
        thread.join();

    QMap<int, int> historyRows;
    for (const auto &desk : desks) {
        for (auto order = desk->record.historyRows.cbegin(); order != desk->record.historyRows.cend(); ++order)
            historyRows[order.key()] += order.value();
    }
    expectBooksWhole();
    expectEveryMoveHasItsHistoryRow(historyRows);

    // The run did what it is there for: vouchers stored and deleted, orders moved, calls refused.
    Stored stored(server.databasePath());
    EXPECT_GT(stored.value(QStringLiteral("SELECT count(*) FROM Vouchers WHERE Deleted = 0")).toInt(), 0);
    EXPECT_GT(stored.value(QStringLiteral("SELECT count(*) FROM Vouchers WHERE Deleted = 1")).toInt(), 0);
    EXPECT_FALSE(historyRows.isEmpty());
    int refused = 0;
    for (const auto &desk : desks)
        refused += int(desk->record.steps.filter(QStringLiteral("refused")).size());
    EXPECT_GT(refused, 0);
    // The cashier's rights let some of her calls through; the driver, who holds none, got none.
    EXPECT_GT(desks[1]->record.done, 0);
    EXPECT_EQ(desks[2]->record.done, 0);
    for (const auto &desk : desks)
        EXPECT_TRUE(desk->record.transactionsDone.isEmpty()) << desk->record.transactionsDone.join(u'\n').toStdString();

    if (HasFailure()) {
        for (size_t d = 0; d < desks.size(); ++d) {
            std::cout << "Steps of " << Users[d].name << ":\n";
            for (const QString &step : desks[d]->record.steps)
                std::cout << "  " << step.toStdString() << '\n';
        }
    }
}

} // namespace
