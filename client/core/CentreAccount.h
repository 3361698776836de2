#pragma once

#include "platform/core/Money.h"

#include <QList>
#include <QString>

class DataSet;
class ScreenLookups;

// A centre's account, without widgets: what moves its balance and the balance that results. The
// centre owes (debits) the cost of each order delivered to it and each outlay voucher paid back
// to it; it pays off (credits) by its collect vouchers. The balance is debits less credits: above
// 0 the centre owes the laboratory. The statement (report 407) and the balance that the vouchers
// show are both this one computation.
//
// Deliveries: the centre's orders ready for delivery or delivered (22, 25) with a total cost
// above 0, dated by their delivery, else the driver's call for delivery, else the delivery date
// promised; an order with none of these dates counts before every period. Vouchers: the centre's
// collect and outlay vouchers (types 0 and 1) of every pay method that are not deleted, dated by
// their voucher date.

// A period's first and last day (yyyymmdd); 0 leaves that side open.
struct StatementPeriod {
    int from = 0;
    int to = 0;
};

// What moves a centre's balance, as CustomerMovementsSql reads it.
enum class MovementKind { Delivery = 1, Collect = 2, Outlay = 3 };
struct StatementMovement {
    int date = 0;
    MovementKind kind = MovementKind::Delivery;
    int number = 0; // the order's number for a delivery, else the voucher's
    int orderId = 0;
    Money debits{};
    Money credits{};
};

// The centre's movements up to the period's end (all of them when it is open): columns
// Line_kind (MovementKind), Line_date, Doc_no, Order_id and the amounts in ten-thousandths,
// Debit_units and Credit_units.
QString CustomerMovementsSql(int centre, StatementPeriod period);
// The movements of the rows of CustomerMovementsSql.
QList<StatementMovement> StatementMovementsOf(DataSet &rows);

// One line of the statement with the balance after it.
struct StatementLine {
    StatementMovement movement;
    Money balance{};
};

struct CustomerStatement {
    Money opening{};            // the balance of every movement before the period
    QList<StatementLine> lines; // the period's movements by date; on one day deliveries, then
                                // collects, then outlays, each by number
    Money debits{};             // the period's totals
    Money credits{};
    Money closing{};
};

// The statement of the movements over the period; movements after it are left out.
CustomerStatement BuildCustomerStatement(QList<StatementMovement> movements, StatementPeriod period);

// The parts of the centre's delivered orders that a query of them shares with the movements:
// the joined steps B (the driver's call for delivery) and H (the delivery), the date a delivery
// counts on (0 for none; needs B and H), the condition on the orders O (from the period's start
// only when from is set), and the order's latest step of a type joined under an alias (a
// returned order may hold several, and each order must count once).
QString DeliverySteps();
QString DeliveryDateSql();
QString DeliveredCondition(int centre, StatementPeriod period, bool from);
QString LatestStep(int transType, const char *alias);

// The centre's name in the language, as the lookup gives it.
QString CentreName(ScreenLookups &lookups, int centreId, bool arabic);
