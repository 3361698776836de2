#pragma once

#include "foundation/vocabulary/StockTypes.h"
#include "platform/core/Money.h"

#include <QString>

#include <optional>

class ScreenLookups;

// The stock documents' and the stock reports' rules, without widgets.

// A stock document's type: Stock_a.Trans_type and Stock_b.Trans_type.
enum class StockKind { In = StockType::In, Out = StockType::Out };

// The messages of a document screen's line checks; a stock-out screen numbers its quantity
// message 4 and gives 3 to the stock check.
inline constexpr int IncorrectMaterialMessage = 1;
inline constexpr int IncorrectUnitMessage = 2;
inline constexpr int StockInQtyMessage = 3;
inline constexpr int StockShortMessage = 3;
inline constexpr int StockOutQtyMessage = 4;

// 0, or the message that refuses a line of the material, unit and quantity (from 0 to
// LargestAmount); available is the material's stock without this line's stored quantity (only
// read for a stock-out line).
int StockLineRefusal(StockKind kind, int material, int unit, Money quantity, Money available);

// The materials a document's lines choose from, with their unit's names (null for a unit not found).
QString StockMaterialsSql();
// The documents of the kind in number order.
QString StockDocumentsSql(StockKind kind);
// The lines of one document in row order.
QString StockLinesSql(StockKind kind, int documentId);
// The material's stock: its lines in less its lines out, with the stored outs of the stock-out
// document being edited (documentId above 0) given back, since its save replaces them.
Money StockAvailable(ScreenLookups &lookups, int material, int documentId);

// The current stock (report 405): one row per material and unit with lines, in material order,
// with its total in and out.
QString CurrentStockSql();

// The period reports' message: a date box holds no date, or report 401 has none at all.
inline constexpr int StockReportDateMessage = 1;

// A date as the report boxes write it, "d / m / yyyy": the Gregorian yyyymmdd, a year of 1300 to
// 1499 being Hijri and converted; 0 for a blank text; none for any other text or no real day.
std::optional<int> StockReportDate(const QString &text);

// The filters of the period reports (400 in, 401 out) as typed and chosen; a choice left empty
// is none.
struct StockReportFilters {
    QString fromDate{};
    QString toDate{};
    std::optional<int> material{};
    std::optional<int> unit{};
};

// 0, or StockReportDateMessage.
int StockReportRefusal(StockKind kind, const StockReportFilters &filters);

// The lines of the kind between the dates given (both included; one date limits one side), of
// the material and unit chosen, ordered by material and date. The filters must pass
// StockReportRefusal.
QString StockReportSql(StockKind kind, const StockReportFilters &filters);
