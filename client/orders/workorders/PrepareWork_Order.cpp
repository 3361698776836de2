/*
 * Builds the preparation work order screen on top of TWorkOrderScreen, which supplies the chart,
 * the pages and the close and print buttons. loadOrder keeps the order's state in m_loaded and its
 * entries, read back from the boxes, in m_savedEntries. SaveTooth and saveOrderEntries check the
 * typed values and ask the user, then writeOrderEntries sends a single PreparationRow; only a Done
 * result advances m_loaded and m_savedEntries. mayLeave compares the boxes with m_savedEntries and
 * the chart's unsaved teeth, and closeWithLabel sets m_leaving so that the close query does not
 * ask a second time.
 */
#include "client/orders/workorders/PrepareWork_Order.h"

#include "client/orders/order/OrderRowFields.h"

#include "client/core/ClientSession.h"
#include "client/core/RemoteData.h"
#include "client/core/ScreenParts.h"
#include "client/masterdata/labels/OrderLabel.h"
#include "client/orders/chart/TeethChartPanel.h"
#include "client/orders/order/OrderRowFields.h"
#include "client/orders/prints/OrderPrints.h"
#include "client/orders/workorders/PatientWork_Order.h"
#include "client/orders/workorders/Select_InternalColor.h"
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
#include "foundation/utils/TextUtils.h"
#include "foundation/utils/VirtualKeys.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "foundation/vocabulary/ScreenKeys.h"
#include "platform/dataset/DataSet.h"
#include "platform/report/Barcode.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

const QString ScreenKey = ScreenKeys::PrepareWork_Order;
const QString FormName = QStringLiteral("PrepareWorkOrder");
const QString OrderProvider = QStringLiteral("PrepareWork_Ordero");
const QString ToothRowProvider = QStringLiteral("PrepareWork_OrdersQ");
// These numbers are keys into the screen's message table, which the constructor fills; they sit
// next to the keys that AddToothSaveMessages adds.
constexpr int SavingToothMessage = 3;
constexpr int InvalidCountMessage = 5; // the refusal of OrderEntriesRefusal
constexpr int ExitUnsavedMessage = 6;
constexpr int SavingOrderMessage = 7;
constexpr int UnsavedTeethMessage = 8;

// The picture of the label button: a few bars of a Code 39 barcode.
QIcon BarcodeIcon()
{
    // This size matches the icon size set on btnBarcodePrint, so the bars are drawn without
    // scaling.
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
    : TWorkOrderScreen({FormName, QStringLiteral("اعداد امر العمل"), QStringLiteral("Prepare work order"),
                        FoAutoCenter | FoSavePosition | FoAutoFree},
                       orderId, ToothRowProvider, parent)
{
    TxBiStrings &messages = Fx->BiStrings();
    AddToothSaveMessages(messages);
    messages.Add(SavingToothMessage, QStringLiteral("Saving Tooth data."), QStringLiteral("سيتم حفظ بيانات السن."),
                 RaNothing);
    messages.Add(InvalidCountMessage, QStringLiteral("Please, enter a valid number."),
                 QStringLiteral("من فضلك أدخل رقما صحيحا."), RaNothing);
    messages.Add(ExitUnsavedMessage, QStringLiteral("Exit without saving the order."),
                 QStringLiteral("سيتم الخروج بدون حفظ الطلب."), RaNothing);
    messages.Add(SavingOrderMessage, QStringLiteral("Saving order data."), QStringLiteral("سيتم حفظ بيانات الطلب."),
                 RaNothing);
    messages.Add(UnsavedTeethMessage, QStringLiteral("Teeth whose entries are not saved: %1."),
                 QStringLiteral("أسنان لم تحفظ بياناتها: %1."), RaNothing);
    // Once closeWithLabel has set m_leaving, the query lets the screen close without running
    // mayLeave again; any other close still asks.
    Fx->setCloseQuery([this] { return m_leaving || mayLeave(); });

    btnSave = SpeedButton(this, QStringLiteral("btnSave"), QStringLiteral("حفظ"), QStringLiteral("Save"));
    btnPatientWorkOrder = SpeedButton(this, QStringLiteral("btnPatientWorkOrder"), QStringLiteral("أمر العمل"),
                                      QStringLiteral("Work order"));
    btnBarcodePrint = SpeedButton(this, QStringLiteral("btnBarcodePrint"), QString(), QString());
    btnBarcodePrint->setIcon(BarcodeIcon());
    btnBarcodePrint->setIconSize(QSize(32, 20));
    // btnPrint is not created here, but it is placed in the toolbar between the work order and
    // label buttons.
    addToolBar({btnSave, btnPatientWorkOrder, btnPrint, btnBarcodePrint});

    QHBoxLayout *tooth = buildBody();
    tooth->addWidget(buildOrderEntries());
    // The doctor's remarks memo comes from the remarks pages, so typedEntries reads xRemarks only
    // after this assignment.
    const RemarksPages remarks = addRemarksPages(QStringLiteral("Tech. Remarks"));
    Page_2 = remarks.doctorRemarks;
    Page_3 = remarks.techRemarks;
    xRemarks = remarks.doctorMemo;
    // Stretch 1 gives the pages all spare width, while the entries column stays at its fixed 150
    // pixels.
    tooth->addWidget(Pages, 1);

    ConnectGuarded(btnSave, &QToolButton::clicked, this, &TPrepareWorkOrder::SaveTooth);
    ConnectGuarded(btnPrint, &QToolButton::clicked, this, [this] { ShowJobOrderReport(OrderId()); });
    ConnectGuarded(btnPatientWorkOrder, &QToolButton::clicked, this, [this] { OpenPatientWorkOrder(OrderId()); });
    ConnectGuarded(btnBarcodePrint, &QToolButton::clicked, this, &TPrepareWorkOrder::PrintLabel);
    ConnectGuarded(btnClose, &QToolButton::clicked, this, &TPrepareWorkOrder::closeWithLabel);
    ConnectGuarded(xDescriptionID, &LookupComboBase::changed, this, &TPrepareWorkOrder::showDescriptionPicture);

    chart()->FillLists(CurrentSession());
    // Each pick starts from a fresh colorId of 0, so one pick never carries a colour over to the
    // next.
    chart()->setZoneColorPicker([] {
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
    // The list accepts only ids from the dental status list, so typedEntries always reads one of
    // its ids, or 0 when the list is blank.
    xDescriptionID->setLimitToList(true);
    makeDentalPicture(entries, {120, 90});
    const OrderEntryBoxes boxes = makeEntryBoxes(entries);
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

void TPrepareWorkOrder::loadOrder()
{
    RequireScreenRight(ScreenKey, QStringLiteral("Open"));
    const std::unique_ptr<DataSet> order = openOrder(OrderProvider, PrepareOrderSql(OrderId()));
    m_loaded = OrderStateOf(*order);
    showOrderEntries(OrderEntriesOf(*order));

    chart()->ResetChart();
    clearToothPage();
    Pages->setActivePage(Page_2);
}

void TPrepareWorkOrder::showOrderEntries(const OrderEntries &entries)
{
    // A stored id of 0 shows as a blank list rather than as an entry named 0.
    xDescriptionID->setData(entries.dentalStatus == 0 ? QString() : QString::number(entries.dentalStatus));
    showEntryBoxes(entries);
    xRemarks->setPlainText(entries.remarks);
    showDescriptionPicture();
    // The saved copy is read back from the boxes, not taken from the stored entries, so a later
    // typedEntries comparison sees equal text when nothing was typed, whatever form the boxes give
    // the values.
    m_savedEntries = typedEntries();
}

OrderEntries TPrepareWorkOrder::typedEntries() const
{
    return {xDescriptionID->Data().toInt(), xGumCount->text(), xShCount->text(), xGoldWeight->text(),
            xEmaxType->text(), xRemarks->toPlainText()};
}

void TPrepareWorkOrder::showDescriptionPicture()
{
    // The picture follows the list's current id, so a blank list (id 0) shows the picture for 0.
    ImgToothDescription->setPixmap(DentalStatusPixmap(xDescriptionID->Data().toInt()));
}

void TPrepareWorkOrder::SaveTooth()
{
    const OrderEntries entries = typedEntries();
    // With no tooth chosen and changed entries, only the order's entries are saved. Every other
    // case, including no tooth with unchanged entries, goes through the tooth checks below.
    if (chart()->model().selectedTooth() == 0 && entries != m_savedEntries) {
        saveOrderEntries(entries);
        return;
    }
    // A nonzero refusal from the chart or from the counts stops the save before the user is asked.
    AbortOnRefusal(chart()->ToothSaveRefusal());
    AbortOnRefusal(OrderEntriesRefusal(entries));
    if (!Sure(Fx->BiStrings().GetBiString(SavingToothMessage)))
        return;
    // If the write fails, the chart is not told the tooth was written, so mayLeave still names it
    // as unsaved.
    if (!writeOrderEntries(entries, chart()->model().selectedTooth()))
        return;
    chart()->ToothWritten();
}

void TPrepareWorkOrder::saveOrderEntries(const OrderEntries &entries)
{
    AbortOnRefusal(OrderEntriesRefusal(entries));
    if (Sure(Fx->BiStrings().GetBiString(SavingOrderMessage)))
        writeOrderEntries(entries, 0);
}

// One call writes the tooth's row (tooth 0: none) with the order's entries and, with a tooth,
// sends the order to its approval with its history row, all or nothing.
bool TPrepareWorkOrder::writeOrderEntries(const OrderEntries &entries, int tooth)
{
    // The counts were checked before this point, so value_or only covers the types. A blank tooth
    // (0) sends an empty ToothSave, and remarks made only of spaces go as a null string, while
    // other remarks are sent untrimmed.
    const PreparationRow row{.orderId = OrderId(),
                             .loaded = m_loaded,
                             .tooth = tooth != 0 ? chart()->ToothToSave() : ToothSave{},
                             .dentalStatus = entries.dentalStatus,
                             .gumCount = OrderCountAmount(entries.gumCount).value_or(Money()),
                             .shoulderCount = OrderCountAmount(entries.shoulderCount).value_or(Money()),
                             .goldWeight = OrderCountAmount(entries.goldWeight).value_or(Money()),
                             .emaxType = entries.emaxType.trimmed(),
                             .remarks = entries.remarks.trimmed().isEmpty() ? QString() : entries.remarks};
    switch (RemoteSavePreparation(CurrentSession().data(), row)) {
    case OrderMove::Done:
        // The next state is worked out from the state held before the save and from whether a
        // tooth was written.
        m_loaded = OrderSteps::StateAfterPreparation(m_loaded, tooth);
        m_savedEntries = entries;
        return true;
    case OrderMove::Elsewhere:
        // When the order has moved elsewhere, the whole screen reloads: the chart and the tooth
        // page are reset and the boxes show the stored entries again.
        loadOrder();
        return false;
    case OrderMove::Refused:
        return false;
    }
    return false;
}

bool TPrepareWorkOrder::mayLeave() const
{
    const QList<int> teeth = chart()->UnsavedTeeth();
    // With no unsaved teeth and boxes that match the saved copy, the user is not asked at all.
    if (teeth.isEmpty() && typedEntries() == m_savedEntries)
        return true;
    const TxBiStrings &messages = Fx->BiStrings();
    const QString exit = messages.GetBiString(ExitUnsavedMessage);
    if (teeth.isEmpty())
        return Sure(exit);
    // For unsaved teeth 11 and 12, the teeth message with their numbers comes first, then a space,
    // then the exit message, all in one question.
    return Sure(messages.GetBiString(UnsavedTeethMessage).arg(ToothNumbersText(teeth, InterfaceIsArabic())) + QLatin1Char(' ') + exit);
}

void TPrepareWorkOrder::PrintLabel()
{
    const OrderLabelNames names = OrderLabelNamesOf(CurrentSession().lookups(), OrderId());
    Report label;
    // The last argument picks the label's language: 1 when the interface is Arabic, otherwise 2.
    // If PrepareOrderLabel fails, no preview opens.
    if (!PrepareOrderLabel(label, {OrderId(), names.centerName, names.doctorName, names.patientName},
                           InterfaceIsArabic() ? 1 : 2))
        return;
    ReportPreview *preview = ShowReportPreview(label, window());
    preview->setObjectName(QStringLiteral("OrderLabelPreview"));
}

void TPrepareWorkOrder::closeWithLabel()
{
    if (!mayLeave())
        return;
    // This is set before the label preview and close(), so the close query lets the screen go
    // without asking again.
    m_leaving = true;
    // A label that cannot be shown still lets the screen close.
    Guarded([this] { PrintLabel(); });
    close();
}

void OpenPrepareWorkOrder(int orderId)
{
    // Without the Open right, or while a preparation screen is already open (which gets
    // activated), no new screen is created.
    if (!HasPermission(ScreenKey, QStringLiteral("Open")) || ActivateFormIfOpen(FormName))
        return;
    ShowInDialogFrame(new TPrepareWorkOrder(orderId));
}
