#include "client/orders/workorders/PrepareWork_Order.h"

#include "client/core/ClientSession.h"
#include "client/core/OrderStatus.h"
#include "client/core/RemoteData.h"
#include "client/core/ScreenParts.h"
#include "client/masterdata/labels/OrderLabel.h"
#include "client/orders/chart/TeethChartPanel.h"
#include "client/orders/chart/TeethChartView.h"
#include "client/orders/prints/OrderPrints.h"
#include "client/orders/workorders/OrderHeaderView.h"
#include "client/orders/workorders/PatientWork_Order.h"
#include "client/orders/workorders/Select_InternalColor.h"
#include "client/orders/workorders/WorkOrderParts.h"
#include "foundation/common/ReportLoading.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/controls/Tx11LookupCombo.h"
#include "foundation/controls/Tx11PageControl.h"
#include "foundation/uiutils/BiStrings.h"
#include "foundation/uiutils/FormActivation.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/VirtualKeys.h"
#include "platform/dataset/DataSet.h"
#include "platform/report/Barcode.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

const QString ScreenKey = QStringLiteral("PrepareWork_Order");
const QString FormName = QStringLiteral("PrepareWorkOrder");
const QString OrderProvider = QStringLiteral("PrepareWork_Ordero");
const QString ToothRowProvider = QStringLiteral("PrepareWork_OrdersQ");
constexpr int SavingToothMessage = 3;
constexpr int InvalidCountMessage = 5; // the refusal of OrderEntriesRefusal
constexpr int ExitUnsavedMessage = 6;
constexpr int SavingOrderMessage = 7;

// The picture of the label button: a few bars of a Code 39 barcode.
QIcon BarcodeIcon()
{
    const QSize size(32, 20);
    const BarcodeItem barcode = MakeBarcode(BarcodeKind::Code39, QStringLiteral("1"), false,
                                            QRectF(QPointF(), QSizeF(size)), Qt::black);
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    for (const QRectF &bar : barcode.bars)
        painter.fillRect(bar, barcode.color);
    return QIcon(picture);
}

} // namespace

TPrepareWorkOrder::TPrepareWorkOrder(int orderId, QWidget *parent)
    : TScreenForm({FormName, QStringLiteral("اعداد امر العمل"), QStringLiteral("Prepare work order"),
                   FoAutoCenter | FoSavePosition | FoAutoFree},
                  parent),
      m_orderId(orderId)
{
    TxBiStrings &messages = Fx->BiStrings();
    AddToothSaveMessages(messages);
    messages.Add(SavingToothMessage, QStringLiteral("سيتم حفظ بيانات السن."), QStringLiteral("Saving Tooth data."),
                 RaNothing);
    messages.Add(InvalidCountMessage, QStringLiteral("من فضلك أدخل رقما صحيحا."),
                 QStringLiteral("Please, enter a valid number."), RaNothing);
    messages.Add(ExitUnsavedMessage, QStringLiteral("سيتم الخروج بدون حفظ الطلب."),
                 QStringLiteral("Exit without saving the order."), RaNothing);
    messages.Add(SavingOrderMessage, QStringLiteral("سيتم حفظ بيانات الطلب."), QStringLiteral("Saving order data."),
                 RaNothing);
    Fx->setCloseQuery([this] { return m_leaving || mayLeave(); });

    btnSave = SpeedButton(this, QStringLiteral("btnSave"), QStringLiteral("حفظ"), QStringLiteral("Save"));
    btnPatientWorkOrder = SpeedButton(this, QStringLiteral("btnPatientWorkOrder"), QStringLiteral("أمر العمل"),
                                      QStringLiteral("Work order"));
    btnPrint = SpeedButton(this, QStringLiteral("btnPrint"), QStringLiteral("طباعة"), QStringLiteral("Print"),
                           VirtualKey::F10);
    btnBarcodePrint = SpeedButton(this, QStringLiteral("btnBarcodePrint"), QString(), QString());
    btnBarcodePrint->setIcon(BarcodeIcon());
    btnBarcodePrint->setIconSize(QSize(32, 20));
    btnClose = SpeedButton(this, QStringLiteral("btnClose"), QStringLiteral("خروج"), QStringLiteral("Close"),
                           VirtualKey::Escape);
    Column()->addLayout(ToolButtonRow({btnSave, btnPatientWorkOrder, btnPrint, btnBarcodePrint}, {btnClose}));

    m_chart = new TeethChartPanel(ToothRowProvider, this);
    m_chart->setObjectName(QStringLiteral("ToothEntries"));
    m_chart->setOrderId(orderId);
    auto *body = new QVBoxLayout(ScrollingBody());
    body->setContentsMargins(0, 0, 0, 0);
    header = new OrderHeaderView(this);
    body->addWidget(header);
    body->addWidget(m_chart->chart(), 0, Qt::AlignHCenter);
    m_chart->chart()->show();
    auto *tooth = new QHBoxLayout;
    tooth->addWidget(buildOrderEntries());
    buildPages();
    tooth->addWidget(Pages, 1);
    body->addLayout(tooth, 1);

    ConnectGuarded(btnSave, &QToolButton::clicked, this, &TPrepareWorkOrder::SaveTooth);
    ConnectGuarded(btnPrint, &QToolButton::clicked, this, [this] { ShowJobOrderReport(m_orderId); });
    ConnectGuarded(btnPatientWorkOrder, &QToolButton::clicked, this, [this] { OpenPatientWorkOrder(m_orderId); });
    ConnectGuarded(btnBarcodePrint, &QToolButton::clicked, this, &TPrepareWorkOrder::PrintLabel);
    ConnectGuarded(btnClose, &QToolButton::clicked, this, &TPrepareWorkOrder::closeWithLabel);
    ConnectGuarded(xDescriptionID, &LookupComboBase::changed, this, &TPrepareWorkOrder::showDescriptionPicture);
    ConnectGuarded(m_chart, &TeethChartPanel::toothLoaded, this, [this](int tooth) { toothLoaded(tooth); });

    m_chart->FillLists(CurrentSession());
    m_chart->setZoneColorPicker([] {
        int colorId = 0;
        return PickInternalColor(colorId);
    });
    const ToothListDesign &description = DentalStatusListDesign();
    FillFixedDropList(CurrentSession().data(), *xDescriptionID, description.sql, description.idField,
                      description.nameEField, description.nameAField);
}

QWidget *TPrepareWorkOrder::buildOrderEntries()
{
    auto *entries = new QWidget(this);
    auto *column = new QVBoxLayout(entries);
    column->setContentsMargins(0, 0, 0, 0);
    const ToothListDesign &description = DentalStatusListDesign();
    xDescriptionID = new Tx11FixedDropList(entries);
    xDescriptionID->setObjectName(description.name);
    xDescriptionID->setLimitToList(true);
    ImgToothDescription = new QLabel(entries);
    ImgToothDescription->setObjectName(QStringLiteral("ImgToothDescription"));
    ImgToothDescription->setFixedSize(120, 90);
    ImgToothDescription->setScaledContents(true);
    ImgToothDescription->setFrameShape(QFrame::Box);
    const OrderEntryBoxes boxes = MakeOrderEntryBoxes(entries);
    xGumCount = boxes.gumCount.box;
    xShCount = boxes.shoulderCount.box;
    xGoldWeight = boxes.goldWeight.box;
    xEmaxType = boxes.emaxType.box;
    column->addWidget(ControlCaption(entries, description.captionA, description.captionE, xDescriptionID));
    column->addWidget(xDescriptionID);
    column->addWidget(ImgToothDescription, 0, Qt::AlignHCenter);
    for (const OrderEntryBox &entry : {boxes.gumCount, boxes.shoulderCount, boxes.goldWeight, boxes.emaxType}) {
        column->addWidget(entry.caption);
        column->addWidget(entry.box);
    }
    column->addStretch(1);
    entries->setFixedWidth(150);
    return entries;
}

void TPrepareWorkOrder::buildPages()
{
    const WorkOrderPages pages = MakeWorkOrderPages(this, m_chart, QStringLiteral("Tech. Remarks"));
    Pages = pages.pages;
    Page_1 = pages.tooth;
    Page_2 = pages.doctorRemarks;
    Page_3 = pages.techRemarks;
    xRemarks = pages.xRemarks;
}

void TPrepareWorkOrder::FormBeforeOpen()
{
    RequireScreenRight(ScreenKey, QStringLiteral("Open"));
    const std::unique_ptr<DataSet> order = OpenWorkOrderRow(OrderProvider, PrepareOrderSql(m_orderId), m_orderId);
    header->showHeader(PrepareHeaderOf(*order, CurrentSession().lookups(), InterfaceIsArabic()));
    showOrderEntries(OrderEntriesOf(*order));

    m_chart->ResetChart();
    Page_1->setCaption_a(QString());
    Page_1->setCaption_e(QString());
    Pages->setActivePage(Page_2);
    FixToScreensArea();
}

void TPrepareWorkOrder::showOrderEntries(const OrderEntries &entries)
{
    xDescriptionID->setData(entries.dentalStatus == 0 ? QString() : QString::number(entries.dentalStatus));
    xGumCount->setText(entries.gumCount);
    xShCount->setText(entries.shoulderCount);
    xGoldWeight->setText(entries.goldWeight);
    xEmaxType->setText(entries.emaxType);
    xRemarks->setPlainText(entries.remarks);
    showDescriptionPicture();
    m_savedEntries = typedEntries();
}

OrderEntries TPrepareWorkOrder::typedEntries() const
{
    return {xDescriptionID->Data().toInt(), xGumCount->text(), xShCount->text(), xGoldWeight->text(),
            xEmaxType->text(), xRemarks->toPlainText()};
}

void TPrepareWorkOrder::showDescriptionPicture()
{
    ImgToothDescription->setPixmap(DentalStatusPixmap(xDescriptionID->Data().toInt()));
}

void TPrepareWorkOrder::toothLoaded(int tooth)
{
    const QString caption = QString::number(tooth);
    Page_1->setCaption_a(caption);
    Page_1->setCaption_e(caption);
    Pages->setActivePage(Page_1);
}

void TPrepareWorkOrder::SaveTooth()
{
    const OrderEntries entries = typedEntries();
    if (m_chart->model().selectedTooth() == 0 && entries != m_savedEntries) {
        saveOrderEntries(entries);
        return;
    }
    AbortOnRefusal(m_chart->ToothSaveRefusal());
    AbortOnRefusal(OrderEntriesRefusal(entries));
    if (!Sure(Fx->BiStrings().GetBiString(SavingToothMessage)))
        return;
    const int userId = CurrentUser().User_id;
    if (!m_chart->WriteTooth(userId) || !writeOrderEntries(entries, OrderStatus::JobOrderApproved))
        return;
    CurrentSession().methodAdmin().InsertOrderHistory(m_orderId, OrderStatus::JobOrderApproved, QString(), userId);
}

void TPrepareWorkOrder::saveOrderEntries(const OrderEntries &entries)
{
    AbortOnRefusal(OrderEntriesRefusal(entries));
    if (Sure(Fx->BiStrings().GetBiString(SavingOrderMessage)))
        writeOrderEntries(entries, 0);
}

bool TPrepareWorkOrder::writeOrderEntries(const OrderEntries &entries, int status)
{
    ClientRemoteData &data = CurrentSession().data();
    if (!RemoteExec(data, OrderEntriesSql(m_orderId, entries, status)))
        return false;
    const QString remarks = OrderRemarksSql(m_orderId, entries.remarks);
    if (!remarks.isEmpty() && !RemoteExec(data, remarks))
        return false;
    m_savedEntries = entries;
    return true;
}

bool TPrepareWorkOrder::holdsUnsavedEntries() const
{
    return m_chart->EntriesChanged() || typedEntries() != m_savedEntries;
}

bool TPrepareWorkOrder::mayLeave() const
{
    return !holdsUnsavedEntries() || Sure(Fx->BiStrings().GetBiString(ExitUnsavedMessage));
}

void TPrepareWorkOrder::PrintLabel()
{
    const OrderLabelNames names = OrderLabelNamesOf(CurrentSession().lookups(), m_orderId);
    Report label;
    if (!PrepareOrderLabel(label, {m_orderId, names.centerName, names.doctorName, names.patientName},
                           InterfaceIsArabic() ? 1 : 2))
        return;
    ReportPreview *preview = ShowReportPreview(label, window());
    preview->setObjectName(QStringLiteral("OrderLabelPreview"));
}

void TPrepareWorkOrder::closeWithLabel()
{
    if (!mayLeave())
        return;
    m_leaving = true;
    // A label that cannot be shown still lets the screen close.
    Guarded([this] { PrintLabel(); });
    close();
}

void OpenPrepareWorkOrder(int orderId)
{
    if (!HasPermission(ScreenKey, QStringLiteral("Open")) || ActivateFormIfOpen(FormName))
        return;
    auto *screen = new TPrepareWorkOrder(orderId);
    ShowScreen(screen);
    // A dialog's frame: a title and the close box, no buttons to shrink or grow it.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(screen->parentWidget()))
        frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowCloseButtonHint);
}
