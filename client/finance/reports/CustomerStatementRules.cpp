/*
 * Checks the statement's filters, turns them into a period, builds the query of the centre's
 * delivered orders, and writes a computed statement into a dataset of printed lines. The lines
 * dataset needs CreateStatementLineFields first. FillStatementLines then rebuilds its rows from a
 * CustomerStatement: the opening balance, one line per movement, the period's totals and the
 * closing balance. Each line's descriptions come from a table indexed by its kind, so line kinds
 * must stay within that table's six entries.
 */
#include "client/finance/reports/CustomerStatementRules.h"

#include "foundation/utils/IntDates.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <utility>

int StatementRefusal(const StatementFilters &filters)
{
    // Checked first, so with no centre the dates are never looked at.
    if (!filters.centre)
        return StatementMessage::InvalidCenter;
    const std::optional<int> from = SlashTextToIntDate(filters.fromDate);
    const std::optional<int> to = SlashTextToIntDate(filters.toDate);
    // Only a text that SlashTextToIntDate rejects refuses the filters here. An open side passes.
    if (!from || !to)
        return StatementMessage::InvalidDate;
    // A start after the end refuses the period only when both sides are above 0. An open side
    // never makes the period reversed.
    return *from > 0 && *to > 0 && *from > *to ? StatementMessage::PeriodReversed : 0;
}

StatementPeriod StatementPeriodOf(const StatementFilters &filters)
{
    // A text that failed to parse would become 0, the value of an open side, so the filters are
    // expected to have passed StatementRefusal.
    return {SlashTextToIntDate(filters.fromDate).value_or(0), SlashTextToIntDate(filters.toDate).value_or(0)};
}

QString CustomerOrdersSql(int centre, StatementPeriod period)
{
    // The driver is the driver call's second driver when it is set and not 0, else the delivery
    // step's; the Drivers join uses the same expression. Aliases B and H are used here but not
    // joined in this text, so they must come from DeliverySteps.
    return QStringLiteral(
               "Select O.order_id, C.name_a as CenterNameA, C.name_e As CenterNameE,"
               " O.Patient_name_a As PatientNameA, O.Patient_name_e As PatientNameE, O.Patient_phone As PatientPhone,"
               " O.Patient_Age, O.Applicable_date, O.ColorTest_date, O.Received_id, O.Order_Statusid, O.Total_Cost,"
               " O.Credits, D.name_a As DoctorNameA, D.name_e AS DoctorNameE, D.dr_Phone As DoctorPhone,"
               " D.nurse_phone As NursePhone, G.name_A As GenderNameA, G.name_e AS GenderNameE,"
               " DS.name_A As DentalStatusNameA, DS.name_e AS DentalStatusNameE, OS.name_A As OrderStatusA,"
               " OS.name_e AS OrderStatusE, O.Delivery_date As Deliverydate, A.trans_date As Orderdate,"
               " B.trans_date As Driverdate, B.trans_time As Drivertime,"
               " COALESCE(NULLIF(B.Driver2_id, 0), H.Driver2_id) As driver_id, DR.Name_a As DriverNameA,"
               " DR.Name_e As DriverNameE, E.trans_date As LabReceiveddate, H.trans_date As ActualDeliverydate,"
               " H.trans_time As ActualDeliverytime, F.trans_date As Receiveddate, ")
           + DeliveryDateSql()
           + QStringLiteral(" As Statementdate From Orders O Left join Centers C ON (O.Center_id=C.Center_id)"
                            " Left join Doctors D ON (O.Doctor_id=D.Doctor_id)"
                            " Left join Orders_status OS ON (O.Order_statusid=OS.Order_statusid)"
                            " Left join Genders G ON (O.Gender_id=G.Gender_id)"
                            " Left join Dental_Status DS ON (O.Dental_StatusId=DS.Dental_StatusId)")
           + LatestStep(TransType::Registered, "A") + DeliverySteps() + LatestStep(TransType::ReceivedInLab, "E")
           + LatestStep(TransType::ReceivedFromDriver, "F")
           + QStringLiteral(" Left join Drivers DR ON (DR.Driver_id=COALESCE(NULLIF(B.Driver2_id, 0), H.Driver2_id))")
           + DeliveredCondition(centre, period, true) + QStringLiteral(" ORDER BY O.Order_id ");
}

namespace {

// UTF-8 literals, decoded with QString::fromUtf8 when a line is written.
struct LineTexts {
    const char *arabic;
    const char *english;
};

// The description of each kind of line, by Line_kind.
const LineTexts Descriptions[] = {
    {"رصيد أول المدة", "Opening balance"}, {"تسليم طلب", "Order delivered"},   {"سند قبض", "Collect voucher"},
    {"سند صرف", "Outlay voucher"},         {"إجمالي الفترة", "Period totals"}, {"رصيد آخر المدة", "Closing balance"},
};

using Amount = std::optional<Money>;

// Appends a line; the amounts left out stay null.
void AppendLine(DataSet &lines, int kind, const StatementMovement *movement, Amount debits, Amount credits,
                Amount balance)
{
    // Each line is appended and posted on its own. Line_date gets 0 on a line without a movement,
    // while Doc_no and Order_id stay null.
    lines.append();
    lines.fieldByName(QStringLiteral("Line_kind")).setAsInteger(kind);
    lines.fieldByName(QStringLiteral("Line_date")).setAsInteger(movement ? movement->date : 0);
    // The kind picks the entry in the table, so it must lie from 0 to 5.
    lines.fieldByName(QStringLiteral("DescriptionA")).setAsString(QString::fromUtf8(Descriptions[kind].arabic));
    lines.fieldByName(QStringLiteral("DescriptionE")).setAsString(QString::fromUtf8(Descriptions[kind].english));
    if (movement) {
        lines.fieldByName(QStringLiteral("Doc_no")).setAsInteger(movement->number);
        // An order id of 0 or less leaves Order_id null.
        if (movement->orderId > 0)
            lines.fieldByName(QStringLiteral("Order_id")).setAsInteger(movement->orderId);
    }
    // Only the amounts given are written, so a line with no amount shows blank, not zero.
    const std::pair<const char *, Amount> amounts[] = {{"Debits", debits}, {"Credits", credits}, {"Balance", balance}};
    for (const auto &[field, amount] : amounts)
        if (amount)
            lines.fieldByName(QLatin1String(field)).setAsMoney(*amount);
    lines.post();
}

} // namespace

void CreateStatementLineFields(DataSet &lines)
{
    lines.createField<SmallIntField>(QStringLiteral("Line_kind"));
    lines.createField<IntegerField>(QStringLiteral("Line_date"));
    lines.createField<StringField>(QStringLiteral("DescriptionA"), 40);
    lines.createField<StringField>(QStringLiteral("DescriptionE"), 40);
    lines.createField<IntegerField>(QStringLiteral("Doc_no"));
    lines.createField<IntegerField>(QStringLiteral("Order_id"));
    lines.createField<MoneyField>(QStringLiteral("Debits"));
    lines.createField<MoneyField>(QStringLiteral("Credits"));
    lines.createField<MoneyField>(QStringLiteral("Balance"));
}

void FillStatementLines(DataSet &lines, const CustomerStatement &statement)
{
    // Reopened before appending; CreateStatementLineFields must have run on this dataset before.
    lines.close();
    lines.open();
    AppendLine(lines, StatementLineKind::Opening, nullptr, {}, {}, statement.opening);
    for (const StatementLine &line : statement.lines) {
        // A collect voucher pays off; a delivery or an outlay voucher adds to what the centre owes.
        const bool paysOff = line.movement.kind == MovementKind::Collect;
        // The movement kind doubles as the line kind, which relies on MovementKind taking the
        // values 1 to 3. A collect voucher of 100 fills only Credits, a delivery of 100 fills only
        // Debits, and both carry the balance after them.
        AppendLine(lines, int(line.movement.kind), &line.movement, paysOff ? Amount() : line.movement.debits,
                   paysOff ? line.movement.credits : Amount(), line.balance);
    }
    // The totals line carries no balance, and the closing line carries only the balance.
    AppendLine(lines, StatementLineKind::Totals, nullptr, statement.debits, statement.credits, {});
    AppendLine(lines, StatementLineKind::Closing, nullptr, {}, {}, statement.closing);
    // Leaves the cursor on the opening line.
    lines.first();
}
