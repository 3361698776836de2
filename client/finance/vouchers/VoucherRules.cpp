/*
 * Holds the four voucher designs (collect, outlay, cash deposit, cash draw), each a static built
 * on first use, and the widget-free rules that the voucher forms call. An order's cash paid starts
 * from a dataset opened on OrderVouchersSql. VoucherMovementOf turns each row into a
 * VoucherMovement, OrderCashPaid sums them, and DefaultVoucherAmount sets the sum against the
 * order's total. The designs' message lists are built from the helpers at the top, and
 * PayMethodControlsFor looks up caption ids in those lists. VoucherSaveRefusal writes into the row
 * it checks, so it is meant for the row about to be saved.
 */
#include "client/finance/vouchers/VoucherRules.h"

#include "client/core/ListSql.h"
#include "client/core/ScreenLookups.h"
#include "foundation/common/MoneyBounds.h"
#include "foundation/common/VoucherRefusals.h"
#include "foundation/utils/TextUtils.h"
#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

VoucherText DeletedText()
{
    return {VoucherMessage::Deleted, DeletedVoucherRefusal().english, DeletedVoucherRefusal().arabic};
}

// Takes the refusal as a parameter so the draw design can pass its own Arabic wording while the
// other designs pass the shared one.
VoucherText IncorrectAmountText(const SharedRefusal &refusal)
{
    return {VoucherMessage::IncorrectAmount, refusal.english, refusal.arabic};
}

// Message 2 with the largest amount a voucher takes, for an amount above it.
VoucherText AmountOverLimitText(const SharedRefusal &incorrect)
{
    // The over-limit wording is built from the same refusal the design uses for an incorrect
    // amount, so the draw's version follows DrawAmountRefusal.
    const SharedRefusal refusal = AmountOverLimitRefusal(incorrect);
    return {VoucherMessage::AmountOverLimit, refusal.english, refusal.arabic};
}

// The draw's screen words the refusal of its amount in Arabic of its own.
SharedRefusal DrawAmountRefusal()
{
    // Only the Arabic is replaced; the English stays the shared refusal's.
    return {IncorrectAmountRefusal().english, QStringLiteral("المبلغ غير صحيح.")};
}

// Listed only by the collect and outlay designs, the two that take cheques.
VoucherText ChequeIncompleteText()
{
    return {VoucherMessage::ChequeIncomplete, QStringLiteral("Please enter all cheque information correctly."),
            QStringLiteral("من فضلك أدخل كل بيانات الشيك بصورة صحيحة.")};
}

// Fields of the order-bound designs (collect and outlay): order number, centre, dues and balance
// come first, and the time is shown rather than edited.
const QList<VoucherField> OrderVoucherFields{
    VoucherField::OrderNo, VoucherField::CentreName, VoucherField::OrderDues, VoucherField::CentreBalance,
    VoucherField::VoucherNo, VoucherField::Date, VoucherField::Amount, VoucherField::ShownTime,
    VoucherField::Remarks, VoucherField::PayMethod, VoucherField::PayDetails};

// Fields of the cash-box designs (deposit and draw): no order, centre or pay method, and the time
// can be edited.
const QList<VoucherField> CashVoucherFields{VoucherField::VoucherNo, VoucherField::Date, VoucherField::EditableTime,
                                            VoucherField::Amount, VoucherField::Remarks};

// A field holding only spaces counts as blank, since the text is trimmed first.
bool IsBlank(const DataSet &voucher, const char *name)
{
    return voucher.fieldByName(QLatin1String(name)).asString().trimmed().isEmpty();
}

bool HasMessage(const VoucherDesign &design, int id)
{
    return std::any_of(design.messages.cbegin(), design.messages.cend(),
                       [id](const VoucherText &text) { return text.id == id; });
}

// Answers 0 when the design lists no message with that id, which PayMethodControls reads as
// keeping the form's own caption; the outlay design, for one, lists no card captions.
int MessageIfPresent(const VoucherDesign &design, int id)
{
    return HasMessage(design, id) ? id : 0;
}

} // namespace

// A null field reads as 0 instead of going through asInteger, so an unset Check_date or Card_type
// fails the save check.
int VoucherInt(const DataSet &voucher, const char *name)
{
    const Field &field = voucher.fieldByName(QLatin1String(name));
    return field.isNull() ? 0 : field.asInteger();
}

// Each design is a function-local static built once on first call, so callers may keep the
// returned reference for the program's life, as TVoucherReport does.
const VoucherDesign &CollectVoucherDesign()
{
    static const VoucherDesign design{
        .type = VoucherType::Collect,
        .formName = QStringLiteral("VoucherCollect"),
        .captionA = QStringLiteral("سند قبض"),
        .captionE = QStringLiteral("Credits advise"),
        .provider = QStringLiteral("Voucher_Collect"),
        .window = VoucherWindow::Modal,
        .fields = OrderVoucherFields,
        .amountCaptionA = QStringLiteral("المبلغ المسدد :"),
        .amountCaptionE = QStringLiteral("Amount :"),
        .messages = {DeletedText(),
                     IncorrectAmountText(IncorrectAmountRefusal()),
                     AmountOverLimitText(IncorrectAmountRefusal()),
                     ChequeIncompleteText(),
                     {VoucherMessage::CardIncomplete, QStringLiteral("Please enter credit card information correctly."),
                      QStringLiteral("من فضلك أدخل بيانات بطاقة الإئتمان بصورة صحيحة.")},
                     {VoucherMessage::CardNumberCaption, QStringLiteral("Card no. :"), QStringLiteral("رقم البطاقة :")},
                     {VoucherMessage::ChequeNumberCaption, QStringLiteral("Cheque no. :"),
                      QStringLiteral("رقم الشيك :")},
                     {VoucherMessage::CardTypeCaption, QStringLiteral("Card type :"), QStringLiteral("نوع البطاقة :")},
                     {VoucherMessage::ChequeBankCaption, QStringLiteral("Cheque bank :"),
                      QStringLiteral("اسم البنك :")}},
        .reportNumber = 441,
        .printTimeField = QStringLiteral("VCollectTime"),
    };
    return design;
}

const VoucherDesign &OutlayVoucherDesign()
{
    // Differs from the collect design in having no card messages, in its report and print time
    // field, and in its date pick from the shown date.
    static const VoucherDesign design{
        .type = VoucherType::Outlay,
        .formName = QStringLiteral("VoucherOutlay"),
        .captionA = QStringLiteral("سند صرف"),
        .captionE = QStringLiteral("Debits advise"),
        .provider = QStringLiteral("Voucher_Outlay"),
        .window = VoucherWindow::Modal,
        .fields = OrderVoucherFields,
        .amountCaptionA = QStringLiteral("المبلغ المسدد :"),
        .amountCaptionE = QStringLiteral("Amount :"),
        .messages = {DeletedText(),
                     IncorrectAmountText(IncorrectAmountRefusal()),
                     AmountOverLimitText(IncorrectAmountRefusal()),
                     ChequeIncompleteText(),
                     {VoucherMessage::ChequeNumberCaption, QStringLiteral("Cheque no.:"),
                      QStringLiteral("رقم الشيك :")},
                     {VoucherMessage::ChequeBankCaption, QStringLiteral("Cheque bank :"),
                      QStringLiteral("اسم البنك :")}},
        .reportNumber = 442,
        .printTimeField = QStringLiteral("VOutlayTime"),
        .datePick = DatePick::SetupCalendarFromShownDate,
    };
    return design;
}

const VoucherDesign &CashDepositDesign()
{
    // A child window instead of a modal one, asking add and edit rights, with a typed date and the
    // GregorianFromServerDate pick.
    static const VoucherDesign design{
        .type = VoucherType::Deposit,
        .formName = QStringLiteral("CashDeposit"),
        .captionA = QStringLiteral("إيداع نقدي بالصندوق"),
        .captionE = QStringLiteral("Cash deposit"),
        .provider = QStringLiteral("Cash_Deposit"),
        .window = VoucherWindow::Child,
        .fields = CashVoucherFields,
        .amountCaptionA = QStringLiteral("المبلغ :"),
        .amountCaptionE = QStringLiteral("Amount :"),
        .asksAddAndEditRights = true,
        .messages = {DeletedText(), IncorrectAmountText(IncorrectAmountRefusal()),
                     AmountOverLimitText(IncorrectAmountRefusal())},
        .reportNumber = 443,
        .printTimeField = QStringLiteral("VDepositTime"),
        .datePick = DatePick::GregorianFromServerDate,
        .typedDate = true,
    };
    return design;
}

const VoucherDesign &CashDrawDesign()
{
    // Like the deposit, but its amount messages use the draw's own Arabic, and it sets
    // drawsShownBalance, which DrawnAmount reads.
    static const VoucherDesign design{
        .type = VoucherType::Draw,
        .formName = QStringLiteral("CashDraw"),
        .captionA = QStringLiteral("سحب نقدي من الصندوق"),
        .captionE = QStringLiteral("Cash draw"),
        .provider = QStringLiteral("Cash_Draw"),
        .window = VoucherWindow::Child,
        .fields = CashVoucherFields,
        .amountCaptionA = QStringLiteral("المبلغ :"),
        .amountCaptionE = QStringLiteral("Amount :"),
        .asksAddAndEditRights = true,
        .messages = {DeletedText(), IncorrectAmountText(DrawAmountRefusal()), AmountOverLimitText(DrawAmountRefusal())},
        .reportNumber = 444,
        .printTimeField = QStringLiteral("VDrawTime"),
        .datePick = DatePick::GregorianFromServerDate,
        .typedDate = true,
        .drawsShownBalance = true,
    };
    return design;
}

Money WholeUnitsHalfEven(Money amount)
{
    const qint64 units = amount.units();
    qint64 whole = units / Money::Scale;
    const qint64 rest = units % Money::Scale; // the sign of units
    // Doubling the absolute remainder lets it be compared with half a unit without dividing Scale.
    const qint64 twice = 2 * (rest < 0 ? -rest : rest);
    const qint64 away = units < 0 ? -1 : 1;
    // In C++, -3 % 2 is -1, so the odd test also holds for negative whole values.
    if (twice > Money::Scale || (twice == Money::Scale && whole % 2 != 0))
        whole += away;
    return Money::fromInteger(whole);
}

// The form shows the cash rounded by WholeUnitsHalfEven. When the user types exactly that figure,
// the real cash is drawn, so nothing is left over. With cash of 12.60 shown as 13, typing 13 draws
// 12.60, while typing 12 draws 12. A design without drawsShownBalance always takes the typed
// amount.
Money DrawnAmount(const VoucherDesign &design, Money typed, Money cash)
{
    return design.drawsShownBalance && typed == WholeUnitsHalfEven(cash) ? cash : typed;
}

// Filters only on the order; OrderCashPaid narrows the rows to the centre, to cash and to
// undeleted vouchers.
QString OrderVouchersSql(int orderId)
{
    return QStringLiteral("Select Voucher_type, Order_id, Center_id, Pay_method, Deleted, Debits, Credits From Vouchers"
                          " Where Order_id = %1")
        .arg(orderId);
}

// Integer columns read as 0 when null, through VoucherInt; Deleted, Debits and Credits are taken
// as the fields give them.
VoucherMovement VoucherMovementOf(const DataSet &vouchers)
{
    VoucherMovement movement;
    movement.type = VoucherInt(vouchers, "Voucher_type");
    movement.orderId = VoucherInt(vouchers, "Order_id");
    movement.centreId = VoucherInt(vouchers, "Center_id");
    movement.payMethod = VoucherInt(vouchers, "Pay_method");
    movement.deleted = vouchers.fieldByName(QStringLiteral("Deleted")).asBoolean();
    movement.debits = vouchers.fieldByName(QStringLiteral("Debits")).asMoney();
    movement.credits = vouchers.fieldByName(QStringLiteral("Credits")).asMoney();
    return movement;
}

// Each counted voucher adds its credits less its debits, so a collect adds and an outlay
// subtracts. With a cash collect of 500, a cash outlay of 100 and a cheque collect of 200 for the
// same order and centre, the result is 400. An empty list gives the default Money, which
// DefaultVoucherAmount also uses as its floor.
Money OrderCashPaid(const QList<VoucherMovement> &vouchers, int orderId, int centreId)
{
    Money paid;
    for (const VoucherMovement &voucher : vouchers) {
        const bool counts = voucher.payMethod == PayMethod::Cash && !voucher.deleted && voucher.orderId == orderId
                            && voucher.centreId == centreId && PaysForOrder(voucher.type);
        if (counts)
            paid += voucher.credits - voucher.debits;
    }
    return paid;
}

// What the centre paid beyond the total is its cash collected less its cash paid back less the
// total: counting the outlays as paid instead would offer again what was already paid back.
Money DefaultVoucherAmount(AmountSide side, Money orderTotal, Money cashPaid)
{
    // A total of 1000 with 400 paid gives 600 on the credit side; 1200 paid on a total of 1000
    // gives 200 on the debit side; any negative result becomes Money().
    const Money amount = side == AmountSide::Credits ? orderTotal - cashPaid : cashPaid - orderTotal;
    return std::max(amount, Money());
}

int VoucherSaveRefusal(const VoucherDesign &design, DataSet &voucher)
{
    // The column read depends on the design's side, through amountField.
    const Money amount = voucher.fieldByName(design.amountField()).asMoney();
    // The limit is tested before the other amount check, so an oversized amount gets the message
    // that names the largest amount.
    if (amount > LargestAmount)
        return VoucherMessage::AmountOverLimit;
    if (!IsEnteredAmount(amount))
        return VoucherMessage::IncorrectAmount;
    Field &payMethod = voucher.fieldByName(QStringLiteral("Pay_method"));
    // Writes cash into the row itself, so an unset pay method is stored as cash and passes the
    // checks below.
    if (payMethod.isNull())
        payMethod.setAsInteger(PayMethod::Cash);
    switch (payMethod.asInteger()) {
    case PayMethod::Cheque:
        // A cheque needs a number, a nonzero maturity date and a bank; Check_id holds the number
        // for cheques and cards alike.
        if (IsBlank(voucher, "Check_id") || VoucherInt(voucher, "Check_date") == 0 || IsBlank(voucher, "Check_bank"))
            return VoucherMessage::ChequeIncomplete;
        break;
    case PayMethod::CreditCard:
        // A card needs a nonzero type and a number in Check_id; its maturity date is not checked
        // here.
        if (VoucherInt(voucher, "Card_type") == 0 || IsBlank(voucher, "Check_id"))
            return VoucherMessage::CardIncomplete;
        break;
    default:
        break;
    }
    // 0 lets the row be saved; cash and any method other than cheque and card need nothing more.
    return 0;
}

std::optional<PayMethodControls> PayMethodControlsFor(const VoucherDesign &design, int payMethod)
{
    if (!TakesPayMethod(design.type, payMethod))
        return std::nullopt;
    // Cash falls through with every flag false and both captions 0, which hides all cheque and
    // card controls.
    PayMethodControls controls;
    switch (payMethod) {
    case PayMethod::Cheque:
        controls.number = controls.maturityDate = controls.bank = true;
        controls.numberCaption = MessageIfPresent(design, VoucherMessage::ChequeNumberCaption);
        controls.bankCaption = MessageIfPresent(design, VoucherMessage::ChequeBankCaption);
        break;
    case PayMethod::CreditCard:
        controls.number = controls.maturityDate = controls.cardType = true;
        controls.numberCaption = MessageIfPresent(design, VoucherMessage::CardNumberCaption);
        // For a card, the bank caption slot carries the card type caption, since bank stays hidden
        // and cardType is shown.
        controls.bankCaption = MessageIfPresent(design, VoucherMessage::CardTypeCaption);
        break;
    default:
        break;
    }
    return controls;
}

bool VoucherIsReadOnly(const DataSet &voucher)
{
    // A null Deleted counts as not deleted, so the voucher stays editable.
    const Field &deleted = voucher.fieldByName(QStringLiteral("Deleted"));
    return !deleted.isNull() && deleted.asBoolean();
}

QString VoucherMissingText(int voucherId)
{
    return BiDiText(QStringLiteral("Voucher no. %1 does not exist."), QStringLiteral("السند رقم %1 غير موجود."))
        .arg(voucherId);
}

QString VoucherTemplate(const VoucherDesign &design, int payMethod)
{
    // The template suffix is the method's position in the span that PayMethodsOf returns, counted
    // from 1.
    const std::span<const int> methods = PayMethodsOf(design.type);
    const auto method = std::ranges::find(methods, payMethod);
    if (method == methods.end())
        return {};
    const QString report = QString::number(design.reportNumber);
    // A type with a single method drops the suffix.
    return methods.size() == 1 ? report : report + u'-' + QString::number(method - methods.begin() + 1);
}

QString VoucherPrintSql(const VoucherDesign &design, int voucherId)
{
    // Left joins keep the voucher's row when no centre, card type or user matches; those columns
    // then come back null.
    return QStringLiteral("Select Vouchers.*, Centers.name_a, Centers.name_e, LCCard.Name_a AS CreditCardNameA,"
                          " LCCard.Name_e AS CreditCardNameE, secUsers.User_name From Vouchers"
                          " Left Join Centers On Vouchers.Center_id = Centers.Center_id"
                          " Left Join LCCard On Vouchers.Card_type = LCCard.Item_id"
                          " Left Join secUsers On Vouchers.User_id = secUsers.User_id"
                          " Where (Vouchers.Voucher_type = %1) And (Vouchers.Voucher_id = %2)")
        .arg(design.type)
        .arg(voucherId);
}

QString VoucherSql(int type, int voucherId)
{
    return QStringLiteral("Select * From Vouchers Where (Voucher_type=%1) And (Voucher_id = %2);").arg(type).arg(voucherId);
}

QString PayMethodsSql(int type)
{
    // SqlCodeList joins the codes from PayMethodsOf into the In list.
    return QStringLiteral("Select Item_id, name_a, name_e From LPayMethod Where Item_id in (%1) Order By Item_id")
        .arg(SqlCodeList(PayMethodsOf(type)));
}

QString CardTypesSql()
{
    return QStringLiteral("Select Item_id, name_a, name_e From LCCard Order By Item_id");
}

namespace {

QString OrderCriteria(int orderId)
{
    // Shared by OrderTotalCost and OrderDues so that both sums select the same order.
    return QStringLiteral("Order_id = %1").arg(orderId);
}

} // namespace

Money OrderTotalCost(ScreenLookups &lookups, int orderId)
{
    return lookups.DSum(QStringLiteral("Orders"), QStringLiteral("Total_Cost"), OrderCriteria(orderId));
}

// One row, so the sums are its values.
Money OrderDues(ScreenLookups &lookups, int orderId)
{
    // Dues subtract the Credits recorded on the order row, not the voucher cash that
    // DefaultVoucherAmount uses.
    return OrderTotalCost(lookups, orderId)
           - lookups.DSum(QStringLiteral("Orders"), QStringLiteral("Credits"), OrderCriteria(orderId));
}

int NextVoucherId(ScreenLookups &lookups, int type)
{
    // Ids are counted within the voucher type, since the criteria restrict GetNextID to rows of
    // that type.
    return lookups.GetNextID(QStringLiteral("Vouchers"), QStringLiteral("Voucher_id"),
                             QStringLiteral("Voucher_type=%1").arg(type))
        .toInt();
}
