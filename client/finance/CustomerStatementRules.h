#pragma once

#include "platform/core/Money.h"

#include <QList>
#include <QString>

#include <optional>

class DataSet;

// A centre's statement over a period, without widgets. The centre owes (debits) the cost of each
// order delivered to it and each outlay voucher paid back to it; it pays off (credits) by its
// collect vouchers. The balance is debits less credits: above 0 the centre owes the laboratory.
//
// Deliveries: the centre's orders ready for delivery or delivered (22, 25) with a total cost
// above 0, dated by their delivery, else the driver's call for delivery, else the delivery date
// promised; an order with none of these dates counts before every period. Vouchers: the centre's
// collect and outlay vouchers (types 0 and 1) of every pay method that are not deleted, dated by
// their voucher date.

// The dialog's messages.
namespace StatementMessage {
inline constexpr int InvalidCenter = 1;  // no centre chosen
inline constexpr int InvalidDate = 2;    // a date box holds no date
inline constexpr int PeriodReversed = 3; // the period ends before it starts
} // namespace StatementMessage

// The filters as chosen and typed: the dates are the texts of the date boxes ("d / m / yyyy",
// blank for an open side).
struct StatementFilters {
    std::optional<int> centre{};
    QString fromDate{};
    QString toDate{};
};

// 0, or the message that refuses the filters.
int StatementRefusal(const StatementFilters &filters);

// The period's first and last day (yyyymmdd); 0 leaves that side open.
struct StatementPeriod {
    int from = 0;
    int to = 0;
};
// The period of filters that pass StatementRefusal.
StatementPeriod StatementPeriodOf(const StatementFilters &filters);

// The centre's orders delivered within the period, by order number, with their names, phones,
// steps (registration Orderdate, the driver's call Driverdate/Drivertime, LabReceiveddate,
// Receiveddate, the delivery ActualDeliverydate/ActualDeliverytime), the delivery driver
// (driver_id, DriverNameA/E: the call's, else the delivery's), Total_Cost, Credits and the date
// the statement gives the delivery (Statementdate).
QString CustomerOrdersSql(int centre, StatementPeriod period);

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

// The kinds of the statement's printed lines (Line_kind).
namespace StatementLineKind {
inline constexpr int Opening = 0;
// 1 to 3: the movements (MovementKind)
inline constexpr int Totals = 4;
inline constexpr int Closing = 5;
} // namespace StatementLineKind

// Gives the dataset the printed lines' fields: Line_kind, Line_date (yyyymmdd, 0 for none),
// DescriptionA/E, Doc_no and Order_id (null for none), Debits, Credits and Balance (money, null
// where the line has none).
void CreateStatementLineFields(DataSet &lines);
// Fills the dataset with the printed lines: the opening balance, the movements with the balance
// after each, the period's totals and the closing balance.
void FillStatementLines(DataSet &lines, const CustomerStatement &statement);
