#include "client/orders/workorders/LabWork_Order.h"

#include "client/core/ClientSession.h"
#include "client/core/OrderStatus.h"
#include "client/core/RemoteData.h"
#include "client/core/ScreenLookups.h"
#include "client/core/ScreenParts.h"
#include "client/orders/chart/TeethChartPanel.h"
#include "client/orders/chart/TeethChartView.h"
#include "client/orders/workorders/LabWorkOrderRules.h"
#include "client/orders/workorders/OrderHeaderView.h"
#include "client/orders/workorders/OrderMoveSender.h"
#include "client/orders/workorders/WorkOrderParts.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/controls/Tx11PageControl.h"
#include "foundation/uiutils/BiStrings.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/VirtualKeys.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

const QString ScreenKey = QStringLiteral("LabWork_Order");
const QString Provider = QStringLiteral("LabWork_Order");
constexpr int TransferedMessage = 4;
constexpr int HoldCancelledMessage = 5;
constexpr int TransferQuestion = 6;
constexpr int CancelHoldQuestion = 7;
constexpr int OrderMovedMessage = 9;

QPlainTextEdit *Memo(QWidget *parent, const char *name, int height)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setFixedHeight(height);
    return memo;
}

} // namespace

TLabWorkOrder::TLabWorkOrder(int orderId, QWidget *parent)
    : TScreenForm({QStringLiteral("LabWorkOrder"), QStringLiteral("أمر عمل للمعمل"), QStringLiteral("Lab work order"),
                   FoAutoCenter | FoSavePosition | FoAutoFree},
                  parent),
      m_orderId(orderId)
{
    TxBiStrings &messages = Fx->BiStrings();
    messages.Add(TransferedMessage, QStringLiteral("تم التحويل للموافقة من الطبيب."),
                 QStringLiteral("Job order is transfered to appoval from doctor."), RaNothing);
    messages.Add(HoldCancelledMessage, QStringLiteral("تم إلغاء حالة الطلب من معلق لموافقة الطبيب."),
                 QStringLiteral("Order status in cancelled from holded to approval from doctor."), RaNothing);
    messages.Add(TransferQuestion, QStringLiteral("سيتم تحويل أمر العمل لموافقة الطبيب."),
                 QStringLiteral("Job order will be transfered to appoval from doctor."), RaNothing);
    messages.Add(CancelHoldQuestion, QStringLiteral("سيتم إلغاء حالة الطلب من معلق لموافقة الطبيب."),
                 QStringLiteral("Order status will be transfered from holded to approval from doctor."), RaNothing);
    messages.Add(NoLabStageMessage, QStringLiteral("الطلب ليس في مرحلة من مراحل المعمل، فلا يمكن تحويله للموافقة."),
                 QStringLiteral("The order is not at a lab stage, so it cannot be sent to approval."), RaNothing);
    messages.Add(OrderMovedMessage, QStringLiteral("تغيرت حالة الطلب منذ فتح هذه الشاشة، وسيعرض كما هو الآن."),
                 QStringLiteral("The order has moved since this screen opened; it is shown again as it is now."),
                 RaNothing);

    btnApproval = SpeedButton(this, QStringLiteral("btnApproval"), QStringLiteral("إنهاء مرحلة"),
                              QStringLiteral("Request Approval"));
    btnCancelHolded = SpeedButton(this, QStringLiteral("btnCancelHolded"), QStringLiteral("إلغاء المعلق"),
                                  QStringLiteral("Cancel Holded"));
    btnCancelHolded->hide();
    btnPrint = SpeedButton(this, QStringLiteral("btnPrint"), QStringLiteral("طباعة"), QStringLiteral("Print"),
                           VirtualKey::F10);
    btnPrint->hide();
    btnClose = SpeedButton(this, QStringLiteral("btnClose"), QStringLiteral("خروج"), QStringLiteral("Close"),
                           VirtualKey::Escape);
    Column()->addLayout(ToolButtonRow({btnApproval, btnCancelHolded, btnPrint}, {btnClose}));

    m_chart = new TeethChartPanel(Provider, this);
    m_chart->setObjectName(QStringLiteral("ToothEntries"));
    m_chart->setOrderId(orderId);
    m_chart->setReadOnly(true);
    auto *body = new QVBoxLayout(ScrollingBody());
    body->setContentsMargins(0, 0, 0, 0);
    header = new OrderHeaderView(this);
    body->addWidget(header);
    body->addWidget(m_chart->chart(), 0, Qt::AlignHCenter);
    m_chart->chart()->show();
    auto *tooth = new QHBoxLayout;
    tooth->addWidget(buildSidePanel());
    Pages = new Tx11PageControl(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    Page_1 = TabPage(Pages, "Page_1", QString(), QString());
    (new QVBoxLayout(Page_1))->addWidget(m_chart);
    tooth->addWidget(Pages, 1);
    body->addLayout(tooth, 1);

    ConnectGuarded(btnApproval, &QToolButton::clicked, this, &TLabWorkOrder::RequestApproval);
    ConnectGuarded(btnCancelHolded, &QToolButton::clicked, this, &TLabWorkOrder::CancelHolded);
    ConnectGuarded(btnClose, &QToolButton::clicked, this, &QWidget::close);
    ConnectGuarded(m_chart, &TeethChartPanel::toothLoaded, this, [this](int tooth) { showToothPage(tooth); });

    m_chart->FillLists(CurrentSession());
}

QWidget *TLabWorkOrder::buildSidePanel()
{
    auto *side = new QWidget(this);
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    lDentalStatus = new QLabel(side);
    lDentalStatus->setObjectName(QStringLiteral("lDentalStatus"));
    ImgToothDescription = new QLabel(side);
    ImgToothDescription->setObjectName(QStringLiteral("ImgToothDescription"));
    ImgToothDescription->setFixedSize(90, 60);
    ImgToothDescription->setScaledContents(true);
    ImgToothDescription->setFrameShape(QFrame::Box);
    xRemarks = Memo(side, "xRemarks", 40);
    xRemarks->setReadOnly(true);
    xToothRemarks = m_chart->toothRemarks();
    xToothRemarks->setFixedHeight(40);
    xToothRemarks->show();
    const OrderEntryBoxes boxes = MakeOrderEntryBoxes(side);
    xGumCount = boxes.gumCount.box;
    xShCount = boxes.shoulderCount.box;
    xGoldWeight = boxes.goldWeight.box;
    xEmaxType = boxes.emaxType.box;
    MMsg = Memo(side, "MMsg", 40);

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
    // The three counts two to a row in small boxes; the Emax type on a row of its own.
    auto *counts = new QGridLayout;
    int cell = 0;
    for (const OrderEntryBox &count : {boxes.gumCount, boxes.shoulderCount, boxes.goldWeight}) {
        count.box->setFixedWidth(56);
        counts->addWidget(count.caption, cell / 2, 2 * (cell % 2));
        counts->addWidget(count.box, cell / 2, 2 * (cell % 2) + 1);
        ++cell;
    }
    counts->addWidget(boxes.emaxType.caption, 2, 0);
    counts->addWidget(boxes.emaxType.box, 2, 1, 1, 3);
    counts->setColumnStretch(0, 1);
    counts->setColumnStretch(2, 1);
    for (Tx11Edit *box : {xGumCount, xShCount, xGoldWeight, xEmaxType})
        box->setReadOnly(true);
    column->addLayout(counts);
    column->addWidget(ControlCaption(side, QStringLiteral("كتابة رسالة"), QStringLiteral("Message"), MMsg));
    column->addWidget(MMsg);
    column->addStretch(1);
    side->setFixedWidth(300);
    return side;
}

void TLabWorkOrder::FormBeforeOpen()
{
    RequireScreenRight(ScreenKey, QStringLiteral("Open"));
    xToothRemarks->clear();
    MMsg->clear();
    ClientSession &session = CurrentSession();
    const std::unique_ptr<DataSet> order = OpenWorkOrderRow(Provider, LabOrderSql(m_orderId), m_orderId);
    const bool arabic = InterfaceIsArabic();
    header->showHeader(PrepareHeaderOf(*order, session.lookups(), arabic));
    const OrderEntries entries = OrderEntriesOf(*order);
    m_dentalStatus = entries.dentalStatus;
    m_loadedStatus = order->fieldByName(QStringLiteral("Order_StatusId")).asInteger();
    ShowDentalStatus(lDentalStatus, ImgToothDescription, m_dentalStatus);
    xRemarks->setPlainText(entries.remarks);
    xGumCount->setText(entries.gumCount);
    xShCount->setText(entries.shoulderCount);
    xGoldWeight->setText(entries.goldWeight);
    xEmaxType->setText(entries.emaxType);

    m_chart->ResetChart();
    std::unique_ptr<DataSet> teeth;
    OpenRemoteDataSet(session.data(), teeth, Provider, LabOrderTeethSql(m_orderId));
    if (!teeth || !teeth->isActive())
        Abort();
    m_chart->MarkWrittenTeeth(*teeth);

    const bool held = order->fieldByName(QStringLiteral("Is_Holded")).asBoolean();
    const bool cancelsHold = LabWorkActionOf(held) == LabWorkAction::CancelHolded;
    btnCancelHolded->setVisible(cancelsHold);
    btnApproval->setVisible(!cancelsHold);

    Page_1->setCaption_a(QString());
    Page_1->setCaption_e(QString());
    Pages->setActivePage(Page_1);
    FixToScreensArea();
}

void TLabWorkOrder::showToothPage(int tooth)
{
    const QString caption = QString::number(tooth);
    Page_1->setCaption_a(caption);
    Page_1->setCaption_e(caption);
}

void TLabWorkOrder::RequestApproval()
{
    AbortOnRefusal(ApprovalRequestRefusal(m_loadedStatus));
    const int tooth = m_chart->model().selectedTooth();
    const QString toothRemarks = xToothRemarks->toPlainText();
    if (!Sure(Fx->BiStrings().GetBiString(TransferQuestion))) {
        // The remarks typed for the tooth are kept whatever the answer.
        if (const auto remarksOnly = OrderMoves::LabToothRemarks(m_orderId, m_loadedStatus, tooth, toothRemarks))
            move(*remarksOnly);
        return;
    }
    if (!move(OrderMoves::LabApprovalRequest(m_orderId, m_loadedStatus, tooth, toothRemarks, MMsg->toPlainText())))
        return;
    ShowMsg(Fx->BiStrings().GetBiString(TransferedMessage));
    close();
}

void TLabWorkOrder::CancelHolded()
{
    if (!Sure(Fx->BiStrings().GetBiString(CancelHoldQuestion)))
        return;
    if (move(OrderMoves::LabCancelHold(m_orderId, m_loadedStatus)))
        ShowMsg(Fx->BiStrings().GetBiString(HoldCancelledMessage));
}

bool TLabWorkOrder::move(const OrderMoveStep &step)
{
    return SendOrderMove(step, Fx->BiStrings().GetBiString(OrderMovedMessage), [this] { FormBeforeOpen(); });
}

void OpenLabWorkOrder(int orderId)
{
    Guarded([orderId] {
        RequireScreenRight(ScreenKey, QStringLiteral("Open"));
        auto *screen = new TLabWorkOrder(orderId);
        ShowScreen(screen);
        // A dialog's frame: a title and the close box, no buttons to shrink or grow it.
        if (auto *frame = qobject_cast<QMdiSubWindow *>(screen->parentWidget()))
            frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                  | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    });
}
