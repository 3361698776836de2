/*
 * Implements the approval work order window on the shared work-order screen: a message memo,
 * lab-test dates, the approval panel with its technician list and order entries, the status
 * history grid, and the remark, denial and photo pages. loadOrder reads the order and its next
 * status from the server into m_state, and the button states, every check and every move start
 * from that snapshot until the next load. Each action requires the Edit right, runs the refusals
 * of ApprovalWorkOrderRules, asks for confirmation, sends one OrderMoves step and, when the step
 * succeeds, closes or reloads the window.
 */
#include "client/orders/workorders/ApprovalWork_Order.h"

#include "client/core/ClientDates.h"
#include "client/core/ClientSession.h"
#include "client/core/OrderStatusNames.h"
#include "client/core/RemoteData.h"
#include "client/core/ScreenParts.h"
#include "client/orders/chart/TeethChartPanel.h"
#include "client/orders/order/OrderRowFields.h"
#include "client/orders/prints/OrderPrints.h"
#include "client/orders/workorders/OrderMoves.h"
#include "client/orders/workorders/PatientPhotos.h"
#include "client/orders/workorders/PrepareWorkOrderRules.h"
#include "client/orders/workorders/Select_InternalColor.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRefusals.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/controls/Tx11LookupCombo.h"
#include "foundation/controls/Tx11PageControl.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/uiutils/BiStrings.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/TextUtils.h"
#include "foundation/utils/VirtualKeys.h"
#include "foundation/vocabulary/ScreenKeys.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// Every right check on this screen, Open and Edit, names this key.
const QString ScreenKey = ScreenKeys::ApprovalWork_Order;
const QString FormName = QStringLiteral("ApprovalWorkOrder");
// The remote providers are the order row, its history, the written teeth and the tooth row that
// the base screen is given.
const QString OrderProvider = QStringLiteral("ApprovalWork_Order");
const QString HistoryProvider = QStringLiteral("ApprovalWork_Order1");
const QString TeethProvider = QStringLiteral("ApprovalWork_Order2");
const QString ToothRowProvider = QStringLiteral("ApprovalWork_Order3");

QString StatusName(int status)
{
    // Names a status in the interface's language from the session's lookups, for the From and To
    // labels.
    return StoredStatusName(CurrentSession().lookups(), status, InterfaceIsArabic());
}

} // namespace

// The base screen gets the form name, the two captions and the tooth row's provider; the history
// set is held through unique_ptr and its source is created with the window as its parent argument.
TApprovalWorkOrder::TApprovalWorkOrder(int orderId, QWidget *parent)
    : TWorkOrderScreen({FormName, QStringLiteral("مراقبة الجودة"), QStringLiteral("Approval work order"),
                        FoAutoCenter | FoSavePosition | FoAutoFree, false},
                       orderId, ToothRowProvider, parent),
      m_history(std::make_unique<DataSet>()),
      m_historySource(new DataSource(m_history.get(), this))
{
    using namespace ApprovalMessage;
    TxBiStrings &messages = Fx->BiStrings();
    // Keys come from ApprovalMessage, so the numbers that the rules' refusals answer show these
    // texts; the denial and way-back refusals reuse texts shared with other screens.
    messages.SetItems({
        {Approved, QStringLiteral("Job order is approved."), QStringLiteral("تمت الموافقة على أمر العمل.")},
        {HoldedDone, QStringLiteral("Job order is holded."), QStringLiteral("أمر العمل معلق.")},
        {CancelHoldFirst, QStringLiteral("Please, cancel the status of order from holded. "),
         QStringLiteral("برجاء إلغاء حالة الطلب من معلق للموافقة.")},
        {DeniedDone, QStringLiteral("Order is denied."), QStringLiteral("تم رفض الطلب.")},
        {DeniedReasonMissing, DeniedReasonMissingRefusal().english, DeniedReasonMissingRefusal().arabic},
        {ConfirmApproval, QStringLiteral("Job order will be approved."),
         QStringLiteral("سيتم الموافقة على أمر العمل.")},
        {ConfirmDenial, QStringLiteral("Job order will be denied."), QStringLiteral("سيتم رفض الطلب.")},
        {ConfirmHold, QStringLiteral("Job order will be holded."), QStringLiteral("سيتم تعليق أمر العمل.")},
        {TechnicianMissing, QStringLiteral("Please, select technician name."),
         QStringLiteral("برجاء إختيار اسم الفني.")},
        {ConfirmToothSave, QStringLiteral("Saving tooth data."), QStringLiteral("سيتم حفظ بيانات السن.")},
        {ConfirmBack, QStringLiteral("Order will be back to previous status."),
         QStringLiteral("سيتم إعادة الطلب خلفا.")},
        {BackDone, QStringLiteral("Order is backed to previous status."), QStringLiteral("تم إعادة الطلب خلفا.")},
        {MessageMissing, BackMessageMissingRefusal().english, BackMessageMissingRefusal().arabic},
        {NoNextStage, QStringLiteral("The order's materials have no next stage, so it cannot be approved."),
         QStringLiteral("لا توجد مرحلة تالية لخامات هذا الطلب، لذلك لا يمكن الموافقة عليه.")},
        {NoPreviousStatus, QStringLiteral("The order has no previous status to go back to."),
         QStringLiteral("لا توجد حالة سابقة يعود إليها الطلب.")},
        {InvalidCount, QStringLiteral("Please, enter a valid number."), QStringLiteral("من فضلك أدخل رقما صحيحا.")},
    });
    // The chart's tooth-save messages are added as well, given SaddleContactMissing, the number
    // that ApprovalToothRefusal gives the chart's saddle refusal.
    AddToothSaveMessages(messages, SaddleContactMissing);

    btnSave = SpeedButton(this, QStringLiteral("btnSave"), QStringLiteral("حفظ"), QStringLiteral("Save"));
    btnApproval =
        SpeedButton(this, QStringLiteral("btnApproval"), QStringLiteral("موافقة"), QStringLiteral("Approval"));
    btnHolded = SpeedButton(this, QStringLiteral("btnHolded"), QStringLiteral("معلق"), QStringLiteral("Holded"));
    btnDenied = SpeedButton(this, QStringLiteral("btnDenied"), QStringLiteral("مرفوض"), QStringLiteral("Denied"));
    btnPrevStatus = SpeedButton(this, QStringLiteral("btnPrevStatus"), QStringLiteral("إعادة خلفا"),
                                QStringLiteral("Prev. Status"));
    // btnPrint and btnClose are used here but not created in this constructor.
    addToolBar({btnSave, btnPrint, btnApproval, btnHolded, btnDenied, btnPrevStatus});

    chart()->setWorkTypesByMaterial(false);
    // buildBody takes the message panel and answers the row that the approval panel, the history
    // and the pages join in that order; only the pages stretch.
    QHBoxLayout *tooth = buildBody(buildMessage());
    tooth->addWidget(buildApprovalPanel());
    tooth->addWidget(buildHistory());
    buildPages();
    tooth->addWidget(Pages, 1);

    ConnectGuarded(btnSave, &QToolButton::clicked, this, &TApprovalWorkOrder::SaveTooth);
    // Print shows the job order report by the order id alone, without reading m_state.
    ConnectGuarded(btnPrint, &QToolButton::clicked, this, [this] { ShowJobOrderReport(OrderId()); });
    ConnectGuarded(btnApproval, &QToolButton::clicked, this, &TApprovalWorkOrder::Approve);
    ConnectGuarded(btnHolded, &QToolButton::clicked, this, &TApprovalWorkOrder::Hold);
    ConnectGuarded(btnDenied, &QToolButton::clicked, this, &TApprovalWorkOrder::Deny);
    ConnectGuarded(btnPrevStatus, &QToolButton::clicked, this, &TApprovalWorkOrder::SendBack);
    ConnectGuarded(btnClose, &QToolButton::clicked, this, [this] { close(); });

    // The chart's lists are filled once here; loadOrder refills only the technician list, which
    // depends on the next stage.
    chart()->FillLists(CurrentSession());
    // The picker ignores the id that the colour dialog fills in and answers only
    // PickInternalColor's result.
    chart()->setZoneColorPicker([] {
        int colorId = 0;
        return PickInternalColor(colorId);
    });
}

TApprovalWorkOrder::~TApprovalWorkOrder() = default;

QWidget *TApprovalWorkOrder::buildMessage()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    // The memo is both the approval's note and the way-back message that SendBack requires.
    MMsg = addMessageMemo(panel, column, 48);
    column->addWidget(buildLabTests());
    column->addStretch(1);
    // The side panels have fixed widths (260, 190 and 275), so the pages, added with stretch 1,
    // take the rest of the row.
    panel->setFixedWidth(260);
    return panel;
}

QWidget *TApprovalWorkOrder::buildLabTests()
{
    PLabTest = new QWidget(this);
    PLabTest->setObjectName(QStringLiteral("PLabTest"));
    auto *grid = new QGridLayout(PLabTest);
    grid->setContentsMargins(0, 0, 0, 0);
    lApplicableDate = ValueLabel(PLabTest, "lApplicableDate");
    lColordate = ValueLabel(PLabTest, "lColordate");
    grid->addWidget(ControlCaption(PLabTest, QStringLiteral("تاريخ تجربة الإنطباق"), QStringLiteral("Applicable date")),
                    0, 0);
    grid->addWidget(lApplicableDate, 0, 1);
    grid->addWidget(ControlCaption(PLabTest, QStringLiteral("تاريخ تجربة اللون"), QStringLiteral("Color date")), 1, 0);
    grid->addWidget(lColordate, 1, 1);
    // Hidden until loadOrder finds an applicable or colour test on the order.
    PLabTest->hide();
    return PLabTest;
}

QWidget *TApprovalWorkOrder::buildApprovalPanel()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    makeDentalPicture(panel, {100, 75});
    lDentalStatus = ValueLabel(panel, "lDentalStatus");
    lDrApprovalFrom = ValueLabel(panel, "lDrApprovalFrom");
    lDrApprovalTo = ValueLabel(panel, "lDrApprovalTo");
    xToUser_id = new Tx11FixedDropList(panel);
    xToUser_id->setObjectName(QStringLiteral("xToUser_id"));
    // chosenTechnician reads this list's Data() as a User_id; no choice gives 0, which
    // ApprovalRefusal refuses.
    xToUser_id->setLimitToList(true);
    xToUser_id->setFixedSize(0);
    xToUser_id->setMinimumWidth(180);

    column->addWidget(ControlCaption(panel, QStringLiteral("صفة الأسنان"), QStringLiteral("Teeth alignment")));
    column->addWidget(ImgToothDescription, 0, Qt::AlignHCenter);
    column->addWidget(lDentalStatus);
    column->addWidget(ControlCaption(panel, QStringLiteral("موافقة الطبيب"), QStringLiteral("Dr. Approval")));
    auto *steps = new QGridLayout;
    steps->addWidget(ControlCaption(panel, QStringLiteral("من"), QStringLiteral("From")), 0, 0);
    steps->addWidget(lDrApprovalFrom, 0, 1);
    steps->addWidget(ControlCaption(panel, QStringLiteral("إلى"), QStringLiteral("To")), 1, 0);
    steps->addWidget(lDrApprovalTo, 1, 1);
    steps->setColumnStretch(1, 1);
    column->addLayout(steps);
    column->addWidget(
        ControlCaption(panel, QStringLiteral("فني المعمل"), QStringLiteral("Lab Technician"), xToUser_id));
    column->addWidget(xToUser_id);
    const OrderEntryBoxes boxes = makeEntryBoxes(panel);
    auto *entries = new QGridLayout;
    int row = 0;
    // The four entry boxes take one grid row each, caption left and box right; row moves on after
    // each box.
    for (const OrderEntryBox &entry : {boxes.gumCount, boxes.shoulderCount, boxes.goldWeight, boxes.emaxType}) {
        entries->addWidget(entry.caption, row, 0);
        entries->addWidget(entry.box, row++, 1);
    }
    column->addLayout(entries);
    column->addStretch(1);
    panel->setFixedWidth(190);
    return panel;
}

QWidget *TApprovalWorkOrder::buildHistory()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(ControlCaption(panel, QStringLiteral("مسيرة الحالة"), QStringLiteral("Order status")));
    G1 = new Tx60DBGrid(panel);
    G1->setObjectName(QStringLiteral("G1"));
    G1->setReadOnly(true);
    // The row's colour marks the current step, so that the indicator's room goes to the messages.
    G1->setOptions((G1->options() & ~dgIndicator) | dgRowSelect | dgAlwaysShowSelection);
    AddGridColumns(G1, {{QStringLiteral("Name_a"), QStringLiteral("Name_e"), QStringLiteral("الحالة"),
                         QStringLiteral("Status"), 115},
                        {QStringLiteral("MsgRemarks"), QStringLiteral("MsgRemarks"), QStringLiteral("الرسالة"),
                         QStringLiteral("Msg"), 90}});
    // The messages take what the step names leave of the grid; the step names are fitted to the
    // longest of the order's steps once they are read.
    StretchLastGridColumn(G1);
    G1->setDataSource(m_historySource);
    G1->loaded();
    // A message longer than its column: the hint shows the current step whole.
    m_history->events.afterScroll = [this](DataSet &steps) {
        // An empty history clears the hint instead of reading fields from no row.
        G1->setToolTip(steps.isEmpty() ? QString() : HistoryStepHint(steps, InterfaceIsArabic()));
    };
    column->addWidget(G1, 1);
    panel->setFixedWidth(275);
    return panel;
}

void TApprovalWorkOrder::buildPages()
{
    // The remarks pages come from the base screen; the doctor's memo is kept as xRemarks, which
    // loadOrder fills and typedEntries reads as the remarks.
    const RemarksPages remarks = addRemarksPages(QStringLiteral("Tech. remarks"));
    Page_2 = remarks.doctorRemarks;
    Page_3 = remarks.techRemarks;
    xRemarks = remarks.doctorMemo;
    // Room for every list and check box of the tooth page.
    Pages->setMinimumHeight(450);
    Page_4 = TabPage(Pages, "Page_4", QStringLiteral("سبب الرفض"), QStringLiteral("Denied reason"));
    xDeniedReason = new QPlainTextEdit(Page_4);
    xDeniedReason->setObjectName(QStringLiteral("xDeniedReason"));
    (new QVBoxLayout(Page_4))->addWidget(xDeniedReason);
    Page_5 = TabPage(Pages, "Page_5", QStringLiteral("صور المريض"), QStringLiteral("Patient photos"));
    // The photos page gets the order id when it is built; loadOrder then asks it to load.
    photos = new TPatientPhotosPage(OrderId(), Page_5);
    (new QVBoxLayout(Page_5))->addWidget(photos);
    // Page_1, which is not made in this method, is the page shown first.
    Pages->setActivePage(Page_1);
}

void TApprovalWorkOrder::Reload()
{
    // Reloading is a fresh loadOrder, so each action that reloads rereads the order, its next
    // status and its history.
    loadOrder();
}

void TApprovalWorkOrder::loadOrder()
{
    ClientSession &session = CurrentSession();
    // The dataset lives for this load only; every value shown is copied out of it before it goes.
    const std::unique_ptr<DataSet> order = openOrder(OrderProvider, ApprovalOrderSql(OrderId()));
    // The next status is asked of the server on every load, and the buttons and all approval
    // checks use this snapshot until the next load.
    m_state = ApprovalOrderStateOf(*order, session.methodAdmin().GetNextOrderStatus(OrderId()));
    lDrApprovalFrom->setText(StatusName(m_state.order.status));
    lDrApprovalTo->setText(StatusName(m_state.nextStatus));
    ShowDentalStatus(lDentalStatus, ImgToothDescription, IntOf(*order, "Dental_StatusId"));
    // The technician list offers the users of the lab section that the next status belongs to.
    FillFixedDropList(session.data(), *xToUser_id, SectionTechniciansSql(LabSectionOf(m_state.nextStatus)),
                      QStringLiteral("User_id"), QStringLiteral("User_name"), QStringLiteral("User_name"));

    // Either test flag shows the test panel; a date of 0 shows a blank instead of a date.
    const bool labTests = BitOf(*order, "Is_ApplicableTest") || BitOf(*order, "Is_ColorTest");
    PLabTest->setVisible(labTests);
    const int applicable = IntOf(*order, "Applicable_date");
    const int color = IntOf(*order, "ColorTest_date");
    lApplicableDate->setText(applicable == 0 ? QString() : IntDateToSlashText(applicable));
    lColordate->setText(color == 0 ? QString() : IntDateToSlashText(color));
    const OrderEntries entries = OrderEntriesOf(*order);
    showEntryBoxes(entries);
    xRemarks->setPlainText(entries.remarks);
    // A denied order shows why; its reason is no longer typed here.
    xDeniedReason->setPlainText(m_state.order.denied ? order->fieldByName(QStringLiteral("DeniedReason")).asString()
                                               : QString());
    // The box is read-only once the order is denied; otherwise it is left empty for the reason
    // that Deny requires.
    xDeniedReason->setReadOnly(m_state.order.denied);
    // The memo is cleared on every load, so a message typed for one move is not sent with the
    // next.
    MMsg->clear();
    showButtons();

    // The status column can be fitted only after the history rows have been read, since it is
    // fitted to their values.
    OpenRemoteDataSet(session.data(), m_history, HistoryProvider, ApprovalHistorySql(OrderId()));
    FitGridColumnToValues(G1, 0);
    // The chart is reset before the written teeth are marked from TeethProvider, and the tooth
    // page is cleared last.
    chart()->ResetChart();
    chart()->MarkWrittenTeeth(TeethProvider);
    photos->LoadPhotos();
    clearToothPage();
}

void TApprovalWorkOrder::showButtons()
{
    // Both visibility and enabled state come from the rules applied to m_state; nothing else here
    // decides them.
    const ApprovalButtons buttons = ApprovalButtonsOf(m_state);
    btnHolded->setVisible(buttons.holdShown);
    btnHolded->setEnabled(buttons.holdEnabled);
    btnDenied->setVisible(buttons.denyShown);
    btnDenied->setEnabled(buttons.denyEnabled);
    btnPrevStatus->setEnabled(buttons.backEnabled);
    btnApproval->setEnabled(buttons.approveEnabled);
}

ApprovalEntries TApprovalWorkOrder::typedEntries() const
{
    // The counts go out as typed text; reading and checking them are left to the rules.
    return {xGumCount->text(), xShCount->text(), xGoldWeight->text(), xEmaxType->text(),
            xRemarks->toPlainText()};
}

int TApprovalWorkOrder::chosenTechnician() const
{
    // An empty choice converts to 0, which ApprovalRefusal refuses as TechnicianMissing.
    return xToUser_id->Data().toInt();
}

void TApprovalWorkOrder::Approve()
{
    // Each action first requires the Edit right and hands any non-zero refusal to AbortOnRefusal
    // before it asks or sends anything.
    RequireScreenRight(ScreenKey, QStringLiteral("Edit"));
    const ApprovalEntries entries = typedEntries();
    const int technician = chosenTechnician();
    AbortOnRefusal(ApprovalRefusal(m_state, technician, entries));
    if (!Sure(Fx->GetBiString(ApprovalMessage::ConfirmApproval)))
        return;
    // The move carries the loaded state, the technician, the entries and the memo's text; when it
    // fails the window stays open as it is.
    if (!move(OrderMoves::Approve(m_state, technician, entries, MMsg->toPlainText())))
        return;
    ShowMsg(Fx->GetBiString(ApprovalMessage::Approved));
    // Approval closes the window, while hold, denial and the way back reload it.
    close();
}

void TApprovalWorkOrder::Hold()
{
    RequireScreenRight(ScreenKey, QStringLiteral("Edit"));
    if (!Sure(Fx->GetBiString(ApprovalMessage::ConfirmHold)))
        return;
    // Hold runs no refusal check of its own; what limits it is the button state that
    // ApprovalButtonsOf set.
    if (!move(OrderMoves::HoldForDelivery(OrderId(), m_state.order)))
        return;
    ShowMsg(Fx->GetBiString(ApprovalMessage::HoldedDone));
    Reload();
}

void TApprovalWorkOrder::Deny()
{
    RequireScreenRight(ScreenKey, QStringLiteral("Edit"));
    const QString reason = xDeniedReason->toPlainText();
    // The reason is sent as typed; only whether it is empty after trimming is checked.
    AbortOnRefusal(DenialRefusal(reason));
    if (!Sure(Fx->GetBiString(ApprovalMessage::ConfirmDenial)))
        return;
    if (!move(OrderMoves::Deny(OrderId(), m_state.order, reason)))
        return;
    ShowMsg(Fx->GetBiString(ApprovalMessage::DeniedDone));
    Reload();
}

void TApprovalWorkOrder::SendBack()
{
    RequireScreenRight(ScreenKey, QStringLiteral("Edit"));
    // The way back sends the memo's text as its message.
    const QString message = MMsg->toPlainText();
    AbortOnRefusal(BackRefusal(message));
    if (!Sure(Fx->GetBiString(ApprovalMessage::ConfirmBack)))
        return;
    // The previous status is asked of the server only after confirmation, and its refusal can
    // still stop the move; the move itself sends the order, its loaded state and the message, not
    // this status.
    const int previous = CurrentSession().methodAdmin().GetPrevOrderStatus(OrderId());
    AbortOnRefusal(PreviousStatusRefusal(previous));
    if (!move(OrderMoves::SendBack(OrderId(), m_state.order, message)))
        return;
    ShowMsg(Fx->GetBiString(ApprovalMessage::BackDone));
    Reload();
}

void TApprovalWorkOrder::SaveTooth()
{
    RequireScreenRight(ScreenKey, QStringLiteral("Edit"));
    // The chart's refusal is checked before the entries, and both are checked before the
    // confirmation.
    AbortOnRefusal(ApprovalToothRefusal(chart()->ToothSaveRefusal()));
    const ApprovalEntries entries = typedEntries();
    AbortOnRefusal(ApprovalEntriesRefusal(entries));
    if (!Sure(Fx->GetBiString(ApprovalMessage::ConfirmToothSave)))
        return;
    // One call: a new tooth writes only its row, a written one its row and the order's entries.
    if (move(OrderMoves::SaveEntries(m_state, entries, chart()->ToothToSave())))
        chart()->ToothWritten();
}

void OpenApprovalWorkOrder(int orderId)
{
    // No check for an already open window is made here, so each call that has the Open right
    // builds a new screen.
    if (!HasPermission(ScreenKey, QStringLiteral("Open")))
        return;
    auto *screen = new TApprovalWorkOrder(orderId);
    ShowScreen(screen);
}
