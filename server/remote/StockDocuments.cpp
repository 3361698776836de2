/*
 * Saves and deletes stock documents, each a header row in Stock_a with numbered lines in Stock_b,
 * while keeping every material's running stock in bounds. Each writer first gathers the materials
 * it touches (those on the stored lines and, for a save, those on the new lines) and reads their
 * in and out totals with CurrentStock. It then writes inside one transaction, reads the totals
 * again and lets CheckStockKept compare the two readings before committing. Any refusal throws
 * before the commit, so nothing is committed. A saved document's own fields are checked before the
 * transaction opens.
 */
#include "server/remote/StockService.h"

#include "foundation/common/MoneyBounds.h"
#include "foundation/common/StockRefusals.h"
#include "foundation/utils/DateChecks.h"
#include "foundation/vocabulary/StockTypes.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/dataset/NumberFormat.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "server/data/NextNumber.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/remote/StatementValues.h"

#include <QMap>
#include <QSet>

namespace {

// Document and line numbers are small integers.
constexpr int LargestNumber = 32767;

// What came in and went out of a material over all lines, in exact units.
struct MaterialStock {
    // Both totals are sums over every line of the material in Stock_b, not only one document's
    // lines.
    Money in, out;
    Money onHand() const { return in - out; }
};
using StockFigures = QMap<int, MaterialStock>;

// Reads the in and out totals of each given material; an empty set gives an empty map.
StockFigures CurrentStock(db::Connection &connection, const QSet<int> &materials)
{
    StockFigures figures;
    // Each quantity is rounded to ten-thousandths and summed as an integer, so the total is exact
    // rather than a sum of doubles: Qty_in 1.5 and 0.25 give 15000 + 2500 = 17500 units. The outer
    // COALESCE makes a material with no lines read as 0 and 0.
    db::Statement stock(connection,
                        QStringLiteral("SELECT COALESCE(SUM(CAST(ROUND(COALESCE(Qty_in, 0) * 10000) AS INTEGER)), 0), "
                                       "COALESCE(SUM(CAST(ROUND(COALESCE(Qty_out, 0) * 10000) AS INTEGER)), 0) "
                                       "FROM Stock_b WHERE PMaterial_id = ?1"));
    // One prepared statement serves every material; reset must come before each new bind. An
    // aggregate always yields one row, so next() is not checked.
    for (const int material : materials) {
        stock.reset();
        stock.bind(1, material);
        stock.next();
        figures.insert(material, {Money::fromUnits(stock.toInt64(0)), Money::fromUnits(stock.toInt64(1))});
    }
    return figures;
}

// The distinct materials on a stored document's lines. A save uses them so that a material dropped
// from the document is still checked for the stock it loses.
QSet<int> StoredMaterials(db::Connection &connection, int type, int id)
{
    QSet<int> materials;
    db::Statement lines(connection, QStringLiteral("SELECT DISTINCT PMaterial_id FROM Stock_b WHERE Trans_type = ?1 "
                                                   "AND Trans_ID = ?2"));
    lines.bind({type, id});
    // RequiredInt refuses a line whose material is NULL instead of reading it as material 0.
    while (lines.next())
        materials.insert(RequiredInt(lines, 0));
    return materials;
}

// A change may not take a material's stock below zero, nor what came in or went out of it past
// what the stored sums keep exactly, unless it only mends a figure that was already wrong.
void CheckStockKept(const StockFigures &before, const StockFigures &after)
{
    // Only the materials in the second reading are judged. A material missing from the first
    // reading compares against an empty figure, which counts as zero.
    for (auto figure = after.cbegin(); figure != after.cend(); ++figure) {
        const MaterialStock &was = before.value(figure.key());
        const MaterialStock &is = figure.value();
        // Negative stock is refused only when the change made it lower: on hand -3 before and -2
        // after passes, while -3 before and -5 after is refused, as is 4 before and -1 after.
        if (is.onHand() < Money() && is.onHand() < was.onHand())
            throw AppError(StockShortRefusal().inBothLanguages());
        // A total is refused only when it both grew and is not a kept total, so a change that
        // lowers or keeps an already oversized total passes. The message names whichever of the
        // two failed, checking in before out.
        const bool inPasses = !IsKeptTotal(is.in) && is.in > was.in;
        if (inPasses || (!IsKeptTotal(is.out) && is.out > was.out))
            throw AppError(InBothLanguages(QStringLiteral("What %1 of the material %2 would be %3, more than %4, the "
                                                          "largest total that the books keep; nothing was stored.")
                                               .arg(inPasses ? QStringLiteral("came in") : QStringLiteral("went out")),
                                           QStringLiteral("كان %1 من المادة %2 سيصبح %3، وهو أكثر من %4، أكبر إجمالي "
                                                          "تحفظه الحسابات؛ لم يُحفظ شيء.")
                                               .arg(inPasses ? QStringLiteral("الوارد") : QStringLiteral("المنصرف")))
                               .arg(figure.key())
                               .arg(MoneyDisplayText(inPasses ? is.in : is.out), MoneyDisplayText(LargestTotal)));
    }
}

bool DocumentExists(db::Connection &connection, int type, int id)
{
    // Counts header rows, so a document counts as existing even when it has no lines.
    return connection
               .scalar(QStringLiteral("SELECT count(*) FROM Stock_a WHERE Trans_type = ?1 AND Trans_ID = ?2"),
                       {type, id})
               .toInt()
           > 0;
}

QString DocumentNotFoundText(int id)
{
    return InBothLanguages(QStringLiteral("Voucher number (%1) not found."),
                           QStringLiteral("السند رقم (%1) غير موجود."))
        .arg(id);
}

// Checks a document's own fields without reading the database; the first failing rule throws.
void CheckStockDocument(const StockDocument &document)
{
    if (!IsStockType(document.Trans_type))
        throw AppError(InBothLanguages(QStringLiteral("Stock documents of type %1 are not saved by this method."),
                                       QStringLiteral("لا تحفظ هذه الطريقة سندات مخزن من النوع %1."))
                           .arg(document.Trans_type));
    // The accepted range is 0 to 32767, and 0 asks for a new number.
    if (document.Trans_ID < 0 || document.Trans_ID > LargestNumber)
        throw AppError(InBothLanguages(QStringLiteral("The document number %1 is not valid."),
                                       QStringLiteral("رقم السند %1 غير صحيح."))
                           .arg(document.Trans_ID));
    // No date (0) is the server's today; a picked one is a day of the Hijri setting's calendar.
    RequireDate({QStringLiteral("the document's date"), QStringLiteral("تاريخ السند")}, document.Trans_date,
                DateNeed::Optional, DateCalendars::GregorianOrHijri);
    if (document.Remarks.size() > 100)
        throw AppError(InBothLanguages(QStringLiteral("The remarks are longer than 100 characters."),
                                       QStringLiteral("البيان أطول من 100 حرف.")));
    // Row_id counts from 1, so a document with more lines than LargestNumber would number its last
    // lines past it.
    if (document.Lines.size() > LargestNumber)
        throw AppError(InBothLanguages(QStringLiteral("A document holds at most %1 lines."),
                                       QStringLiteral("يحمل السند %1 سطراً على الأكثر."))
                           .arg(LargestNumber));
    for (const StockLine &line : document.Lines) {
        // Only a positive material id is accepted here; whether the material exists is checked
        // later, by MaterialUnit.
        if (line.PMaterial_id <= 0)
            throw AppError(IncorrectMaterialRefusal().inBothLanguages());
        if (!IsEnteredAmount(line.Qty, true))
            throw AppError(InBothLanguages(QStringLiteral("Invalid Qty."), QStringLiteral("الكمية غير صحيحة.")));
    }
}

// The unit of the material; refuses a missing material or one without a unit.
int MaterialUnit(db::Connection &connection, int material)
{
    // The join with Units also refuses a material whose Unit_id names no row in Units, not only a
    // NULL or non-positive one.
    db::Statement unit(connection,
                       QStringLiteral("SELECT PM.Unit_id FROM PrimaryMaterials AS PM "
                                      "JOIN Units AS U ON U.Unit_id = PM.Unit_id WHERE PM.PMaterial_id = ?1"));
    unit.bind(1, material);
    if (!unit.next() || unit.isNull(0) || unit.toInt64(0) <= 0)
        throw AppError(IncorrectUnitRefusal().inBothLanguages());
    return static_cast<int>(unit.toInt64(0));
}

} // namespace

StockService::StockService(Tx11AdoConnection &connection, ServerClock clock)
    : m_connection(connection), m_clock(std::move(clock))
{
}

int StockService::SaveStockDocument(const StockDocument &Document, int PUserID)
{
    // The checks run before the transaction opens, so a malformed document never takes the write
    // lock.
    CheckStockDocument(Document);
    const int type = Document.Trans_type;
    const auto connection = m_connection.connection();
    db::Transaction transaction(*connection);

    int date = Document.Trans_date;
    // Only the date is kept; the time read from the server clock is discarded.
    if (date == 0) {
        int time = 0;
        ReadServerClock(m_clock, date, time);
    }
    int id = Document.Trans_ID;
    // A positive number must name a stored document of the same type; it is never created under a
    // number the client picks.
    if (id > 0 && !DocumentExists(*connection, type, id))
        throw AppError(DocumentNotFoundText(id));
    // The old lines' materials and the new lines' materials are merged; a material on several
    // lines appears once.
    QSet<int> touched = id > 0 ? StoredMaterials(*connection, type, id) : QSet<int>();
    for (const StockLine &line : Document.Lines)
        touched.insert(line.PMaterial_id);
    // Read before any write, so that it holds the stock as it stood without this save.
    const StockFigures before = CurrentStock(*connection, touched);

    // An edit rewrites the date and remarks but not User_id, so the document keeps the user who
    // created it, then drops all of its lines before they are inserted again.
    if (id > 0) {
        connection->execute(QStringLiteral("UPDATE Stock_a SET Trans_date = ?1, Remarks = ?2 "
                                           "WHERE Trans_type = ?3 AND Trans_ID = ?4"),
                            {date, Document.Remarks, type, id});
        connection->execute(QStringLiteral("DELETE FROM Stock_b WHERE Trans_type = ?1 AND Trans_ID = ?2"), {type, id});
    } else {
        // A new number is the next within this type only, so an in document and an out document
        // may share a number.
        id = int(NextNumber(*connection, QStringLiteral("Stock_a"), QStringLiteral("Trans_ID"),
                            QStringLiteral("Trans_type = ?1"), {type}));
        connection->execute(QStringLiteral("INSERT INTO Stock_a (Trans_type, Trans_ID, Trans_date, Remarks, User_id) "
                                           "VALUES (?1, ?2, ?3, ?4, ?5)"),
                            {type, id, date, Document.Remarks, PUserID});
    }
    int row = 0;
    // Lines are renumbered 1, 2, 3 in the order they arrive, whatever rows the document held
    // before.
    for (const StockLine &line : Document.Lines) {
        const double quantity = line.Qty.toDouble();
        // Each line's unit is looked up here, so a missing material throws part-way through the
        // inserts, before the commit. The quantity goes to Qty_in for an in document and to
        // Qty_out for an out document, and the other column gets 0.
        connection->execute(QStringLiteral("INSERT INTO Stock_b (Trans_type, Trans_ID, Row_id, PMaterial_id, "
                                           "Unit_id, Qty_in, Qty_out, User_id) "
                                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"),
                            {type, id, ++row, line.PMaterial_id, MaterialUnit(*connection, line.PMaterial_id),
                             type == StockType::In ? quantity : 0.0, type == StockType::Out ? quantity : 0.0, PUserID});
    }
    // The stock check comes after every write and before the commit, so a refusal leaves the
    // transaction uncommitted.
    CheckStockKept(before, CurrentStock(*connection, touched));
    transaction.commit();
    return id;
}

// The type is not validated here; a type with no stored document ends as not found.
void StockService::DeleteStockDocument(int Trans_type, int Trans_ID)
{
    const auto connection = m_connection.connection();
    db::Transaction transaction(*connection);
    if (!DocumentExists(*connection, Trans_type, Trans_ID))
        throw AppError(DocumentNotFoundText(Trans_ID));
    // The materials are read from the stored lines before they are deleted, because afterwards
    // nothing would show which materials the document touched.
    const QSet<int> touched = StoredMaterials(*connection, Trans_type, Trans_ID);
    const StockFigures before = CurrentStock(*connection, touched);
    // The lines are deleted before the header.
    connection->execute(QStringLiteral("DELETE FROM Stock_b WHERE Trans_type = ?1 AND Trans_ID = ?2"),
                        {Trans_type, Trans_ID});
    connection->execute(QStringLiteral("DELETE FROM Stock_a WHERE Trans_type = ?1 AND Trans_ID = ?2"),
                        {Trans_type, Trans_ID});
    // Deleting an in document can take a material below zero; that case is refused here, as in a
    // save.
    CheckStockKept(before, CurrentStock(*connection, touched));
    transaction.commit();
}
