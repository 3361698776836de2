#pragma once

#include <QString>

#include <span>

// The SQL of the lists and lookups that screens share.

// The query of a pick list: rows whose name begins with the search text ("*" stands for any
// run of characters), every row for a blank search. The text enters the SQL only as a quoted
// literal.
QString PickListSql(const QString &tableName, const QString &nameField, const QString &searchText);

// The rows of a code table for a drop list: the key with both names, in key order.
QString CodeNamesSql(const QString &table, const QString &keyField);

// The criteria of the row whose key field holds the key.
QString KeyCriteria(const QString &keyField, qint64 key);

// The whole Settings table.
QString SettingsSql();

// Adds "(condition)" to the filter after " And " or " Or "; a blank condition changes nothing.
void ClientAddCriteria(const QString &condition, QString &filter, bool andOperator);

// The codes as the list of an SQL "in (...)": "22,25".
QString SqlCodeList(std::span<const int> codes);

// The condition that keeps a voucher of the column's alias ("V.", or empty) among the types that
// pay for an order (VoucherType::PayingForOrder): "(V.Voucher_type in (...))".
QString OrderPayingVoucherCondition(const QString &alias);

// The condition that keeps an order whose status column (as the query names it) holds a code
// billed to its centre (OrderStatus::BilledCodes): "(O.Order_StatusId in (...))".
QString BilledOrderCondition(const QString &statusColumn);

// The condition that keeps the integer date column between the dates (both included); one date
// above 0 limits one side, none gives an empty condition.
QString IntDateRangeCondition(const QString &column, int from, int to);
