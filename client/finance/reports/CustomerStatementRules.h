#pragma once

#include "client/core/CentreAccount.h"
#include "platform/core/Money.h"

#include <QList>
#include <QString>

#include <optional>

class DataSet;

// A centre's statement over a period (report 407), without widgets: the account of
// client/core/CentreAccount.h over the period chosen, and the centre's orders delivered in it.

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

// The period of filters that pass StatementRefusal.
StatementPeriod StatementPeriodOf(const StatementFilters &filters);

// The centre's orders delivered within the period, by order number, with their names, phones,
// steps (registration Orderdate, the driver's call Driverdate/Drivertime, LabReceiveddate,
// Receiveddate, the delivery ActualDeliverydate/ActualDeliverytime), the delivery driver
// (driver_id, DriverNameA/E: the call's, else the delivery's), Total_Cost, Credits and the date
// the statement gives the delivery (Statementdate).
QString CustomerOrdersSql(int centre, StatementPeriod period);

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
