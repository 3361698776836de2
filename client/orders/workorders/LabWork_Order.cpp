/*
 * Shows one order to a lab technician and ends the stage or cancels a hold. The constructor
 * registers the bilingual messages, builds the toolbar, side panel and pages, and wires the
 * buttons. loadOrder reads the order and its teeth, records the state in m_loaded and picks the
 * one action to show. RequestApproval and CancelHolded pass m_loaded to OrderMoves, so a move
 * applies only from the loaded state. Closing runs mayLeave, so typed tooth remarks that were not
 * accepted need the user's consent before they are lost.
 */
#include "client/orders/workorders/LabWork_Order.h"

#include "client/core/ClientSession.h"
#include "client/core/RemoteData.h"
#include "client/core/ScreenParts.h"
#include "client/orders/chart/TeethChartPanel.h"
#include "client/orders/order/OrderRowFields.h"
#include "client/orders/workorders/LabWorkOrderRules.h"
#include "client/orders/workorders/OrderMoves.h"
#include "client/orders/workorders/PrepareWorkOrderRules.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/controls/Tx11PageControl.h"
#include "foundation/uiutils/BiStrings.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/TextUtils.h"
#include "foundation/utils/VirtualKeys.h"
#include "foundation/vocabulary/ScreenKeys.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// The screen's right is checked against this key both on opening and on every load.
const QString ScreenKey = ScreenKeys::LabWork_Order;
const QString Provider = QStringLiteral("LabWork_Order");
// Message numbers for Fx->BiStrings; they stay clear of 8, which is NoLabStageMessage from the
// rules header.
constexpr int TransferedMessage = 4;
constexpr int HoldCancelledMessage = 5;
constexpr int TransferQuestion = 6;
constexpr int CancelHoldQuestion = 7;
constexpr int UnsavedRemarksMessage = 10;

} // namespace

TLabWorkOrder::TLabWorkOrder(int orderId, QWidget *parent)
    : TWorkOrderScreen({QStringLiteral("LabWorkOrder"), QStringLiteral("أمر عمل للمعمل"),
                        QStringLiteral("Lab work order"), FoAutoCenter | FoSavePosition | FoAutoFree},
                       orderId, Provider, parent)
{
    TxBiStrings &messages = Fx->BiStrings();
    messages.Add(TransferedMessage, QStringLiteral("Job order is transfered to appoval from doctor."),
                 QStringLiteral("تم التحويل للموافقة من الطبيب."), RaNothing);
    messages.Add(HoldCancelledMessage, QStringLiteral("Order status in cancelled from holded to approval from doctor."),
                 QStringLiteral("تم إلغاء حالة الطلب من معلق لموافقة الطبيب."), RaNothing);
    messages.Add(TransferQuestion, QStringLiteral("Job order will be transfered to appoval from doctor."),
                 QStringLiteral("سيتم تحويل أمر العمل لموافقة الطبيب."), RaNothing);
    messages.Add(CancelHoldQuestion,
                 QStringLiteral("Order status will be transfered from holded to approval from doctor."),
                 QStringLiteral("سيتم إلغاء حالة الطلب من معلق لموافقة الطبيب."), RaNothing);
    messages.Add(NoLabStageMessage,
                 QStringLiteral("The order is not at a lab stage, so it cannot be sent to approval."),
                 QStringLiteral("الطلب ليس في مرحلة من مراحل المعمل، فلا يمكن تحويله للموافقة."), RaNothing);
    messages.Add(UnsavedRemarksMessage,
                 QStringLiteral("The technician remarks of teeth %1 are not saved; Request Approval saves them."),
                 QStringLiteral("ملاحظات الفني للأسنان %1 لم تحفظ؛ يحفظها زر إنهاء مرحلة."), RaNothing);
    // Each close asks mayLeave first, so unsaved technician remarks are never dropped without a
    // question.
    Fx->setCloseQuery([this] { return mayLeave(); });

    btnApproval = SpeedButton(this, QStringLiteral("btnApproval"), QStringLiteral("إنهاء مرحلة"),
                              QStringLiteral("Request Approval"));
    btnCancelHolded = SpeedButton(this, QStringLiteral("btnCancelHolded"), QStringLiteral("إلغاء المعلق"),
                                  QStringLiteral("Cancel Holded"));
    // Both start hidden apart from Request Approval; loadOrder decides which action shows.
    btnCancelHolded->hide();
    btnPrint->hide();
    addToolBar({btnApproval, btnCancelHolded, btnPrint});

    // The chart is only viewed here; the technician writes only through its remarks box, placed in
    // the side panel.
    chart()->setReadOnly(true);
    QHBoxLayout *tooth = buildBody();
    tooth->addWidget(buildSidePanel());
    // The pages take the stretch, and the side panel keeps its fixed width of 300.
    tooth->addWidget(Pages, 1);

    ConnectGuarded(btnApproval, &QToolButton::clicked, this, &TLabWorkOrder::RequestApproval);
    ConnectGuarded(btnCancelHolded, &QToolButton::clicked, this, &TLabWorkOrder::CancelHolded);
    ConnectGuarded(btnClose, &QToolButton::clicked, this, &QWidget::close);

    // Fills the chart's lists from the session once; reloads reset the chart but do not refill
    // them.
    chart()->FillLists(CurrentSession());
}

QWidget *TLabWorkOrder::buildSidePanel()
{
    auto *side = new QWidget(this);
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    lDentalStatus = new QLabel(side);
    lDentalStatus->setObjectName(QStringLiteral("lDentalStatus"));
    makeDentalPicture(side, {90, 60});
    xRemarks = new QPlainTextEdit(side);
    xRemarks->setObjectName(QStringLiteral("xRemarks"));
    xRemarks->setFixedHeight(40);
    xRemarks->setReadOnly(true);
    // The chart's own remarks box is moved into this panel, because adding it to the layout below
    // reparents it.
    xToothRemarks = chart()->toothRemarks();
    xToothRemarks->setFixedHeight(40);
    xToothRemarks->show();
    const OrderEntryBoxes boxes = makeEntryBoxes(side);

    column->addWidget(ControlCaption(side, QStringLiteral("صفة الأسنان"), QStringLiteral("Teeth alignment")));
    auto *alignment = new QHBoxLayout;
    alignment->addWidget(lDentalStatus, 1);
    alignment->addWidget(ImgToothDescription);
    column->addLayout(alignment);
    column->addWidget(ControlCaption(side, QStringLiteral("ملاحظات الطبيب"), QStringLiteral("Doctor remarks"), xRemarks));
    column->addWidget(xRemarks);
    column->addWidget(
        ControlCaption(side, QStringLiteral("ملاحظات الفني"), QStringLiteral("Tech. remarks"), xToothRemarks));
    column->addWidget(xToothRemarks);
    // One count a row, each box as wide as the largest count; the Emax type below them.
    auto *counts = new QGridLayout;
    int row = 0;
    // Each entry fills one row, caption in column 0 and box in column 1: gum count row 0, shoulder
    // 1, gold 2, Emax 3.
    for (const OrderEntryBox &entry : {boxes.gumCount, boxes.shoulderCount, boxes.goldWeight, boxes.emaxType}) {
        counts->addWidget(entry.caption, row, 0);
        counts->addWidget(entry.box, row++, 1, Qt::AlignLeading);
    }
    counts->setColumnStretch(1, 1);
    // The technician only reads the doctor's counts.
    for (Tx11Edit *box : {xGumCount, xShCount, xGoldWeight, xEmaxType})
        box->setReadOnly(true);
    column->addLayout(counts);
    MMsg = addMessageMemo(side, column, 40);
    column->addStretch(1);
    side->setFixedWidth(300);
    return side;
}

void TLabWorkOrder::loadOrder()
{
    // Checked on every load, including the reload after Cancel Holded, so a right withdrawn
    // meanwhile stops the screen.
    RequireScreenRight(ScreenKey, QStringLiteral("Open"));
    // A reload starts with no typed remarks or message left from before.
    xToothRemarks->clear();
    MMsg->clear();
    const std::unique_ptr<DataSet> order = openOrder(Provider, LabOrderSql(OrderId()));
    const OrderEntries entries = OrderEntriesOf(*order);
    // Kept so that both actions move the order only from this state.
    m_loaded = OrderStateOf(*order);
    ShowDentalStatus(lDentalStatus, ImgToothDescription, entries.dentalStatus);
    xRemarks->setPlainText(entries.remarks);
    showEntryBoxes(entries);

    chart()->ResetChart();
    std::unique_ptr<DataSet> teeth;
    OpenRemoteDataSet(CurrentSession().data(), teeth, Provider, LabOrderTeethSql(OrderId()));
    // A failed teeth read aborts after the chart was reset, so no stale teeth stay marked.
    if (!teeth || !teeth->isActive())
        Abort();
    chart()->MarkWrittenTeeth(*teeth);

    // For example, a held order shows only Cancel Holded; otherwise Request Approval shows,
    // enabled only when ToUser_id is the current user's id as IsAssignee judges.
    const LabWorkButtons buttons = LabWorkButtonsOf(m_loaded, IntOf(*order, "ToUser_id"), CurrentUser().User_id);
    btnCancelHolded->setVisible(buttons.cancelHolded);
    btnApproval->setVisible(buttons.requestApproval);
    btnApproval->setEnabled(buttons.requestEnabled);

    clearToothPage();
    Pages->setActivePage(Page_1);
}

void TLabWorkOrder::RequestApproval()
{
    // A state that is no lab stage's stops here with message 8, before any question.
    AbortOnRefusal(ApprovalRequestRefusal(m_loaded));
    // Read once, so both answers write the same remarks.
    const TeethRemarks remarks = chart()->TypedRemarks();
    if (!Sure(Fx->BiStrings().GetBiString(TransferQuestion))) {
        // The remarks typed for the teeth are kept whatever the answer.
        if (const auto remarksOnly = OrderMoves::LabToothRemarks(OrderId(), m_loaded, remarks);
            remarksOnly && move(*remarksOnly))
            chart()->AcceptEntries();
        return;
    }
    // A failed move leaves the window open and the remarks still unsaved.
    if (!move(OrderMoves::LabApprovalRequest(OrderId(), m_loaded, remarks, MMsg->toPlainText())))
        return;
    // Accepted before close(), so the close query finds nothing unsaved and closes without asking.
    chart()->AcceptEntries();
    ShowMsg(Fx->BiStrings().GetBiString(TransferedMessage));
    close();
}

bool TLabWorkOrder::mayLeave() const
{
    const QList<int> teeth = chart()->UnsavedTeeth();
    // For example, unsaved teeth 11 and 12 put their numbers, written in the interface's language,
    // into message 10; the user's answer decides.
    return teeth.isEmpty()
           || Sure(Fx->BiStrings().GetBiString(UnsavedRemarksMessage).arg(ToothNumbersText(teeth, InterfaceIsArabic())));
}

void TLabWorkOrder::CancelHolded()
{
    if (!Sure(Fx->BiStrings().GetBiString(CancelHoldQuestion)))
        return;
    // A failed move returns before the success message.
    if (!move(OrderMoves::LabCancelHold(OrderId(), m_loaded)))
        return;
    ShowMsg(Fx->BiStrings().GetBiString(HoldCancelledMessage));
    // Reloads so the buttons follow the new state; the window stays open.
    loadOrder();
}

void OpenLabWorkOrder(int orderId)
{
    // The right is checked before a window is built, so a refused user gets none.
    Guarded([orderId] {
        RequireScreenRight(ScreenKey, QStringLiteral("Open"));
        ShowInDialogFrame(new TLabWorkOrder(orderId));
    });
}
