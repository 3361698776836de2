/*
 * Holds the stock rules and queries that do not need a window: the check of a document line, the
 * check of report filters, and the SQL text for the screens and reports. The documents live in
 * Stock_a and their lines in Stock_b, joined on Trans_Type and Trans_id, where Trans_Type is the
 * StockKind's numeric value. Report dates are typed as slash text in either calendar and converted
 * to Gregorian to match the stored dates.
 */
#include "client/finance/stock/StockRules.h"

#include "client/core/ListSql.h"
#include "client/core/ScreenLookups.h"
#include "foundation/common/MoneyBounds.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/SqlText.h"

// Checks run in order (material, then unit, then quantity), and the first failure's message is
// returned, or 0 when the line passes.
int StockLineRefusal(StockKind kind, int material, int unit, Money quantity, Money available)
{
    if (material <= 0)
        return IncorrectMaterialMessage;
    if (unit <= 0)
        return IncorrectUnitMessage;
    if (kind == StockKind::In)
        return IsEnteredAmount(quantity, true) ? 0 : StockInQtyMessage;
    if (!IsEnteredAmount(quantity, true))
        return StockOutQtyMessage;
    // Issuing exactly the available amount passes: with 10 available, 10 is accepted and 10.5
    // returns StockShortMessage.
    return quantity > available ? StockShortMessage : 0;
}

QString CurrentStockSql()
{
    // Sums both quantities per material and unit over all documents; StockReport::calcRow turns
    // the two sums into the balance.
    return QStringLiteral(
        "Select PM.PMaterial_id, PM.Name_a As PMNameA, PM.Name_e As PMNameE, U.Name_a As UnitNameA, U.Name_e As "
        "UnitNameE, SUM(SB.Qty_In) As TotalQty_In, SUM(SB.Qty_out) As TotalQty_Out From  ((Stock_b as SB Left Join "
        "Stock_a as SA ON  ((SB.Trans_Type=SA.Trans_Type) And (SB.Trans_id=SA.Trans_id)) ) Left Join "
        "PrimaryMaterials as PM ON (SB.PMaterial_id= PM.PMaterial_id)  ) Left Join Units as U ON "
        "(SB.Unit_id=U.Unit_id) Group By PM.PMaterial_id, PM.Name_a,PM.Name_e,U.Name_a,U.Name_e  Order By "
        "PM.PMaterial_id  ");
}

std::optional<int> StockReportDate(const QString &text)
{
    // Unparsable text gives nullopt, while parsed Gregorian or Hijri text is returned as a
    // Gregorian date.
    const std::optional<int> date = SlashTextToIntDate(text, DateCalendars::GregorianOrHijri);
    if (!date)
        return std::nullopt;
    return GregorianDate(*date);
}

int StockReportRefusal(StockKind kind, const StockReportFilters &filters)
{
    const std::optional<int> from = StockReportDate(filters.fromDate);
    const std::optional<int> to = StockReportDate(filters.toDate);
    if (!from || !to)
        return StockReportDateMessage;
    // The issued materials are listed over a period only.
    return kind == StockKind::Out && *from == 0 && *to == 0 ? StockReportDateMessage : 0;
}

QString StockReportSql(StockKind kind, const StockReportFilters &filters)
{
    // The filter always restricts the rows to the report's transaction type, then appends the date
    // range, using 0 for a date that did not parse, along with the optional material and unit.
    QString filter = QStringLiteral("(SB.Trans_Type=%1) ").arg(static_cast<int>(kind));
    AddCriteria(IntDateRangeCondition(QStringLiteral("SA.Trans_date"), StockReportDate(filters.fromDate).value_or(0),
                                      StockReportDate(filters.toDate).value_or(0)),
                filter, true);
    // The material and unit conditions are added only when the filter carries a value.
    if (filters.material)
        AddCriteria(QStringLiteral("SB.PMaterial_id =") + QString::number(*filters.material), filter, true);
    if (filters.unit)
        AddCriteria(QStringLiteral("SB.Unit_id =") + QString::number(*filters.unit), filter, true);
    const QString selected = QStringLiteral(
        "Select SA.Trans_date, SB.Trans_id,PM.PMaterial_id, PM.Name_a As PMNameA, PM.Name_e As PMNameE, U.Name_a As "
        "UnitNameA, U.Name_e As UnitNameE, ");
    // Both kinds start from Stock_b with left joins and select only their own quantity column; the
    // rows are ordered by material, then date.
    const QString joins = kind == StockKind::In
                              ? QStringLiteral("SB.Qty_in From ((Stock_b as SB Left Join Stock_a as SA ON "
                                               "((SB.Trans_Type=SA.Trans_Type) And (SB.Trans_id=SA.Trans_id)) ) Left "
                                               "Join PrimaryMaterials as PM ON (SB.PMaterial_id= PM.PMaterial_id) ) ")
                              : QStringLiteral("SB.Qty_out From ((Stock_b as SB Left Join PrimaryMaterials as PM ON "
                                               "(SB.PMaterial_id= PM.PMaterial_id) ) Left Join Stock_a as SA ON "
                                               "((SB.Trans_Type=SA.Trans_Type) And (SB.Trans_id=SA.Trans_id)) ) ");
    return selected + joins + QStringLiteral("Left Join Units as U ON (SB.Unit_id=U.Unit_id)  Where ") + filter
           + QStringLiteral(" Order By PM.PMaterial_id,SA.Trans_date;");
}

QString StockMaterialsSql()
{
    // The left join keeps materials without a unit, whose unit names then come back null.
    return QStringLiteral("Select PM.PMaterial_id, PM.Name_a, PM.Name_e, PM.Unit_id, U.Name_a As UnitNameA, "
                          "U.Name_e As UnitNameE From PrimaryMaterials PM Left Join Units U "
                          "On U.Unit_id = PM.Unit_id");
}

QString StockDocumentsSql(StockKind kind)
{
    return QStringLiteral("Select * From Stock_a  Where  Trans_Type = %1 Order By Trans_id;").arg(int(kind));
}

QString StockLinesSql(StockKind kind, int documentId)
{
    return QStringLiteral("Select * From Stock_b  Where  ((Trans_Type = %1) And  (Trans_Id = %2)) Order By  Row_Id;")
        .arg(int(kind))
        .arg(documentId);
}

// Stock left of a material is all its receipts minus all its issues, plus this document's own
// issues of it. With 100 in, 60 out and 25 of those out on document 12, editing document 12 gives
// 100 - 60 + 25 = 65.
Money StockAvailable(ScreenLookups &lookups, int material, int documentId)
{
    const QString lines = QStringLiteral("Stock_b");
    const QString ofMaterial = QStringLiteral("PMaterial_id=%1").arg(material);
    const QString ownOuts = QStringLiteral("(Trans_Type=%1) And (Trans_ID=%2) And (PMaterial_id=%3)")
                                .arg(int(StockKind::Out))
                                .arg(documentId)
                                .arg(material);
    return lookups.DSum(lines, QStringLiteral("Qty_in"), ofMaterial)
           - lookups.DSum(lines, QStringLiteral("Qty_out"), ofMaterial)
           + (documentId > 0 ? lookups.DSum(lines, QStringLiteral("Qty_out"), ownOuts) : Money());
}
