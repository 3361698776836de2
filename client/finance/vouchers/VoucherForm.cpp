#include "client/finance/vouchers/VoucherForm.h"

#include "client/core/CentreAccount.h"
#include "client/core/ClientDates.h"
#include "client/core/ClientSession.h"
#include "client/core/CustomerBalance.h"
#include "client/core/ScreenLookups.h"
#include "client/core/ScreenParts.h"
#include "client/finance/vouchers/VoucherParts.h"
#include "client/finance/vouchers/VoucherPrint.h"
#include "client/finance/vouchers/VoucherRules.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/dataaware/Tx11dbFixedDropList.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/LegacyBase.h"
#include "foundation/utils/TextUtils.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/NumberFormat.h"

#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

namespace {

constexpr TShortCut KeyCtrlD = ShortCutFlag::Ctrl | 'D';

} // namespace

TVoucherForm::TVoucherForm(const VoucherDesign &design, int orderId, int centreId, int voucherId, QWidget *parent)
    : TModalScreen({design.formName, design.captionA, design.captionE, FoAutoCenter | FoSavePosition}, parent),
      m_design(design),
      m_orderId(orderId),
      m_centreId(centreId),
      m_editor(design, voucherId),
      m_db(&m_editor.db())
{
    for (const VoucherText &text : design.messages)
        Fx->BiStrings().Add(text.id, text.arabic, text.english, RaNothing);

    Column()->addWidget(buildDataPanel());
    const VoucherButtons buttons = AddVoucherButtons(this, Column(), m_editor, [this] { ShowVoucher(); });
    btnSave = buttons.save;
    btnCancel = buttons.cancel;
    btnPrint = buttons.print;
    btnClose = buttons.close;
    // A fixed size that follows the rows the pay method shows.
    Column()->setSizeConstraint(QLayout::SetFixedSize);

    DataSetEvents &events = m_db->events;
    events.afterOpen = [this](DataSet &set) {
        for (const char *date : {"Voucher_date", "Check_date"})
            ShowAsDate(set.fieldByName(QLatin1String(date)));
        set.fieldByName(QStringLiteral("Pay_method")).events.onChange = [this](Field &) { ShowPayMethodControls(); };
        // The controls read the row as the dataset opened, before this event: show it again.
        set.disableControls();
        set.enableControls();
    };
    events.onNewRecord = [this](DataSet &) { NewVoucherDefaults(); };
    events.beforePost = [this](DataSet &) { BeforePost(); };
    events.afterCancel = [this](DataSet &) {
        if (m_editor.voucherId() == 0)
            reject();
        else
            ShowPayMethodControls();
    };
}

TVoucherForm::~TVoucherForm() = default;

QWidget *TVoucherForm::buildDataPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("xPanel1"));
    m_dataPanel = panel;
    VoucherRows rows(panel);
    const auto edit = [&](const char *name, const QString &field) {
        return DataEdit(panel, QLatin1String(name), m_editor.source(), field);
    };
    const auto dropList = [&](const char *name, const QString &field) {
        auto *list = new Tx11dbFixedDropList(panel);
        list->setObjectName(QLatin1String(name));
        list->setDataSource(m_editor.source());
        list->setDataField(field);
        return list;
    };

    xOrder_id = ValueLabel(panel, "xOrder_id");
    xDeletedStatus = ValueLabel(panel, "xDeletedStatus");
    xDeletedStatus->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold"));
    rows.add(QStringLiteral("رقم الطلب :"), QStringLiteral("Order no. :"), xOrder_id, xDeletedStatus);
    xCenterName = ValueLabel(panel, "xCenterName");
    rows.add(QStringLiteral("اسم العميل :"), QStringLiteral("Center :"), xCenterName);
    xBill_dues = ValueLabel(panel, "xBill_dues");
    rows.add(QStringLiteral("مستحقات الطلب:"), QStringLiteral("Order dues :"), xBill_dues);
    xCustBalance = ValueLabel(panel, "xCustBalance");
    rows.add(QStringLiteral("رصيد العميل  :"), QStringLiteral("Balance :"), xCustBalance);
    xVoucher_id = ValueLabel(panel, "xVoucher_id");
    rows.add(QStringLiteral("رقم السند :"), QStringLiteral("Voucher no.:"), xVoucher_id);
    xVoucher_date = VoucherDateEdit(panel, m_editor, "xVoucher_date", QStringLiteral("Voucher_date"));
    // Ctrl+D is the voucher's date alone: a hidden maturity date would still answer it.
    xVoucher_date->setHotKey(KeyCtrlD);
    rows.add(QStringLiteral("التاريخ :"), QStringLiteral("Date :"), xVoucher_date);
    xAmount = edit("xAmount", m_design.amountField());
    TypeWholeUnits(xAmount);
    rows.add(QStringLiteral("المبلغ المسدد :"), QStringLiteral("Amount :"), xAmount);
    zVoucherTime = ValueLabel(panel, "zVoucherTime");
    rows.add(QStringLiteral("الوقت :"), QStringLiteral("Time :"), zVoucherTime);
    xRemarks = edit("xRemarks", QStringLiteral("Remarks"));
    xRemarks->setFixedSize(3);
    rows.add(QStringLiteral("بيـــان :"), QStringLiteral("Remarks :"), xRemarks);
    xPay_method = dropList("xPay_method", QStringLiteral("Pay_method"));
    rows.add(QStringLiteral("طريقة السداد :"), QStringLiteral("Pay method :"), xPay_method);

    xCheck_id = edit("xCheck_id", QStringLiteral("Check_id"));
    xlblCheck_ID =
        rows.caption("xlblCheck_ID", QStringLiteral("رقم البطاقة/الشيك :"), QStringLiteral("Cheque/card no.:"));
    rows.add(xlblCheck_ID, xCheck_id);
    xCheck_date = VoucherDateEdit(panel, m_editor, "xCheck_date", QStringLiteral("Check_date"));
    xlblCheck_Date =
        rows.caption("xlblCheck_Date", QStringLiteral("تاريخ الإستحقاق :"), QStringLiteral("Maturity date :"));
    rows.add(xlblCheck_Date, xCheck_date);
    xCheck_Bank = edit("xCheck_Bank", QStringLiteral("Check_bank"));
    xCheck_Bank->setFixedSize(2);
    xCard_type = dropList("xCard_type", QStringLiteral("Card_type"));
    xlblCheck_Bank = rows.caption("xlblCheck_Bank", QStringLiteral("نوع البطاقة :"), QStringLiteral("Card type :"));
    rows.add(xlblCheck_Bank, xCheck_Bank);
    // The bank's edit and the card's list share one place.
    rows.shareLastPlace(xCard_type);
    return panel;
}

void TVoucherForm::FormBeforeOpen()
{
    ClientRemoteData &data = CurrentSession().data();
    FillDbFixedDropList(data, *xPay_method, PayMethodsSql(m_design.payMethods), QStringLiteral("Item_id"),
                        QStringLiteral("name_e"), QStringLiteral("name_a"));
    FillDbFixedDropList(data, *xCard_type, CardTypesSql(), QStringLiteral("Item_id"), QStringLiteral("name_e"),
                        QStringLiteral("name_a"));
    m_editor.Load();
    ShowVoucher();
}

void TVoucherForm::ShowVoucher()
{
    const bool readOnly = m_db->isReadOnly();
    xDeletedStatus->setText(readOnly ? Fx->GetBiString(VoucherMessage::Deleted) : QString());
    for (QWidget *control : QList<QWidget *>{xVoucher_date, xCheck_date, xPay_method, xCard_type})
        control->setEnabled(!readOnly);
    xVoucher_id->setText(QString::number(VoucherInt(*m_db, "Voucher_id")));
    zVoucherTime->setText(TimeToText(VoucherInt(*m_db, "Voucher_time")));
    ShowOrderFacts();
    ShowPayMethodControls();
}

void TVoucherForm::NewVoucherDefaults()
{
    ClientRemoteData &data = CurrentSession().data();
    int date = 0;
    int time = 0;
    CurrentSession().methodAdmin().GetServerDateAndTime(date, time);
    const auto set = [this](const char *name, const QVariant &value) {
        m_db->fieldByName(QLatin1String(name)).setAsVariant(value);
    };
    set("Voucher_type", m_design.type);
    set("Voucher_date", date);
    set("Voucher_time", time);
    set("Center_id", m_centreId);
    set("Order_id", m_orderId);
    // A hint: the server numbers the voucher when it stores it.
    set("Voucher_id", NextVoucherId(CurrentSession().lookups(), m_design.type));

    std::unique_ptr<DataSet> vouchers;
    OpenRemoteDataSet(data, vouchers, m_design.provider + QStringLiteral("_Order"), OrderVouchersSql(m_orderId));
    QList<VoucherMovement> movements;
    if (vouchers && vouchers->isActive()) {
        for (vouchers->first(); !vouchers->eof(); vouchers->next())
            movements.append(VoucherMovementOf(*vouchers));
    }
    const Money total = OrderTotalCost(CurrentSession().lookups(), m_orderId);
    m_db->fieldByName(QStringLiteral("Debits")).setAsMoney({});
    m_db->fieldByName(QStringLiteral("Credits")).setAsMoney({});
    m_db->fieldByName(m_design.amountField())
        .setAsMoney(DefaultVoucherAmount(m_design.side, total, OrderCashPaid(movements, m_orderId, m_centreId)));
    set("Pay_method", PayMethod::Cash);
    set("User_id", CurrentUser().User_id);
    set("Deleted", false);
}

void TVoucherForm::ShowOrderFacts()
{
    const int centreId = VoucherInt(*m_db, "Center_id");
    const int orderId = VoucherInt(*m_db, "Order_id");
    xOrder_id->setText(QString::number(orderId));
    ScreenLookups &lookups = CurrentSession().lookups();
    xCenterName->setText(centreId > 0 ? CentreName(lookups, centreId, InterfaceIsArabic()) : QString());
    if (orderId > 0) {
        xBill_dues->setText(MoneyToText(OrderDues(lookups, orderId)));
    } else {
        xBill_dues->clear();
    }
    xCustBalance->setText(centreId > 0 ? CustomerBalanceText(0, 0, centreId) : QString());
}

void TVoucherForm::ShowPayMethodControls()
{
    const std::optional<PayMethodControls> controls = PayMethodControlsFor(m_design, VoucherInt(*m_db, "Pay_method"));
    if (!controls)
        return;
    xlblCheck_ID->setVisible(controls->number);
    xCheck_id->setVisible(controls->number);
    xlblCheck_Date->setVisible(controls->maturityDate);
    xCheck_date->setVisible(controls->maturityDate);
    xlblCheck_Bank->setVisible(controls->bank || controls->cardType);
    xCheck_Bank->setVisible(controls->bank);
    xCard_type->setVisible(controls->cardType);
    const auto caption = [this](Tx11Label *label, int message) {
        if (message == 0)
            return;
        const int index = Fx->BiStrings().IndexOf(message);
        const TxBilingualItem item = Fx->BiStrings().GetBilingualItem(index);
        label->setCaption_a(item.StrArabic);
        label->setCaption_e(item.StrEnglish);
    };
    caption(xlblCheck_ID, controls->numberCaption);
    caption(xlblCheck_Bank, controls->bankCaption);
    // The rows shown change the dialog's size at once, not at the next layout pass.
    m_dataPanel->layout()->activate();
    Column()->invalidate();
    Column()->activate();
}

void TVoucherForm::BeforePost()
{
    AbortOnRefusal(VoucherSaveRefusal(m_design, *m_db));
    m_editor.Store();
}

bool MayOpenVoucher(const VoucherDesign &design, int orderId)
{
    if (!HasPermission(design.openKey, QStringLiteral("Open")))
        return false;
    if (orderId <= 0)
        RaiseErrorText(
            BiDiText(QStringLiteral("يجب تحديد رقم الطلب."), QStringLiteral("Order number must be specified.")));
    return true;
}

int RunVoucherDialog(TVoucherForm &dialog)
{
    try {
        ShowModalDialog(dialog);
    } catch (const SilentAbort &) {
        return 0;
    } catch (const std::exception &error) {
        ShowError(ShownText(error));
        return 0;
    }
    return dialog.VoucherToReturn();
}
