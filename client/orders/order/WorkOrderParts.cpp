/*
 * Creates the order-level entry boxes of the work-order screens, reads an order's row from the
 * server and shows its teeth alignment. Its name comes from the session's lookups and its picture
 * from the chart pictures folder. OpenWorkOrderRow separates a failed read, which aborts silently,
 * from a missing order, which raises a bilingual error.
 */
#include "client/orders/order/WorkOrderParts.h"

#include "client/core/ClientSession.h"
#include "client/core/RemoteData.h"
#include "client/core/ScreenParts.h"
#include "client/orders/chart/TeethChartPanel.h"
#include "client/orders/chart/TeethChartRules.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Edit.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"

#include <QLabel>
#include <QRegularExpressionValidator>

namespace {

// Makes one named edit box with its bilingual caption, attached to the box. digitsOnly adds a
// validator owned by the box.
OrderEntryBox EntryBox(QWidget *parent, const char *name, const char *captionA, const char *captionE, bool digitsOnly)
{
    auto *box = new Tx11Edit(parent);
    box->setObjectName(QLatin1String(name));
    if (digitsOnly)
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    return {box, ControlCaption(parent, QString::fromUtf8(captionA), QLatin1String(captionE), box)};
}

} // namespace

OrderEntryBoxes MakeOrderEntryBoxes(QWidget *parent)
{
    OrderEntryBoxes boxes{EntryBox(parent, "xGumCount", "لثه عدد", "Gum count", true),
                          EntryBox(parent, "xShCount", "كتف عدد", "sh. count", true),
                          EntryBox(parent, "xGoldWeight", "وزن الذهب", "Gold Weight", true),
                          EntryBox(parent, "xEmaxType", "كبسولة الإيماكس", "Emax Type", false)};
    // The Emax type is free text; only its length is capped, at 50 characters.
    boxes.emaxType.box->setMaxLength(50);
    // The counts and the weight show as they are kept, up to the largest amount with its decimals.
    for (const OrderEntryBox &count : {boxes.gumCount, boxes.shoulderCount, boxes.goldWeight})
        FitBoxToAmounts(count.box, MoneyToText);
    return boxes;
}

std::unique_ptr<DataSet> OpenWorkOrderRow(const QString &provider, const QString &sql, int orderId)
{
    std::unique_ptr<DataSet> order;
    OpenRemoteDataSet(CurrentSession().data(), order, provider, sql);
    // A null or inactive dataset means the read failed. Abort leaves the caller without a message
    // box.
    if (!order || !order->isActive())
        Abort();
    // An empty result is a missing order. The error names the id in both languages, e.g. "Order 12
    // does not exist."
    if (order->isEmpty())
        throw AppError(QStringLiteral("Order %1 does not exist.").arg(orderId),
                       QStringLiteral("الطلب %1 غير موجود.").arg(orderId));
    return order;
}

QPixmap DentalStatusPixmap(int dentalStatusId)
{
    // 0 means no alignment. An empty pixmap is returned without touching the lookups or the
    // folder.
    if (dentalStatusId == 0)
        return {};
    return LoadChartPicture(
        ChartPictureFile(CurrentSession().lookups(), ChartPicturesFolder(), DentalStatusPicture(dentalStatusId)));
}

void ShowDentalStatus(QLabel *name, QLabel *picture, int dentalStatusId)
{
    // The name and the picture are both taken from the same id, so the label and the picture
    // always describe one alignment.
    name->setText(DentalStatusName(CurrentSession().lookups(), dentalStatusId, InterfaceIsArabic()));
    picture->setPixmap(DentalStatusPixmap(dentalStatusId));
}
