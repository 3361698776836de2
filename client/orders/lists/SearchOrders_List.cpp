/*
 * Builds the order search window and its Delete Order and Reports buttons, and deletes the current
 * order on the server. The constructor registers the search's bilingual messages, creates the
 * buttons on the shared toolbar and connects them. DeleteOrder uses those messages. It checks for
 * a current row and the screen's Delete right, then asks the user before it calls the server.
 * Whatever the server answers, it rebuilds the list before showing the outcome, so the grid never
 * keeps a row that the server removed.
 */
#include "client/orders/lists/SearchOrders_List.h"

#include "client/core/ClientSession.h"
#include "client/core/ScreenOpeners.h"
#include "foundation/common/SharedRefusals.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/dataaware/DataActionButtons.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/VirtualKeys.h"
#include "foundation/vocabulary/ScreenKeys.h"
#include "platform/dataset/DataSet.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

// The messages of the search.
constexpr int DeleteQuestion = 14;
constexpr int DeletedMessage = 15;
constexpr int HasVouchersMessage = 16;
constexpr int MissingOrderMessage = 17;

constexpr TShortCut CtrlDelete = ShortCutFlag::Ctrl + VirtualKey::Delete;

} // namespace

TSearchOrdersList::TSearchOrdersList(QWidget *parent) : TOrderListForm(SearchOrdersListDesign(), parent)
{
    // Registers the search's own messages under the ids above. The held-vouchers texts come from
    // the shared refusal, so they match wherever that refusal is shown.
    for (const TxBilingualItem &item :
         {TxBilingualItem{DeleteQuestion, QStringLiteral("The determined order will be deleted."),
                          QStringLiteral("سيتم حذف الطلب المحدد.")},
          TxBilingualItem{DeletedMessage, QStringLiteral("The determined order deleted successfuly."),
                          QStringLiteral("تم حذف الطلب بنجاح.")},
          TxBilingualItem{HasVouchersMessage, OrderHasVouchersRefusal().english, OrderHasVouchersRefusal().arabic},
          TxBilingualItem{MissingOrderMessage,
                          QStringLiteral("The order does not exist; another user may have deleted it."),
                          QStringLiteral("الطلب غير موجود؛ ربما حذفه مستخدم آخر.")}})
        Fx->BiStrings().Add(item.ID, item.StrEnglish, item.StrArabic, RaNothing);

    btnDeleteOrder = DataSpeedButton(Toolbar, QStringLiteral("btnDeleteOrder"), QStringLiteral("حذف طلب"),
                                     QStringLiteral("Delete Order"), txBrowsing, VirtualKey::Delete);
    btnPrint = SpeedButton(Toolbar, QStringLiteral("btnPrint"), QStringLiteral("تقارير"), QStringLiteral("Reports"),
                           VirtualKey::F10);
    btnOpenOrder = DataSpeedButton(Toolbar, QStringLiteral("btnOpenOrder"), QStringLiteral("فتح الطلب"),
                                   QStringLiteral("Open Order"), txBrowsingNotEmpty, CtrlDelete);
    // Both buttons use the same data source as btnClose, so their enabled state follows the list's
    // dataset.
    btnDeleteOrder->setDataSource(btnClose->dataSource());
    btnOpenOrder->setDataSource(btnClose->dataSource());
    btnOpenOrder->hide();
    btnRefresh->hide();
    // Inserts Delete Order and then Reports just after Clear All: if btnClearAll sits at index 3,
    // Delete Order goes to 4 and Reports to 5, because at is advanced before each insert.
    auto *bar = static_cast<QHBoxLayout *>(Toolbar->layout());
    int at = bar->indexOf(btnClearAll);
    for (QWidget *button : {static_cast<QWidget *>(btnDeleteOrder), static_cast<QWidget *>(btnPrint)})
        bar->insertWidget(++at, button);

    ConnectGuarded(btnDeleteOrder, &QToolButton::clicked, this, &TSearchOrdersList::DeleteOrder);
    ConnectGuarded(btnPrint, &QToolButton::clicked, this, [] { OpenScreenByKey(ScreenKeys::Rep_403); });
    ConnectGuarded(btnOpenOrder, &QToolButton::clicked, this, [this] {
        // The id is read when the click happens and captured by value, so the opener keeps that
        // order even if the grid's row changes afterwards.
        const int orderId = currentOrderId();
        openWatched([orderId] { OpenRecordIn(ScreenKeys::Delivery_Order, orderId); });
    });
}

void TSearchOrdersList::DeleteOrder()
{
    // With no open or no filled list there is no current order, so nothing is asked or sent.
    if (!db().isActive() || db().isEmpty())
        return;
    // The right is checked before the question, so a user without it is never asked to confirm.
    RequireScreenRight(design().screenKey, QStringLiteral("Delete"));
    if (!Sure(Fx->GetBiString(DeleteQuestion)))
        return;
    const OrderDeletion deletion = RemoteDeleteOrder(CurrentSession().data(), currentOrderId());
    // Refresh runs before the outcome is shown, for every outcome, so a deleted or missing order
    // has already left the grid.
    Refresh();
    switch (deletion) {
    case OrderDeletion::Done:
        ShowMsg(Fx->GetBiString(DeletedMessage));
        break;
    case OrderDeletion::HasVouchers:
        AbortOnRefusal(HasVouchersMessage);
        break;
    case OrderDeletion::Missing:
        AbortOnRefusal(MissingOrderMessage);
        break;
    // A Refused answer adds no message here.
    case OrderDeletion::Refused:
        break;
    }
}

void OpenSearchOrdersList()
{
    ShowOrderList(SearchOrdersListDesign(), [] { return new TSearchOrdersList; });
}
