/*
 * Shows every voucher kind from its VoucherDesign. The constructor builds only the rows listed in
 * design.fields, and later methods test each control's pointer before use, so the design decides
 * which order facts, pay rows, time widget and cash label appear. Dataset events tie the row to
 * the screen: rights on insert and edit when the design asks, defaults on a new record, a refusal
 * check and store before post, and a cancel handled by window kind. OpenVoucher runs a modal
 * dialog that answers VoucherToReturn, or a child window in the main window that answers 0.
 */
#include "client/finance/vouchers/VoucherForm.h"

#include "client/core/CentreAccount.h"
#include "client/core/ClientDates.h"
#include "client/core/ClientSession.h"
#include "client/core/CustomerBalance.h"
#include "client/core/ScreenLookups.h"
#include "client/core/ScreenParts.h"
#include "client/finance/cash/CashBookRules.h"
#include "client/finance/vouchers/VoucherRules.h"
#include "foundation/common/MoneyBounds.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SetupData.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/common/VoucherRefusals.h"
#include "foundation/controls/TimePicker.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/dataaware/Tx11dbFixedDropList.h"
#include "foundation/uiutils/FormActivation.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/DateChecks.h"
#include "foundation/utils/LegacyBase.h"
#include "foundation/utils/TextUtils.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/NumberFormat.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTime>
#include <QTimeEdit>

#include <memory>

namespace {

constexpr TShortCut KeyCtrlD = ShortCutFlag::Ctrl | 'D';

// Packs a time as hhmm with seconds dropped: 9:05 gives 905.
int IntTimeOfQTime(QTime time)
{
    return time.hour() * 100 + time.minute();
}

// Unpacks hhmm: 905 gives 09:05; the modulos wrap stray values, so 2575 gives 01:15.
QTime QTimeOfIntTime(int time)
{
    return QTime(time / 100 % 24, time % 100 % 60);
}

// Widgets side by side at the leading edge of a row's cell.
QWidget *SideBySide(QWidget *panel, const QList<QWidget *> &widgets)
{
    auto *box = new QWidget(panel);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets) {
        // Each widget is moved into the box, whichever parent it was made with.
        widget->setParent(box);
        row->addWidget(widget);
    }
    return box;
}

// The centre's name in the interface's language, not its Arabic name in both: an English window
// shows the English name, the Arabic one where the centre has none.
QString ShownCentreName(ScreenLookups &lookups, int centreId)
{
    const QString name = CentreName(lookups, centreId, InterfaceIsArabic());
    // A name that is blank after trimming falls back to the Arabic name.
    return name.trimmed().isEmpty() ? CentreName(lookups, centreId, true) : name;
}

TxFormOptions WindowOptions(VoucherWindow window)
{
    // A window of the screens area is freed when closed; a dialog belongs to its opener.
    return window == VoucherWindow::Child ? FoAutoCenter | FoSavePosition | FoAutoFree : FoAutoCenter | FoSavePosition;
}

} // namespace

// The order is kept for NewVoucherDefaults, which takes a new voucher's centre and order from it.
TVoucherForm::TVoucherForm(const VoucherDesign &design, int voucherId, VoucherOrder order, QWidget *parent)
    : TModalScreen({design.formName, design.captionA, design.captionE, WindowOptions(design.window)}, parent),
      m_design(design),
      m_order(order),
      m_editor(design, voucherId),
      m_db(&m_editor.db())
{
    for (const VoucherText &text : design.messages)
        Fx->BiStrings().Add(text.id, text.english, text.arabic, RaNothing);

    Column()->addWidget(buildDataPanel());
    const VoucherButtons buttons = AddVoucherButtons(this, Column(), m_editor, [this] { ShowVoucher(); });
    btnSave = buttons.save;
    btnCancel = buttons.cancel;
    btnPrint = buttons.print;
    btnClose = buttons.close;
    // A fixed size that follows the rows shown, set at once so that a frame in the main window
    // takes the form's size when it is shown.
    Column()->setSizeConstraint(QLayout::SetFixedSize);
    Column()->activate();

    DataSetEvents &events = m_db->events;
    events.afterOpen = [this](DataSet &set) {
        Field &date = set.fieldByName(QStringLiteral("Voucher_date"));
        ShowAsDate(date);
        // Only a design that lets the date be typed parses the text, through TypedDate with
        // Gregorian or Hijri, into the stored integer.
        if (m_design.typedDate)
            date.events.onSetText = [](Field &typed, const QString &text) {
                typed.setAsInteger(TypedDate(text, VoucherDateName(), DateCalendars::GregorianOrHijri));
            };
        // Each handler is attached only when its control was built, so a design without those rows
        // never reaches Check_date or Pay_method here.
        if (xCheck_date)
            ShowAsDate(set.fieldByName(QStringLiteral("Check_date")));
        if (xPay_method)
            set.fieldByName(QStringLiteral("Pay_method")).events.onChange = [this](Field &) {
                ShowPayMethodControls();
            };
        // Only a voucher of the user's cash has the cash label; changing its date reads the cash
        // for the new day.
        if (xCurCashAmount)
            set.fieldByName(QStringLiteral("Voucher_date")).events.onChange = [this](Field &) { ShowCurrentCash(); };
        // The controls read the row as the dataset opened, before this event: show it again.
        set.disableControls();
        set.enableControls();
    };
    // Rights beyond Open are asked only when the design says so.
    if (design.asksAddAndEditRights) {
        events.beforeInsert = [this](DataSet &) { RequireScreenRight(m_design.openKey(), QStringLiteral("Add")); };
        events.beforeEdit = [this](DataSet &) { RequireScreenRight(m_design.openKey(), QStringLiteral("Edit")); };
    }
    events.onNewRecord = [this](DataSet &) { NewVoucherDefaults(); };
    events.beforePost = [this](DataSet &) { BeforePost(); };
    events.afterCancel = [this](DataSet &) {
        // A new voucher (id still 0) has no stored row, so cancelling ends the dialog or closes
        // the window through reject. A dialog keeps its row and only rearranges the pay rows for
        // the restored pay method. A child window reads the stored voucher again.
        if (m_editor.voucherId() == 0)
            reject();
        else if (isDialog())
            ShowPayMethodControls();
        else
            LoadVoucher();
    };
}

TVoucherForm::~TVoucherForm() = default;

QWidget *TVoucherForm::buildDataPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("xPanel1"));
    // Kept so that ShowPayMethodControls can lay out the rows again when it hides or shows some.
    m_dataPanel = panel;
    VoucherRows rows(panel);
    // Made before the rows, so that addRow can place it beside whichever row comes first.
    xDeletedStatus = ValueLabel(panel, "xDeletedStatus");
    xDeletedStatus->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold"));
    for (const VoucherField field : m_design.fields)
        addRow(rows, field, panel);
    return panel;
}

void TVoucherForm::addRow(VoucherRows &rows, VoucherField field, QWidget *panel)
{
    // The deleted mark stands beside the first row.
    QWidget *const beside = field == m_design.fields.constFirst() ? xDeletedStatus : nullptr;
    const auto edit = [&](const char *name, const QString &dataField) {
        return DataEdit(panel, QLatin1String(name), m_editor.source(), dataField);
    };
    const auto dropList = [&](const char *name, const QString &dataField) {
        auto *list = new Tx11dbFixedDropList(panel);
        list->setObjectName(QLatin1String(name));
        list->setDataSource(m_editor.source());
        list->setDataField(dataField);
        return list;
    };
    switch (field) {
    case VoucherField::OrderNo:
        xOrder_id = ValueLabel(panel, "xOrder_id");
        rows.add(QStringLiteral("رقم الطلب :"), QStringLiteral("Order no. :"), xOrder_id, beside);
        break;
    case VoucherField::CentreName:
        xCenterName = ValueLabel(panel, "xCenterName");
        rows.add(QStringLiteral("اسم العميل :"), QStringLiteral("Center :"), xCenterName, beside);
        break;
    case VoucherField::OrderDues:
        xBill_dues = ValueLabel(panel, "xBill_dues");
        rows.add(QStringLiteral("مستحقات الطلب:"), QStringLiteral("Order dues :"), xBill_dues, beside);
        break;
    case VoucherField::CentreBalance:
        xCustBalance = ValueLabel(panel, "xCustBalance");
        rows.add(QStringLiteral("رصيد العميل  :"), QStringLiteral("Balance :"), xCustBalance, beside);
        break;
    case VoucherField::VoucherNo:
        xVoucher_id = ValueLabel(panel, "xVoucher_id");
        rows.add(QStringLiteral("رقم السند :"), QStringLiteral("Voucher no.:"), xVoucher_id, beside);
        break;
    case VoucherField::Date:
        xVoucher_date =
            VoucherDateEdit(panel, m_editor, "xVoucher_date", QStringLiteral("Voucher_date"), m_design.typedDate);
        // Ctrl+D is the voucher's date alone: a hidden maturity date would still answer it.
        xVoucher_date->setHotKey(KeyCtrlD);
        rows.add(QStringLiteral("التاريخ :"), QStringLiteral("Date :"), xVoucher_date, beside);
        break;
    case VoucherField::ShownTime:
        zVoucherTimeText = ValueLabel(panel, "zVoucherTime");
        rows.add(QStringLiteral("الوقت :"), QStringLiteral("Time :"), zVoucherTimeText, beside);
        break;
    case VoucherField::EditableTime:
        zVoucherTime = new TimePicker(panel);
        zVoucherTime->setObjectName(QStringLiteral("zVoucherTime"));
        // Hours before minutes in both languages.
        zVoucherTime->setLayoutDirection(Qt::LeftToRight);
        zVoucherTime->setDisplayFormat(SetupData()->TimeAM_PM ? QStringLiteral("hh:mm AP") : QStringLiteral("HH:mm"));
        ConnectGuarded(zVoucherTime, &QTimeEdit::timeChanged, this, [this] { TimeEdited(); });
        rows.add(QStringLiteral("الوقت :"), QStringLiteral("Time :"), SideBySide(panel, {zVoucherTime}), beside);
        break;
    case VoucherField::Amount: {
        xAmount = edit("xAmount", m_design.amountField());
        FitBoxToAmounts(xAmount);
        QWidget *besideAmount = beside;
        // Only a voucher of the user's cash shows the cash beside the amount; an order voucher
        // shows its order facts instead.
        if (!m_design.ofOrder()) {
            xCurCashAmount = ValueLabel(panel, "xCurCashAmount");
            // As wide as the largest cash that the books keep: the window keeps its size whatever
            // cash it shows, the empty text of no cash included.
            xCurCashAmount->setText(CashAmountText(-LargestTotal));
            // The width is measured on the text of the most negative total and then frozen. The
            // text is cleared until ShowCurrentCash fills it.
            xCurCashAmount->setFixedWidth(xCurCashAmount->sizeHint().width());
            xCurCashAmount->clear();
            besideAmount = SideBySide(panel, {FieldLabel(panel, QStringLiteral("الرصيد :"), QStringLiteral("Cash :")),
                                              xCurCashAmount});
        }
        rows.add(m_design.amountCaptionA, m_design.amountCaptionE, xAmount, besideAmount);
        break;
    }
    case VoucherField::Remarks:
        xRemarks = edit("xRemarks", QStringLiteral("Remarks"));
        xRemarks->setFixedSize(3);
        rows.add(QStringLiteral("بيـــان :"), QStringLiteral("Remarks :"), xRemarks, beside);
        break;
    case VoucherField::PayMethod:
        xPay_method = dropList("xPay_method", QStringLiteral("Pay_method"));
        rows.add(QStringLiteral("طريقة السداد :"), QStringLiteral("Pay method :"), xPay_method, beside);
        break;
    case VoucherField::PayDetails:
        // Three rows: the number, the maturity date, and a third shared by the bank's edit and the
        // card's list. Their captions are kept so that ShowPayMethodControls can hide and
        // recaption them.
        xCheck_id = edit("xCheck_id", QStringLiteral("Check_id"));
        xlblCheck_ID =
            rows.caption("xlblCheck_ID", QStringLiteral("رقم البطاقة/الشيك :"), QStringLiteral("Cheque/card no.:"));
        rows.add(xlblCheck_ID, xCheck_id, beside);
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
        break;
    }
}

void TVoucherForm::FormBeforeOpen()
{
    // The drop lists are filled before the voucher is loaded, from the pay methods of this type
    // and from the card types. Each item is keyed by Item_id and carries its English and Arabic
    // names.
    if (xPay_method) {
        ClientRemoteData &data = CurrentSession().data();
        FillDbFixedDropList(data, *xPay_method, PayMethodsSql(m_design.type), QStringLiteral("Item_id"),
                            QStringLiteral("name_e"), QStringLiteral("name_a"));
        FillDbFixedDropList(data, *xCard_type, CardTypesSql(), QStringLiteral("Item_id"), QStringLiteral("name_e"),
                            QStringLiteral("name_a"));
    }
    LoadVoucher();
}

void TVoucherForm::LoadVoucher()
{
    m_editor.Load();
    ShowVoucher();
}

void TVoucherForm::ShowVoucher()
{
    // Each control here is touched only when the design built it, and a read-only (deleted)
    // voucher locks those that could edit it.
    const bool readOnly = m_db->isReadOnly();
    xDeletedStatus->setText(readOnly ? Fx->GetBiString(VoucherMessage::Deleted) : QString());
    for (QWidget *control : QList<QWidget *>{xVoucher_date, zVoucherTime, xCheck_date, xPay_method, xCard_type}) {
        if (control)
            control->setEnabled(!readOnly);
    }
    if (xVoucher_id)
        xVoucher_id->setText(QString::number(VoucherInt(*m_db, "Voucher_id")));
    ShowTime();
    if (m_design.ofOrder())
        ShowOrderFacts();
    if (xCurCashAmount)
        ShowCurrentCash();
    if (xPay_method)
        ShowPayMethodControls();
}

// Runs from onNewRecord on the row just added; the date and time come from the server's clock.
void TVoucherForm::NewVoucherDefaults()
{
    int date = 0;
    int time = 0;
    CurrentSession().methodAdmin().GetServerDateAndTime(date, time);
    const auto set = [this](const char *name, const QVariant &value) {
        m_db->fieldByName(QLatin1String(name)).setAsVariant(value);
    };
    set("Voucher_type", m_design.type);
    set("Voucher_date", date);
    set("Voucher_time", time);
    // A voucher of the user's cash has no centre and order 0.
    if (m_design.ofOrder())
        set("Center_id", m_order.centreId);
    set("Order_id", m_order.orderId);
    // A hint: the server numbers the voucher when it stores it.
    set("Voucher_id", NextVoucherId(CurrentSession().lookups(), m_design.type));
    m_db->fieldByName(QStringLiteral("Debits")).setAsMoney({});
    m_db->fieldByName(QStringLiteral("Credits")).setAsMoney({});
    // An order voucher starts at an amount that DefaultVoucherAmount works out on the design's
    // side, from the order's total cost and what its vouchers have paid.
    if (m_design.ofOrder()) {
        std::unique_ptr<DataSet> vouchers;
        // The order's vouchers are read through the design's provider with _Order appended.
        OpenRemoteDataSet(CurrentSession().data(), vouchers, m_design.provider + QStringLiteral("_Order"),
                          OrderVouchersSql(m_order.orderId));
        QList<VoucherMovement> movements;
        // A set that is null or not active leaves the list empty, so the paid amount is worked out
        // from no movements.
        if (vouchers && vouchers->isActive()) {
            for (vouchers->first(); !vouchers->eof(); vouchers->next())
                movements.append(VoucherMovementOf(*vouchers));
        }
        const Money total = OrderTotalCost(CurrentSession().lookups(), m_order.orderId);
        m_db->fieldByName(m_design.amountField())
            .setAsMoney(DefaultVoucherAmount(m_design.side(), total,
                                             OrderCashPaid(movements, m_order.orderId, m_order.centreId)));
    }
    set("Pay_method", PayMethod::Cash);
    set("User_id", CurrentUser().User_id);
    set("Deleted", false);
}

// Each fact is shown only when its row exists; a centre or order of 0 or below leaves its text
// empty instead of looking it up.
void TVoucherForm::ShowOrderFacts()
{
    const int centreId = VoucherInt(*m_db, "Center_id");
    const int orderId = VoucherInt(*m_db, "Order_id");
    ScreenLookups &lookups = CurrentSession().lookups();
    if (xOrder_id)
        xOrder_id->setText(QString::number(orderId));
    if (xCenterName)
        xCenterName->setText(centreId > 0 ? ShownCentreName(lookups, centreId) : QString());
    if (xBill_dues)
        xBill_dues->setText(orderId > 0 ? MoneyDisplayText(OrderDues(lookups, orderId)) : QString());
    if (xCustBalance)
        xCustBalance->setText(centreId > 0 ? CustomerBalanceText(0, 0, centreId) : QString());
}

void TVoucherForm::ShowPayMethodControls()
{
    // When there are no controls for the pay method, or the design has no pay detail rows, the
    // rows are left as they are.
    const std::optional<PayMethodControls> controls = PayMethodControlsFor(m_design, VoucherInt(*m_db, "Pay_method"));
    if (!controls || !xCheck_id)
        return;
    xlblCheck_ID->setVisible(controls->number);
    xCheck_id->setVisible(controls->number);
    xlblCheck_Date->setVisible(controls->maturityDate);
    xCheck_date->setVisible(controls->maturityDate);
    // The bank row's caption stays visible for either the bank edit or the card list, since the
    // two share that place.
    xlblCheck_Bank->setVisible(controls->bank || controls->cardType);
    xCheck_Bank->setVisible(controls->bank);
    xCard_type->setVisible(controls->cardType);
    const auto caption = [this](Tx11Label *label, int message) {
        // A message of 0 keeps the caption the label already has.
        if (message == 0)
            return;
        const int index = Fx->BiStrings().IndexOf(message);
        const TxBilingualItem item = Fx->BiStrings().GetBilingualItem(index);
        label->setCaption_a(item.StrArabic);
        label->setCaption_e(item.StrEnglish);
    };
    // Both languages follow the pay method: an English cheque voucher calls its bank "Cheque
    // bank :", never "Card type :", the caption the form starts with.
    caption(xlblCheck_ID, controls->numberCaption);
    caption(xlblCheck_Bank, controls->bankCaption);
    // The rows shown change the dialog's size at once, not at the next layout pass.
    m_dataPanel->layout()->activate();
    Column()->invalidate();
    Column()->activate();
}

void TVoucherForm::ShowCurrentCash()
{
    // A row with no date yet (0) asks for the cash up to the server's today, for the voucher's own
    // User_id.
    int date = VoucherInt(*m_db, "Voucher_date");
    if (date == 0) {
        int time = 0;
        CurrentSession().methodAdmin().GetServerDateAndTime(date, time);
    }
    const Money cash = CurrentSession().methodAdmin().UserCashAmount(VoucherInt(*m_db, "User_id"), date);
    xCurCashAmount->setText(CashAmountText(cash));
    // A new cash text can change the window's size, so the frame is fitted each time.
    FitFrame();
}

void TVoucherForm::FitFrame()
{
    // Only a window inside a QMdiSubWindow has a frame to fit; any other parent returns here.
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!frame)
        return;
    // The rows' sizes reach this window's fixed size through the layouts between them, one posted
    // request a level; they are brought up to date here, so that the frame follows.
    for (QWidget *widget = xCurCashAmount->parentWidget(); widget; widget = widget->parentWidget()) {
        if (widget->layout())
            widget->layout()->activate();
        // The walk stops at this form: the frame above it is sized by adjustSize, not by a layout.
        if (widget == this)
            break;
    }
    frame->adjustSize();
}

void TVoucherForm::ShowTime()
{
    // A design shows the time either as a label or as a picker; whichever was built is filled.
    const int time = VoucherInt(*m_db, "Voucher_time");
    if (zVoucherTimeText)
        zVoucherTimeText->setText(TimeToText(time));
    if (zVoucherTime) {
        // The flag is raised around setTime so that the timeChanged it fires is not written back
        // as an edit.
        m_showingTime = true;
        zVoucherTime->setTime(QTimeOfIntTime(time));
        m_showingTime = false;
    }
}

void TVoucherForm::TimeEdited()
{
    // Nothing is written while ShowTime sets the picker, or for a read-only voucher. A browsed row
    // is first put in edit, which runs beforeEdit, and then the time is stored as hhmm.
    if (m_showingTime || m_db->isReadOnly())
        return;
    if (!m_db->isEditing())
        m_db->edit();
    m_db->fieldByName(QStringLiteral("Voucher_time")).setAsInteger(IntTimeOfQTime(zVoucherTime->time()));
}

void TVoucherForm::BeforePost()
{
    // A refusal stops the post before any amount is changed.
    AbortOnRefusal(VoucherSaveRefusal(m_design, *m_db));
    // When the design draws the shown balance, the typed amount and the user's cash on the
    // voucher's date, read again at save time, go to DrawnAmount, whose result is stored.
    if (m_design.drawsShownBalance) {
        Field &amount = m_db->fieldByName(m_design.amountField());
        const Money cash = CurrentSession().methodAdmin().UserCashAmount(VoucherInt(*m_db, "User_id"),
                                                                         VoucherInt(*m_db, "Voucher_date"));
        amount.setAsMoney(DrawnAmount(m_design, amount.asMoney(), cash));
    }
    m_editor.Store();
}

void TVoucherForm::Reactivated()
{
    // A closed dataset has nothing to refresh. While editing, only the cash is read again, keeping
    // typed values; while browsing, the stored voucher is reloaded.
    if (!m_db->isActive())
        return;
    if (m_db->isEditing())
        ShowCurrentCash();
    else
        LoadVoucher();
}

void TVoucherForm::reject()
{
    // A child window has no dialog result, so reject closes it; afterCancel relies on this for a
    // new voucher in either mode.
    if (isDialog())
        TModalScreen::reject();
    else
        close();
}

void TVoucherForm::closeEvent(QCloseEvent *event)
{
    // A dialog ends with Cancel when closed; a window simply closes.
    if (isDialog())
        TModalScreen::closeEvent(event);
    else
        QWidget::closeEvent(event);
}

namespace {

int RunVoucherDialog(const VoucherDesign &design, int voucherId, VoucherOrder order)
{
    // An order voucher without an order number is refused before any dialog is built.
    if (design.ofOrder() && order.orderId <= 0)
        RaiseErrorText(OrderNumberMissingRefusal().shown());
    // The dialog lives on this stack frame, so its answer is read after ShowModalDialog returns
    // and before the dialog is destroyed.
    TVoucherForm dialog(design, voucherId, order, QApplication::activeWindow());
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

void ShowVoucherWindow(const VoucherDesign &design, int voucherId)
{
    // There is one window per design: an open one is brought to the front whatever voucher it
    // shows, and voucherId is then not used.
    if (ActivateFormIfOpen(design.formName))
        return;
    auto *screen = new TVoucherForm(design, voucherId);
    ShowScreen(screen);
    // A dialog's frame: a title and the close box, no buttons to shrink or grow it.
    auto *frame = qobject_cast<QMdiSubWindow *>(screen->parentWidget());
    if (!frame)
        return;
    frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint);
    // The screen is the connection's context, so the connection ends with the window; only a
    // change into the active state calls Reactivated.
    QObject::connect(frame, &QMdiSubWindow::windowStateChanged, screen,
                     [screen](Qt::WindowStates before, Qt::WindowStates now) {
                         if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive))
                             Guarded([screen] { screen->Reactivated(); });
                     });
}

} // namespace

int OpenVoucher(const VoucherDesign &design, int voucherId, VoucherOrder order)
{
    // Gives 0 without the Open right and for a child window; only a modal dialog can answer a
    // voucher.
    if (!HasPermission(design.openKey(), QStringLiteral("Open")))
        return 0;
    if (design.window == VoucherWindow::Modal)
        return RunVoucherDialog(design, voucherId, order);
    ShowVoucherWindow(design, voucherId);
    return 0;
}

std::function<int(int orderId, int centreId, int voucherId)> OrderVoucherOpener(const VoucherDesign &design)
{
    // design is captured by reference, so it must outlive every call of the returned function.
    return [&design](int orderId, int centreId, int voucherId) {
        return OpenVoucher(design, voucherId, {orderId, centreId});
    };
}

std::function<void(int voucherId)> VoucherOpener(const VoucherDesign &design)
{
    // Also captures design by reference; the order is left to OpenVoucher's default.
    return [&design](int voucherId) { OpenVoucher(design, voucherId); };
}
