/*
 * Builds the frame that the work-order screens share. The constructor makes the buttons, the
 * header, the teeth chart panel and the page control with its tooth page. The derived screen then
 * calls addToolBar, buildBody, addRemarksPages and the make helpers to lay these out. Before the
 * form opens, the derived loadOrder runs; it uses openOrder and showEntryBoxes, and a stale move
 * runs it again. makeEntryBoxes must run before showEntryBoxes, because the four x boxes start
 * null.
 */
#include "client/orders/workorders/WorkOrderScreen.h"

#include "client/core/ClientSession.h"
#include "client/core/ScreenParts.h"
#include "client/orders/chart/TeethChartPanel.h"
#include "client/orders/chart/TeethChartView.h"
#include "client/orders/order/OrderHeaderView.h"
#include "client/orders/order/OrderMoveSender.h"
#include "client/orders/workorders/PrepareWorkOrderRules.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/controls/Tx11PageControl.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/utils/TextUtils.h"
#include "foundation/utils/VirtualKeys.h"
#include "platform/dataset/DataSet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// m_chart is made in the initializer list with this screen as parent, so it exists before the
// tooth page takes it. Each tooth the chart loads retitles that page through toothLoaded.
TWorkOrderScreen::TWorkOrderScreen(const ScreenDesign &design, int orderId, const QString &toothRowProvider,
                                   QWidget *parent)
    : TScreenForm(design, parent), m_orderId(orderId), m_chart(new TeethChartPanel(toothRowProvider, this))
{
    btnPrint = SpeedButton(this, QStringLiteral("btnPrint"), QStringLiteral("طباعة"), QStringLiteral("Print"),
                           VirtualKey::F10);
    btnClose = SpeedButton(this, QStringLiteral("btnClose"), QStringLiteral("خروج"), QStringLiteral("Close"),
                           VirtualKey::Escape);
    m_chart->setObjectName(QStringLiteral("ToothEntries"));
    m_chart->setOrderId(orderId);
    header = new OrderHeaderView(this);
    Pages = new Tx11PageControl(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    Page_1 = TabPage(Pages, "Page_1", QString(), QString());
    (new QVBoxLayout(Page_1))->addWidget(m_chart);
    ConnectGuarded(m_chart, &TeethChartPanel::toothLoaded, this, [this](int tooth) { toothLoaded(tooth); });
}

void TWorkOrderScreen::addToolBar(std::initializer_list<QWidget *> buttons)
{
    Column()->addLayout(ToolButtonRow(buttons, {btnClose}));
}

QHBoxLayout *TWorkOrderScreen::buildBody(QWidget *besideHeader)
{
    // The body sits in the scrolling area with no margins. When a widget is given beside the
    // header, the header takes the row's spare width (stretch 1 against 0).
    auto *body = new QVBoxLayout(ScrollingBody());
    body->setContentsMargins(0, 0, 0, 0);
    if (besideHeader) {
        auto *top = new QHBoxLayout;
        top->addWidget(header, 1);
        top->addWidget(besideHeader);
        body->addLayout(top);
    } else {
        body->addWidget(header);
    }
    // The chart widget belongs to the panel but is placed here, centred under the header, and
    // shown explicitly.
    body->addWidget(m_chart->chart(), 0, Qt::AlignHCenter);
    m_chart->chart()->show();
    auto *tooth = new QHBoxLayout;
    // The returned row gets stretch 1, so the screen's panels and the pages take the height left
    // under the chart.
    body->addLayout(tooth, 1);
    return tooth;
}

TWorkOrderScreen::RemarksPages TWorkOrderScreen::addRemarksPages(const QString &techRemarksCaptionE)
{
    // The doctor's memo is made here, while the technician's memo is the chart panel's tooth
    // remarks widget. That widget is moved onto Page_3 and shown.
    RemarksPages made{};
    made.doctorRemarks = TabPage(Pages, "Page_2", QStringLiteral("ملاحظات الطبيب"), QStringLiteral("Doctor remarks"));
    made.doctorMemo = new QPlainTextEdit(made.doctorRemarks);
    made.doctorMemo->setObjectName(QStringLiteral("xRemarks"));
    (new QVBoxLayout(made.doctorRemarks))->addWidget(made.doctorMemo);
    made.techRemarks = TabPage(Pages, "Page_3", QStringLiteral("ملاحظات الفني"), techRemarksCaptionE);
    (new QVBoxLayout(made.techRemarks))->addWidget(m_chart->toothRemarks());
    m_chart->toothRemarks()->show();
    return made;
}

OrderEntryBoxes TWorkOrderScreen::makeEntryBoxes(QWidget *parent)
{
    // Only the boxes are kept in the screen's fields for showEntryBoxes to fill; the captions go
    // back to the caller for layout.
    const OrderEntryBoxes boxes = MakeOrderEntryBoxes(parent);
    xGumCount = boxes.gumCount.box;
    xShCount = boxes.shoulderCount.box;
    xGoldWeight = boxes.goldWeight.box;
    xEmaxType = boxes.emaxType.box;
    return boxes;
}

void TWorkOrderScreen::makeDentalPicture(QWidget *parent, QSize size)
{
    ImgToothDescription = new QLabel(parent);
    ImgToothDescription->setObjectName(QStringLiteral("ImgToothDescription"));
    // Scaled contents stretch whatever picture is set to the fixed size given.
    ImgToothDescription->setFixedSize(size);
    ImgToothDescription->setScaledContents(true);
    ImgToothDescription->setFrameShape(QFrame::Box);
}

QPlainTextEdit *TWorkOrderScreen::addMessageMemo(QWidget *parent, QVBoxLayout *column, int height)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(QStringLiteral("MMsg"));
    memo->setFixedHeight(height);
    column->addWidget(ControlCaption(parent, QStringLiteral("كتابة رسالة"), QStringLiteral("Message"), memo));
    column->addWidget(memo);
    return memo;
}

std::unique_ptr<DataSet> TWorkOrderScreen::openOrder(const QString &provider, const QString &sql)
{
    std::unique_ptr<DataSet> order = OpenWorkOrderRow(provider, sql, m_orderId);
    // Per OpenWorkOrderRow's contract, control comes back here only with the order's row. The
    // header's texts follow the interface language.
    header->showHeader(PrepareHeaderOf(*order, CurrentSession().lookups(), InterfaceIsArabic()));
    return order;
}

void TWorkOrderScreen::showEntryBoxes(const OrderEntries &entries)
{
    xGumCount->setText(entries.gumCount);
    xShCount->setText(entries.shoulderCount);
    xGoldWeight->setText(entries.goldWeight);
    xEmaxType->setText(entries.emaxType);
}

void TWorkOrderScreen::clearToothPage()
{
    // Both captions are cleared because toothLoaded sets both.
    Page_1->setCaption_a(QString());
    Page_1->setCaption_e(QString());
}

void TWorkOrderScreen::toothLoaded(int tooth)
{
    // The tooth's number titles the page in both languages, so tooth 21 gives "21". The page is
    // then brought to the front.
    const QString caption = QString::number(tooth);
    Page_1->setCaption_a(caption);
    Page_1->setCaption_e(caption);
    Pages->setActivePage(Page_1);
}

bool TWorkOrderScreen::move(const OrderMoveStep &step)
{
    // loadOrder is the callback SendOrderMove uses to read the order again. The result of the send
    // is returned unchanged.
    return SendOrderMove(step, [this] { loadOrder(); });
}

void TWorkOrderScreen::FormBeforeOpen()
{
    // The order is loaded before FixToScreensArea, so the form is fitted with its contents in
    // place.
    loadOrder();
    FixToScreensArea();
}

void ShowInDialogFrame(TWorkOrderScreen *screen)
{
    // The subwindow exists only after ShowScreen, so the flags are set afterwards. A screen whose
    // parent is not a QMdiSubWindow keeps its flags.
    ShowScreen(screen);
    if (auto *frame = qobject_cast<QMdiSubWindow *>(screen->parentWidget()))
        frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowCloseButtonHint);
}
