#include "client/finance/vouchers/VoucherRules.h"

#include "foundation/common/VoucherRefusals.h"
#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/client/core/FakeScreenLookups.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr int Order = 900;
constexpr int Centre = 41;

Money Amount(const char *text)
{
    return Money::fromString(QLatin1String(text));
}

VoucherMovement Cash(int type, const char *amount)
{
    VoucherMovement voucher{type, Order, Centre, PayMethod::Cash, false, {}, {}};
    (type == 1 ? voucher.debits : voucher.credits) = Amount(amount);
    return voucher;
}

VoucherMovement With(VoucherMovement voucher, const std::function<void(VoucherMovement &)> &change)
{
    change(voucher);
    return voucher;
}

TEST(VoucherDefaultAmount, CountsOnlyTheOrdersCashCollectAndOutlayVouchersThatAreNotDeleted)
{
    const auto cheque = [](VoucherMovement &v) { v.payMethod = PayMethod::Cheque; };
    const auto card = [](VoucherMovement &v) { v.payMethod = PayMethod::CreditCard; };
    const auto deleted = [](VoucherMovement &v) { v.deleted = true; };
    const auto otherOrder = [](VoucherMovement &v) { v.orderId = Order + 1; };
    const auto otherCentre = [](VoucherMovement &v) { v.centreId = Centre + 1; };
    const struct {
        const char *name;
        const char *total;
        QList<VoucherMovement> vouchers;
        const char *collect; // the collect voucher's default
        const char *outlay;  // the outlay voucher's default
    } cases[] = {
        {"nothing paid", "250", {}, "250", "0"},
        {"part paid in cash", "250", {Cash(0, "100")}, "150", "0"},
        {"a fraction of the total stays", "250.75", {Cash(0, "100")}, "150.75", "0"},
        {"cheque and card do not count",
         "250",
         {Cash(0, "100"), With(Cash(0, "80"), cheque), With(Cash(0, "50"), card)},
         "150",
         "0"},
        {"a deleted voucher does not count", "250", {With(Cash(0, "100"), deleted)}, "250", "0"},
        {"other orders and centres do not count",
         "250",
         {With(Cash(0, "100"), otherOrder), With(Cash(0, "70"), otherCentre)},
         "250",
         "0"},
        {"levelling, deposits and draws do not count",
         "250",
         {Cash(2, "40"), Cash(3, "30"), Cash(4, "20")},
         "250",
         "0"},
        {"an outlay lowers what was paid", "250", {Cash(0, "200"), Cash(1, "50")}, "100", "0"},
        {"paid in full", "250", {Cash(0, "250")}, "0", "0"},
        {"paid beyond the total", "250", {Cash(0, "300")}, "0", "50"},
        {"paid beyond, part given back", "250", {Cash(0, "300"), Cash(1, "20")}, "0", "30"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Money paid = OrderCashPaid(c.vouchers, Order, Centre);
        EXPECT_EQ(DefaultVoucherAmount(AmountSide::Credits, Amount(c.total), paid), Amount(c.collect));
        EXPECT_EQ(DefaultVoucherAmount(AmountSide::Debits, Amount(c.total), paid), Amount(c.outlay));
    }
}

// A voucher row with the fields the save checks read.
std::unique_ptr<DataSet> VoucherRow()
{
    auto voucher = std::make_unique<DataSet>();
    voucher->createField<MoneyField>(QStringLiteral("Credits"));
    voucher->createField<MoneyField>(QStringLiteral("Debits"));
    voucher->createField<SmallIntField>(QStringLiteral("Pay_method"));
    voucher->createField<StringField>(QStringLiteral("Check_id"), 20);
    voucher->createField<IntegerField>(QStringLiteral("Check_date"));
    voucher->createField<StringField>(QStringLiteral("Check_bank"), 50);
    voucher->createField<SmallIntField>(QStringLiteral("Card_type"));
    voucher->open();
    voucher->append();
    return voucher;
}

TEST(VoucherSaveRefusal, RefusesAnAmountNotAboveZeroAndIncompleteChequesAndCards)
{
    struct Row {
        const char *credits = "50";
        QVariant payMethod = PayMethod::Cash;
        QString checkId;
        int checkDate = 0;
        QString bank;
        int cardType = 0;
    };
    const Row cheque{"50", PayMethod::Cheque, "CH-1", 20250310, "Riyad Bank", 0};
    const Row card{"50", PayMethod::CreditCard, "4111", 0, {}, 1};
    const auto but = [](Row row, const std::function<void(Row &)> &change) {
        change(row);
        return row;
    };
    const auto cash = [](const char *credits, const QVariant &payMethod = PayMethod::Cash) {
        Row row;
        row.credits = credits;
        row.payMethod = payMethod;
        return row;
    };
    const struct {
        const char *name;
        Row row;
        int refusal;
    } cases[] = {
        {"cash", cash("50"), 0},
        {"cash of a fraction", cash("0.5"), 0},
        {"no amount", cash("0"), VoucherMessage::IncorrectAmount},
        {"a negative amount", cash("-10"), VoucherMessage::IncorrectAmount},
        {"the largest amount", cash("1000000000"), 0},
        {"an amount past the largest", cash("1000000000.0001"), VoucherMessage::AmountOverLimit},
        {"no pay method is cash", cash("50", QVariant()), 0},
        {"a whole cheque", cheque, 0},
        {"a cheque of no amount", but(cheque, [](Row &r) { r.credits = "0"; }), VoucherMessage::IncorrectAmount},
        {"a cheque without number", but(cheque, [](Row &r) { r.checkId.clear(); }), VoucherMessage::ChequeIncomplete},
        {"a cheque of a blank number", but(cheque, [](Row &r) { r.checkId = "   "; }),
         VoucherMessage::ChequeIncomplete},
        {"a cheque without date", but(cheque, [](Row &r) { r.checkDate = 0; }), VoucherMessage::ChequeIncomplete},
        {"a cheque without bank", but(cheque, [](Row &r) { r.bank = " "; }), VoucherMessage::ChequeIncomplete},
        {"a whole card needs no date", card, 0},
        {"a card without type", but(card, [](Row &r) { r.cardType = 0; }), VoucherMessage::CardIncomplete},
        {"a card without number", but(card, [](Row &r) { r.checkId = " "; }), VoucherMessage::CardIncomplete},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto voucher = VoucherRow();
        voucher->fieldByName("Credits").setAsMoney(Amount(c.row.credits));
        voucher->fieldByName("Pay_method").setAsVariant(c.row.payMethod);
        voucher->fieldByName("Check_id").setAsString(c.row.checkId);
        voucher->fieldByName("Check_date").setAsInteger(c.row.checkDate);
        voucher->fieldByName("Check_bank").setAsString(c.row.bank);
        voucher->fieldByName("Card_type").setAsInteger(c.row.cardType);
        EXPECT_EQ(VoucherSaveRefusal(CollectVoucherDesign(), *voucher), c.refusal);
        EXPECT_FALSE(voucher->fieldByName("Pay_method").isNull()) << "an empty pay method is saved as cash";
    }
}

TEST(VoucherSaveRefusal, ChecksTheAmountOnTheDesignsSide)
{
    const struct {
        const VoucherDesign &design;
        const char *credits;
        const char *debits;
        int refusal;
    } cases[] = {
        {OutlayVoucherDesign(), "50", "0", VoucherMessage::IncorrectAmount},
        {OutlayVoucherDesign(), "0", "50", 0},
        {CashDepositDesign(), "50", "0", 0},
        {CashDepositDesign(), "0", "50", VoucherMessage::IncorrectAmount},
        {CashDepositDesign(), "-20", "0", VoucherMessage::IncorrectAmount}, // a draw without the draw's right
        {CashDrawDesign(), "0", "50", 0},
        {CashDrawDesign(), "0", "0", VoucherMessage::IncorrectAmount},
        {CashDrawDesign(), "0", "-5", VoucherMessage::IncorrectAmount},
        {CashDrawDesign(), "0", "922337203685477", VoucherMessage::AmountOverLimit},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.design.formName.toStdString() + " " + c.credits + " " + c.debits);
        auto voucher = VoucherRow();
        voucher->fieldByName("Credits").setAsMoney(Amount(c.credits));
        voucher->fieldByName("Debits").setAsMoney(Amount(c.debits));
        EXPECT_EQ(VoucherSaveRefusal(c.design, *voucher), c.refusal);
    }
}

// The server refuses every voucher's amount in the words of the collect, outlay and deposit
// screens; the draw's screen says its Arabic line in words of its own.
TEST(VoucherSaveRefusal, TheAmountsRefusalIsTheServersButTheDrawsArabic)
{
    const QString drawArabic = QStringLiteral("المبلغ غير صحيح.");
    const struct {
        const VoucherDesign &design;
        QString arabic;
    } cases[] = {{CollectVoucherDesign(), IncorrectAmountRefusal().arabic},
                 {OutlayVoucherDesign(), IncorrectAmountRefusal().arabic},
                 {CashDepositDesign(), IncorrectAmountRefusal().arabic},
                 {CashDrawDesign(), drawArabic}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.design.formName.toStdString());
        const auto message = [&c](int id) {
            for (const VoucherText &text : c.design.messages) {
                if (text.id == id)
                    return text;
            }
            return VoucherText{};
        };
        EXPECT_EQ(message(VoucherMessage::IncorrectAmount).english, IncorrectAmountRefusal().english);
        EXPECT_EQ(message(VoucherMessage::IncorrectAmount).arabic, c.arabic);
        const SharedRefusal overLimit = AmountOverLimitRefusal({IncorrectAmountRefusal().english, c.arabic});
        EXPECT_EQ(message(VoucherMessage::AmountOverLimit).english, overLimit.english);
        EXPECT_EQ(message(VoucherMessage::AmountOverLimit).arabic, overLimit.arabic);
    }
}

TEST(CashVoucherAmounts, TheShownCashRoundsToWholeUnitsHalfToEven)
{
    const struct {
        const char *cash;
        const char *shown;
    } cases[] = {
        {"0", "0"},          {"10.4999", "10"}, {"10.5", "10"},   {"11.5", "12"},   {"10.5001", "11"},
        {"0.5", "0"},        {"1.5", "2"},      {"-10.5", "-10"}, {"-11.5", "-12"}, {"-10.6", "-11"},
        {"1234.75", "1235"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cash);
        EXPECT_EQ(WholeUnitsHalfEven(Amount(c.cash)), Amount(c.shown));
    }
}

TEST(CashVoucherAmounts, DrawingTheShownCashTakesItExactly)
{
    const struct {
        const VoucherDesign &design;
        const char *typed;
        const char *cash;
        const char *drawn;
    } cases[] = {
        {CashDrawDesign(), "100", "100.4", "100.4"},  // shown as 100: the fraction goes too
        {CashDrawDesign(), "100", "99.6", "99.6"},    // shown as 100, rounded up
        {CashDrawDesign(), "100", "100.5", "100.5"},  // a half to the even 100
        {CashDrawDesign(), "101", "100.5", "101"},    // shown as 100, not 101: the server judges it
        {CashDrawDesign(), "100", "100.6", "100"},    // shown as 101: less than the shown cash
        {CashDrawDesign(), "50", "100.4", "50"},
        {CashDrawDesign(), "1061.75", "1061.75", "1061.75"}, // typed as shown, with its fraction
        {CashDepositDesign(), "100", "100.4", "100"}, // a deposit takes what is typed
        {OutlayVoucherDesign(), "100", "100.4", "100"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.design.formName.toStdString() + " " + c.typed + " of " + c.cash);
        EXPECT_EQ(DrawnAmount(c.design, Amount(c.typed), Amount(c.cash)), Amount(c.drawn));
    }
}

TEST(PayMethodControls, ShowTheChequeOrCardControlsWithTheirCaptions)
{
    using M = PayMethodControls;
    const struct {
        int payMethod;
        std::optional<M> controls;
    } cases[] = {
        {PayMethod::Cash, M{}},
        {PayMethod::Cheque,
         M{true, true, true, false, VoucherMessage::ChequeNumberCaption, VoucherMessage::ChequeBankCaption}},
        {PayMethod::CreditCard,
         M{true, true, false, true, VoucherMessage::CardNumberCaption, VoucherMessage::CardTypeCaption}},
        {3, std::nullopt},
        {-1, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.payMethod);
        const std::optional<M> shown = PayMethodControlsFor(CollectVoucherDesign(), c.payMethod);
        ASSERT_EQ(shown.has_value(), c.controls.has_value());
        if (!shown)
            continue;
        EXPECT_EQ(shown->number, c.controls->number);
        EXPECT_EQ(shown->maturityDate, c.controls->maturityDate);
        EXPECT_EQ(shown->bank, c.controls->bank);
        EXPECT_EQ(shown->cardType, c.controls->cardType);
        EXPECT_EQ(shown->numberCaption, c.controls->numberCaption);
        EXPECT_EQ(shown->bankCaption, c.controls->bankCaption);
    }
}

TEST(PayMethodControls, TheOutlayOffersCashAndChequeWithTheChequesCaptions)
{
    EXPECT_FALSE(PayMethodControlsFor(OutlayVoucherDesign(), PayMethod::CreditCard).has_value());
    const std::optional<PayMethodControls> cheque = PayMethodControlsFor(OutlayVoucherDesign(), PayMethod::Cheque);
    ASSERT_TRUE(cheque.has_value());
    EXPECT_TRUE(cheque->number && cheque->maturityDate && cheque->bank);
    EXPECT_FALSE(cheque->cardType);
    EXPECT_EQ(cheque->numberCaption, VoucherMessage::ChequeNumberCaption);
    EXPECT_EQ(cheque->bankCaption, VoucherMessage::ChequeBankCaption);
}

// Each way a voucher's type is paid prints on a template of its own, and only those ways do.
TEST(VoucherPrint, EachWayAVoucherIsPaidHasItsTemplate)
{
    const struct {
        const VoucherDesign &design;
        const char *cash;
        const char *cheque;
        const char *card;
    } cases[] = {
        {CollectVoucherDesign(), "441-1", "441-2", "441-3"},
        {OutlayVoucherDesign(), "442-1", "442-2", ""},
        {CashDepositDesign(), "443", "", ""},
        {CashDrawDesign(), "444", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.design.formName.toStdString());
        EXPECT_EQ(VoucherTemplate(c.design, PayMethod::Cash), c.cash);
        EXPECT_EQ(VoucherTemplate(c.design, PayMethod::Cheque), c.cheque);
        EXPECT_EQ(VoucherTemplate(c.design, PayMethod::CreditCard), c.card);
        EXPECT_EQ(VoucherTemplate(c.design, -1), "");
    }
}

TEST(PayMethodControls, FollowTheDesignsPayMethodsAndMessages)
{
    // A design that pays by cash and cheque only and keeps the form's captions.
    VoucherDesign chequeOnly = OutlayVoucherDesign();
    chequeOnly.messages = chequeOnly.messages.mid(0, 3);
    EXPECT_FALSE(PayMethodControlsFor(chequeOnly, PayMethod::CreditCard).has_value());
    const std::optional<PayMethodControls> cheque = PayMethodControlsFor(chequeOnly, PayMethod::Cheque);
    ASSERT_TRUE(cheque.has_value());
    EXPECT_TRUE(cheque->bank);
    EXPECT_EQ(cheque->numberCaption, 0);
    EXPECT_EQ(cheque->bankCaption, 0);
}

} // namespace

// The voucher form shows the order's dues as its total less what the order records as paid,
// exact to the ten-thousandth, and numbers a new voucher after the last of its type.
TEST(VoucherRules, TheOrderDuesAndTheNextNumberComeFromTheLookups)
{
    FakeScreenLookups lookups;
    lookups.answerSum("Orders", "Total_Cost", "Order_id = 12", Money::fromString("100.0003"));
    lookups.answerSum("Orders", "Credits", "Order_id = 12", Money::fromString("40.0001"));
    lookups.answerNextId("Vouchers", "Voucher_id", QStringLiteral("Voucher_type=%1").arg(VoucherType::Outlay), 31);
    EXPECT_EQ(OrderTotalCost(lookups, 12), Money::fromString("100.0003"));
    EXPECT_EQ(OrderDues(lookups, 12), Money::fromString("60.0002"));
    EXPECT_EQ(NextVoucherId(lookups, 1), 31);
}
