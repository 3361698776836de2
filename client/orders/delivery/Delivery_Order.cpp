/*
 * The delivery order window loads the order's row, driver steps, transition times and costs, shows
 * them beside the order's teeth, and turns each button into an order step sent to the server.
 * loadOrder does all the reading, and Reload and FormBeforeOpen both go through it. Each action
 * that changes the order requires the screen's Edit right and builds its step from m_state.order,
 * the state read at load. Each action that completes then reloads, so labels and buttons follow
 * the server. Button states come from DeliveryButtonsOf. The driver call button also follows the
 * driver chosen in xDriver2_id, so it is re-evaluated on every change of that list.
 */
#include "client/orders/delivery/Delivery_Order.h"

#include "client/core/ClientSession.h"
#include "client/core/ListSql.h"
#include "client/core/OrderTransactions.h"
#include "client/core/RemoteData.h"
#include "client/core/ScreenLookups.h"
#include "client/core/ScreenOpeners.h"
#include "client/core/ScreenParts.h"
#include "client/orders/delivery/DeliveryMoves.h"
#include "client/orders/order/OrderHeaderView.h"
#include "client/orders/order/OrderMoveSender.h"
#include "client/orders/order/WorkOrderParts.h"
#include "client/orders/prints/OrderPrintData.h"
#include "client/orders/prints/OrderPrints.h"
#include "client/orders/workorders/ApprovalWorkOrderRules.h"
#include "client/orders/workorders/PrepareWorkOrderRules.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/controls/Tx11LookupCombo.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/uiutils/BiStrings.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/TextUtils.h"
#include "foundation/utils/VirtualKeys.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "foundation/vocabulary/ScreenKeys.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString ScreenKey = ScreenKeys::Delivery_Order;
const QString FormName = QStringLiteral("DeliveryOrder");
// The provider names under which the order row and the teeth dataset are opened.
const QString OrderProvider = QStringLiteral("Delivery_Order");
const QString TeethProvider = QStringLiteral("Delivery_Order1");

// A caption and its value label in the next row of the grid, at that column pair.
QLabel *AddValue(QGridLayout *grid, int row, int column, const char *name, const char *captionA, const char *captionE)
{
    // Widgets are parented to the grid's widget, so the grid must already sit in a widget's
    // layout, as buildInvoice arranges before its first call. Column pair n uses grid columns 2n
    // for the caption and 2n + 1 for the value; pair 2 is columns 4 and 5.
    QWidget *parent = grid->parentWidget();
    QLabel *value = ValueLabel(parent, name);
    grid->addWidget(ControlCaption(parent, QString::fromUtf8(captionA), QLatin1String(captionE)), row, 2 * column);
    grid->addWidget(value, row, 2 * column + 1);
    return value;
}

} // namespace

TDeliveryOrder::TDeliveryOrder(int orderId, QWidget *parent)
    : TScreenForm({FormName, QStringLiteral("تسليم الطلب"), QStringLiteral("Delivery Order"),
                   FoAutoCenter | FoSavePosition | FoAutoFree, false},
                  parent),
      m_orderId(orderId),
      m_db(std::make_unique<DataSet>()),
      m_teeth(new DataSource(m_db.get(), this))
{
    using namespace DeliveryMessage;
    // The message numbers from DeliveryMessage, each with English and Arabic text. GetBiString
    // looks them up for the confirmations and notices below.
    Fx->BiStrings().SetItems({
        {ExitWithoutSaving, QStringLiteral("Exit without saving the order."),
         QStringLiteral("سيتم الخروج بدون حفظ الطلب.")},
        {HeldDelivered, QStringLiteral("The holded order is delivered."), QStringLiteral("تم تسليم الطلب المعلق.")},
        {ConfirmDelivery, QStringLiteral("The order will be delivered."), QStringLiteral("سيتم تسليم طلب العمل.")},
        {DriverMissing, QStringLiteral("Please, enter the driver name."), QStringLiteral("برجاء إدخال اسم السائق.")},
        {ConfirmBack, QStringLiteral("Order will be back to previous status."),
         QStringLiteral("سيتم إعادة الطلب خلفا.")},
        {BackDone, QStringLiteral("Order is backed to previous status."), QStringLiteral("تم إعادة الطلب خلفا.")},
        {NoPreviousStatus, QStringLiteral("The order has no previous status to go back to."),
         QStringLiteral("لا توجد حالة سابقة يعود إليها الطلب.")},
    });

    header = new OrderHeaderView(this);
    // The header's date is relabelled as the expected delivery, because the actual delivery date
    // and time appear in the details panel.
    header->lDeliveryDateCaption->setCaption_a(QStringLiteral("التسليم المفترض"));
    header->lDeliveryDateCaption->setCaption_e(QStringLiteral("Expected delivery"));
    Column()->addWidget(header);
    auto *middle = new QHBoxLayout;
    middle->addWidget(buildDetails(), 1);
    middle->addWidget(buildInvoice());
    Column()->addLayout(middle);
    // The teeth grid takes the stretch, so it grows with the window while the details and invoice
    // keep their size.
    Column()->addWidget(buildTeeth(), 1);

    btnPayment =
        SpeedButton(this, QStringLiteral("btnPayment"), QStringLiteral("تسديد المبلغ"), QStringLiteral("Payment"));
    btnOrderDelivered = SpeedButton(this, QStringLiteral("btnOrderDelivered"), QStringLiteral("تم التسليم"),
                                    QStringLiteral("Order delivered"));
    btnDriverCalled = SpeedButton(this, QStringLiteral("btnDriverCalled"), QStringLiteral("تم الإبلاغ"),
                                  QStringLiteral("Driver Called"));
    btnDeliveryHolded = SpeedButton(this, QStringLiteral("btnDeliveryHolded"), QStringLiteral("معلق تم تسليمه"),
                                    QStringLiteral("Delivery holded"));
    btnSave =
        SpeedButton(this, QStringLiteral("btnSave"), QStringLiteral("حفظ"), QStringLiteral("Save"), VirtualKey::Return);
    btnPrint = SpeedButton(this, QStringLiteral("btnPrint"), QStringLiteral("طباعة"), QStringLiteral("Print"),
                           VirtualKey::F10);
    btnPrevStatus = SpeedButton(this, QStringLiteral("btnPrevStatus"), QStringLiteral("إعادة خلفا"),
                                QStringLiteral("Prev. Status"));
    btnClose = SpeedButton(this, QStringLiteral("btnClose"), QStringLiteral("خروج"), QStringLiteral("Close"),
                           VirtualKey::Escape);
    // Close sits apart from the action buttons.
    Column()->addLayout(ToolButtonRow({btnPayment, btnOrderDelivered, btnDriverCalled, btnDeliveryHolded, btnSave,
                                       btnPrint, btnPrevStatus},
                                      {btnClose}));

    ConnectGuarded(btnPayment, &QToolButton::clicked, this, &TDeliveryOrder::Pay);
    ConnectGuarded(btnOrderDelivered, &QToolButton::clicked, this, [this] { Deliver(); });
    ConnectGuarded(btnDriverCalled, &QToolButton::clicked, this, [this] { CallDriver(); });
    ConnectGuarded(btnDeliveryHolded, &QToolButton::clicked, this, [this] { MarkHeldDelivered(); });
    ConnectGuarded(btnSave, &QToolButton::clicked, this, [this] { Save(); });
    ConnectGuarded(btnPrint, &QToolButton::clicked, this, &TDeliveryOrder::Print);
    ConnectGuarded(btnPrevStatus, &QToolButton::clicked, this, [this] { SendBack(); });
    ConnectGuarded(btnClose, &QToolButton::clicked, this, &TDeliveryOrder::CloseScreen);
    // btnNewDriver already exists because buildDetails ran above. After the drivers list closes,
    // the drop list is refilled so a driver added there is listed. The picked driver is chosen, or
    // else the driver chosen before is restored.
    ConnectGuarded(btnNewDriver, &QToolButton::clicked, this, [this] {
        int driverId = 0;
        const int chosen = chosenDriver();
        const bool picked = PickIn(ScreenKeys::Drivers_List, driverId);
        fillDrivers();
        chooseDriver(picked ? driverId : chosen);
    });
    // A chosen driver shows its phone. The call button is re-evaluated on every change, including
    // clearing the choice.
    ConnectGuarded(xDriver2_id, &LookupComboBase::changed, this, [this] {
        if (chosenDriver() != 0)
            showDriver(chosenDriver());
        showDriverCall();
    });
    // The drivers are filled before any load, so the driver that loadOrder chooses can be found in
    // the list.
    fillDrivers();
    // Wide enough for the header's three pairs of captions and values and the grid's columns.
    setFixedSize(sizeHint().expandedTo(QSize(940, 0)));
}

TDeliveryOrder::~TDeliveryOrder() = default;

QWidget *TDeliveryOrder::buildDetails()
{
    POrderDetails = new QWidget(this);
    POrderDetails->setObjectName(QStringLiteral("POrderDetails"));
    auto *grid = new QGridLayout(POrderDetails);
    grid->setContentsMargins(0, 0, 0, 0);
    lCenterAddress = AddValue(grid, 0, 0, "lCenterAddress", "العنوان", "Address");
    // The address value is placed again with a span over columns 1 to 5, so a long address has the
    // row's full width.
    grid->addWidget(lCenterAddress, 0, 1, 1, 5);
    xDriver2_id = new Tx11FixedDropList(POrderDetails);
    xDriver2_id->setObjectName(QStringLiteral("xDriver2_id"));
    xDriver2_id->setLimitToList(true);
    xDriver2_id->setFixedSize(0);
    // With limitToList, only a listed driver can be chosen; the list stays at least 160 px wide
    // next to the New button.
    xDriver2_id->setMinimumWidth(160);
    btnNewDriver =
        SpeedButton(POrderDetails, QStringLiteral("btnNewDriver"), QStringLiteral("جديد"), QStringLiteral("New"));
    auto *driver = new QHBoxLayout;
    driver->addWidget(xDriver2_id, 1);
    driver->addWidget(btnNewDriver);
    grid->addWidget(ControlCaption(POrderDetails, QStringLiteral("اسم السائق"), QStringLiteral("Driver name"),
                                   xDriver2_id),
                    1, 0);
    grid->addLayout(driver, 1, 1, 1, 3);
    lDriverPhone = AddValue(grid, 1, 2, "lDriverPhone", "الهاتف", "Phone");
    lReceiveID = AddValue(grid, 2, 0, "lReceiveID", "رقم الإستلام", "Receive ID");
    lReceiveDate = AddValue(grid, 3, 0, "lReceiveDate", "تاريخ الإستلام", "Receive date");
    lReceivedTime = AddValue(grid, 3, 1, "lReceivedTime", "وقت الإستلام", "Receive time");
    lCallDate = AddValue(grid, 4, 0, "lCallDate", "تاريخ الإبلاغ", "Call date");
    lCallTime = AddValue(grid, 4, 1, "lCallTime", "وقت الإبلاغ", "Call time");
    lDeliveryDate = AddValue(grid, 5, 0, "lDeliveryDate", "تاريخ التسليم", "Delivery date");
    lDeliveryTime = AddValue(grid, 5, 1, "lDeliveryTime", "وقت التسليم", "Delivery time");
    // The gum, shoulder, gold and Emax values take column pair 2 and the free places of pair 1.
    // loadOrder fills them only when the costs are computed.
    lGumcount = AddValue(grid, 2, 1, "lGumcount", "لثة عدد", "Gum count");
    lShcount = AddValue(grid, 2, 2, "lShcount", "كتف عدد", "Sh. count");
    lGoldWeight = AddValue(grid, 3, 2, "lGoldWeight", "وزن الذهب", "Gold weight");
    lEmaxType = AddValue(grid, 4, 2, "lEmaxType", "كبسولة الإيماكس", "Emax type");
    lblRejected = ControlCaption(POrderDetails, QStringLiteral("الطلب مرفوض"), QStringLiteral("Order Rejected"));
    lblRejected->setObjectName(QStringLiteral("lblRejected"));
    lblRejected->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    lblRejectReason = ValueLabel(POrderDetails, "lblRejectReason");
    lblRejectReason->setWordWrap(true);
    grid->addWidget(lblRejected, 6, 0);
    grid->addWidget(lblRejectReason, 6, 1, 1, 5);
    // Only the value columns stretch, so the captions keep their natural width.
    for (const int column : {1, 3, 5})
        grid->setColumnStretch(column, 1);
    return POrderDetails;
}

QWidget *TDeliveryOrder::buildInvoice()
{
    PInvoice = new QWidget(this);
    PInvoice->setObjectName(QStringLiteral("PInvoice"));
    auto *column = new QVBoxLayout(PInvoice);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(ControlCaption(PInvoice, QStringLiteral("ملخص الفاتورة"), QStringLiteral("Invoice Summary")));
    auto *grid = new QGridLayout;
    column->addLayout(grid);
    column->addStretch(1);
    lMaterialsCost = AddValue(grid, 0, 0, "lMaterialsCost", "تكلفة المواد", "Materials Cost");
    lEarlyDaysCost = AddValue(grid, 1, 0, "lEarlyDaysCost", "تكلفة التسليم المبكر", "Early Cost");
    lLabTestCost = AddValue(grid, 2, 0, "lLabTestCost", "تكلفة التجارب", "Lab Cost");
    lTotalCost = AddValue(grid, 3, 0, "lTotalCost", "إجمالي التكلفة", "Total cost");
    // The amounts read left to right and stand at the right in either language, their decimals
    // under each other.
    for (QLabel *amount : {lMaterialsCost, lEarlyDaysCost, lLabTestCost, lTotalCost}) {
        amount->setMinimumWidth(90);
        amount->setLayoutDirection(Qt::LeftToRight);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    lTotalCost->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // A fixed width keeps the invoice column steady beside the stretching details panel.
    PInvoice->setFixedWidth(260);
    return PInvoice;
}

QWidget *TDeliveryOrder::buildTeeth()
{
    G = new Tx60DBGrid(this);
    G->setObjectName(QStringLiteral("G"));
    // The grid is read-only with whole-row selection. Each column gives an Arabic and an English
    // field, the captions and a width, and the field names match the aliases ToothColumns gives.
    G->setReadOnly(true);
    G->setSelectionBehavior(QAbstractItemView::SelectRows);
    AddGridColumns(G, {{QStringLiteral("Tooth_id"), QStringLiteral("Tooth_id"), QStringLiteral("رقم السن"),
                        QStringLiteral("Tooth #"), 55},
                       {QStringLiteral("WTNameA"), QStringLiteral("WTNameE"), QStringLiteral("نوع العمل"),
                        QStringLiteral("Job type"), 110},
                       {QStringLiteral("MNameA"), QStringLiteral("MNameE"), QStringLiteral("مادة العمل"),
                        QStringLiteral("Material"), 100},
                       {QStringLiteral("Ceramic_Code"), QStringLiteral("Ceramic_Code"), QStringLiteral("لون الخزف"),
                        QStringLiteral("Shade"), 60},
                       {QStringLiteral("Prep_Code"), QStringLiteral("Prep_Code"), QStringLiteral("اللون المحضر"),
                        QStringLiteral("Prep. color"), 75},
                       {QStringLiteral("CPNameA"), QStringLiteral("CPNameE"), QStringLiteral("نقاط التماس"),
                        QStringLiteral("Contact point"), 95},
                       {QStringLiteral("CRNameA"), QStringLiteral("CRNameE"), QStringLiteral("العلاقة مع المقابل"),
                        QStringLiteral("Contact key point"), 115},
                       {QStringLiteral("SRNameA"), QStringLiteral("SRNameE"), QStringLiteral("العلاقة مع السرج"),
                        QStringLiteral("Contact with saddle"), 125}});
    // The grid reads m_db through m_teeth, so reopening m_db in loadOrder refreshes the grid.
    G->setDataSource(m_teeth);
    G->loaded();
    G->setMinimumHeight(170);
    return G;
}

void TDeliveryOrder::fillDrivers()
{
    FillFixedDropList(CurrentSession().data(), *xDriver2_id,
                      CodeNamesSql(QStringLiteral("Drivers"), QStringLiteral("Driver_id")),
                      QStringLiteral("Driver_id"), QStringLiteral("Name_e"), QStringLiteral("Name_a"));
}

void TDeliveryOrder::FormBeforeOpen()
{
    loadOrder();
}

void TDeliveryOrder::Reload()
{
    loadOrder();
}

void TDeliveryOrder::loadOrder()
{
    ClientSession &session = CurrentSession();
    ScreenLookups &lookups = session.lookups();
    const std::unique_ptr<DataSet> order = OpenWorkOrderRow(OrderProvider, DeliveryOrderSql(m_orderId), m_orderId);
    // m_state is rebuilt from the fresh row on every load. calledDriver then comes from the driver
    // call step's Driver2_id, where 0 stands for no call, as DriverCallOffered expects.
    m_state = DeliveryOrderStateOf(*order);
    m_state.calledDriver = RemoteDLookup(session.data(), QStringLiteral("Order_details"), QStringLiteral("Driver2_id"),
                                         DriverCallCriteria(m_orderId))
                               .toInt();
    header->showHeader(PrepareHeaderOf(*order, lookups, InterfaceIsArabic()));
    lCenterAddress->setText(ShownLookup(lookups, QStringLiteral("Centers"), QStringLiteral("Address"),
                                        KeyCriteria(QStringLiteral("Center_id"), m_state.centreId)));
    // The driver shown may come from the call or the delivery step, which is not the same lookup
    // as calledDriver above.
    const int driverId = RemoteDLookup(session.data(), QStringLiteral("Order_details"), QStringLiteral("Driver2_id"),
                                       DeliveryDriverCriteria(m_orderId))
                             .toInt();
    chooseDriver(driverId);
    // The phone is cleared first, so a reload that finds no driver does not keep the previous
    // driver's phone.
    lDriverPhone->clear();
    if (driverId > 0)
        showDriver(driverId);
    lReceiveID->setText(order->fieldByName(QStringLiteral("Received_id")).asString());
    showSteps();
    const OrderEntries entries = OrderEntriesOf(*order);
    const DeliveryButtons buttons = DeliveryButtonsOf(m_state);
    // The counts and weights are shown only when the invoice is computed; otherwise they stay
    // empty.
    lGumcount->setText(buttons.costs ? entries.gumCount : QString());
    lShcount->setText(buttons.costs ? entries.shoulderCount : QString());
    lGoldWeight->setText(buttons.costs ? entries.goldWeight : QString());
    lEmaxType->setText(buttons.costs ? entries.emaxType : QString());
    lblRejectReason->setText(buttons.rejectedShown ? order->fieldByName(QStringLiteral("DeniedReason")).asString()
                                                   : QString());
    // showCosts comes before showButtons. showButtons, through showDriverCall, needs the new
    // m_state and the driver chosen above.
    showCosts(buttons.costs);
    showButtons();
    // The teeth dataset is reopened last, after the order's own labels.
    OpenRemoteDataSet(session.data(), m_db, TeethProvider, JobOrderTeethSql(m_orderId));
}

void TDeliveryOrder::showDriver(int driverId)
{
    lDriverPhone->setText(ShownLookup(CurrentSession().lookups(), QStringLiteral("Drivers"), QStringLiteral("Phone"),
                                      KeyCriteria(QStringLiteral("Driver_id"), driverId)));
}

void TDeliveryOrder::showSteps()
{
    // The three transitions shown, each with its date and time labels.
    const struct {
        int transType;
        QLabel *date;
        QLabel *time;
    } steps[] = {{TransType::ReceivedFromDriver, lReceiveDate, lReceivedTime},
                 {TransType::DeliveryDriverCalled, lCallDate, lCallTime},
                 {TransType::Delivered, lDeliveryDate, lDeliveryTime}};
    for (const auto &step : steps) {
        int time = 0;
        int date = 0;
        GetOrderTransitionTime(m_orderId, step.transType, time, date);
        step.date->setText(PrintedDate(date));
        // A date of 0 marks a transition that has not happened, and its time is then left blank.
        step.time->setText(date == 0 ? QString() : TimeToText(time));
    }
}

void TDeliveryOrder::showCosts(bool computed)
{
    // The total and all amount labels are reset first, so an order without an invoice shows
    // nothing and m_total stays empty.
    m_total.reset();
    for (QLabel *amount : {lMaterialsCost, lEarlyDaysCost, lLabTestCost, lTotalCost})
        amount->clear();
    if (!computed)
        return;
    auto &methods = CurrentSession().methodAdmin();
    // The server computes the three parts separately, and the total is their DeliveryCosts::total.
    const DeliveryCosts costs{methods.CalcMaterialsCosts(m_orderId), methods.CalcEarlyDeliveryCost(m_orderId),
                              methods.CalcLabTestCosts(m_orderId)};
    m_total = costs.total();
    lMaterialsCost->setText(DeliveryAmountText(costs.materials));
    lEarlyDaysCost->setText(DeliveryAmountText(costs.early));
    lLabTestCost->setText(DeliveryAmountText(costs.labTests));
    lTotalCost->setText(DeliveryAmountText(*m_total));
}

void TDeliveryOrder::showButtons()
{
    const DeliveryButtons buttons = DeliveryButtonsOf(m_state);
    btnPayment->setEnabled(buttons.payment);
    btnOrderDelivered->setEnabled(buttons.delivered);
    showDriverCall();
    btnDeliveryHolded->setVisible(buttons.heldShown);
    btnDeliveryHolded->setEnabled(buttons.heldEnabled);
    btnSave->setEnabled(buttons.save);
    btnPrint->setEnabled(buttons.print);
    btnPrevStatus->setVisible(buttons.prevStatusShown);
    btnPrevStatus->setEnabled(buttons.prevStatus);
    POrderDetails->setEnabled(buttons.details);
    lblRejected->setVisible(buttons.rejectedShown);
    lblRejectReason->setVisible(buttons.rejectedShown);
}

void TDeliveryOrder::showDriverCall()
{
    // Depends on both the loaded state and the current choice in the drop list.
    btnDriverCalled->setEnabled(DriverCallOffered(m_state, chosenDriver()));
}

void TDeliveryOrder::chooseDriver(int driverId)
{
    // An id of 0 or below empties the choice.
    xDriver2_id->setData(driverId > 0 ? QString::number(driverId) : QString());
    showDriverCall();
}

int TDeliveryOrder::chosenDriver() const
{
    // An empty choice reads as 0.
    return xDriver2_id->Data().toInt();
}

bool TDeliveryOrder::move(const OrderMoveStep &step)
{
    // Hands Reload to SendOrderMove as its callback; the result tells whether the step went
    // through.
    return SendOrderMove(step, [this] { Reload(); });
}

bool TDeliveryOrder::Save()
{
    RequireScreenRight(ScreenKey, QStringLiteral("Edit"));
    // Save sends the state read at load; it neither asks first nor reloads here.
    return move(OrderMoves::SaveDelivery(m_orderId, m_state.order));
}

bool TDeliveryOrder::Deliver()
{
    RequireScreenRight(ScreenKey, QStringLiteral("Edit"));
    // Declining the confirmation returns false without sending a step.
    if (!Sure(Fx->GetBiString(DeliveryMessage::ConfirmDelivery)))
        return false;
    // The chosen driver may be 0 here, which the step takes as no driver.
    if (!move(OrderMoves::Deliver(m_orderId, m_state.order, chosenDriver())))
        return false;
    Reload();
    return true;
}

bool TDeliveryOrder::CallDriver()
{
    RequireScreenRight(ScreenKey, QStringLiteral("Edit"));
    const int driverId = chosenDriver();
    // A call without a chosen driver is stopped with DriverMissing before any step is built.
    AbortOnRefusal(DriverCalledRefusal(driverId));
    if (!move(OrderMoves::CallDriver(m_orderId, m_state.order, driverId)))
        return false;
    Reload();
    return true;
}

bool TDeliveryOrder::MarkHeldDelivered()
{
    RequireScreenRight(ScreenKey, QStringLiteral("Edit"));
    if (!move(OrderMoves::MarkHeldDelivered(m_orderId, m_state.order)))
        return false;
    ShowMsg(Fx->GetBiString(DeliveryMessage::HeldDelivered));
    Reload();
    return true;
}

bool TDeliveryOrder::SendBack()
{
    RequireScreenRight(ScreenKey, QStringLiteral("Edit"));
    if (!Sure(Fx->GetBiString(DeliveryMessage::ConfirmBack)))
        return false;
    // The server is asked for the previous status after the confirmation; a 0 stops the way back
    // with NoPreviousStatus.
    const int previous = CurrentSession().methodAdmin().GetPrevOrderStatus(m_orderId);
    AbortOnRefusal(DeliveryBackRefusal(previous));
    if (!move(OrderMoves::DeliveryBack(m_orderId, m_state.order)))
        return false;
    ShowMsg(Fx->GetBiString(DeliveryMessage::BackDone));
    Reload();
    return true;
}

// The voucher reads the saved total and dues; the order's paid amount is saved again after it.
// Without a collect voucher to open, Payment saves the order alone.
void TDeliveryOrder::Pay()
{
    const QString voucherKey = ScreenKeys::Voucher_Collect;
    // Payment stops if the save fails. It also stops when no collect voucher screen can be opened,
    // leaving only the save done.
    if (!Save() || !Openers().orderVouchers.contains(voucherKey))
        return;
    const int voucherId = OpenOrderVoucher(voucherKey, m_orderId, m_state.centreId, -1);
    // A voucher id above 0 is written into the order by the attach step. Otherwise the order is
    // saved again, and the window reloads either way.
    move(voucherId > 0 ? OrderMoves::AttachVoucher(m_orderId, m_state.order, voucherId)
                       : OrderMoves::SaveDelivery(m_orderId, m_state.order));
    Reload();
}

void TDeliveryOrder::Print()
{
    // Printing happens only after a successful save.
    if (Save())
        PrintDeliveryOrder(m_orderId);
}

void TDeliveryOrder::CloseScreen()
{
    const int stored = RemoteDCount(CurrentSession().data(), QStringLiteral("Orders"),
                                    KeyCriteria(QStringLiteral("Order_id"), m_orderId));
    // The window closes at once when the order's row exists in Orders; otherwise the user must
    // confirm leaving without saving.
    if (stored != 0 || Sure(Fx->GetBiString(DeliveryMessage::ExitWithoutSaving)))
        close();
}

void OpenDeliveryOrder(int orderId)
{
    // Without the screen's Open right, nothing is opened and no message is shown here.
    if (!HasPermission(ScreenKey, QStringLiteral("Open")))
        return;
    ShowScreen(new TDeliveryOrder(orderId));
}
