#include "server/remote/OrderMoveRules.h"

#include "foundation/vocabulary/OrderCodes.h"
#include "foundation/vocabulary/ScreenKeys.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "server/remote/SessionWriteRules.h"

namespace {

enum Column { OrderColumn, StatusColumn, HoldColumn };

[[noreturn]] void Refuse(int code, const QString &text)
{
    if (SessionWriteRules *rules = SessionWriteRules::current())
        LogRefusal(rules->sessionUser().value_or(0), text);
    throw RemoteError(code, text);
}

bool BelongsTo(const QVariantList &row, int orderId)
{
    return row.isEmpty()
           || (row.at(OrderColumn).isValid() && !row.at(OrderColumn).isNull()
               && row.at(OrderColumn).toLongLong() == orderId);
}

} // namespace

QStringList OrderMoveColumns()
{
    return {QStringLiteral("Order_id"), QStringLiteral("Order_StatusId"), QStringLiteral("HoldedType_id")};
}

QString OrderMoveScreen(int fromStatus, int toStatus, int holdType)
{
    if (toStatus == OrderStatus::Closed || fromStatus == OrderStatus::Delivery || holdType == HoldedType::Delivered)
        return ScreenKeys::Delivery_Order;
    if (OrderStatus::IsLabStage(fromStatus))
        return ScreenKeys::LabWork_Order;
    return ScreenKeys::ApprovalWork_Order;
}

void CheckOrderMove(db::Connection &connection, const OrderMove &move, const QList<db::RowWatch::Change> &changes)
{
    int toStatus = move.fromStatus;
    int holdType = 0;
    for (const db::RowWatch::Change &change : changes) {
        if (!BelongsTo(change.before, move.orderId) || !BelongsTo(change.after, move.orderId))
            Refuse(OrderMoveOutsideOrderErrorCode,
                   QStringLiteral("No permission to change rows of %1 that do not belong to order %2 while moving it.\n"
                                  "لا توجد صلاحية لتعديل سجلات من %1 لا تخص الطلب %2 أثناء نقله.")
                       .arg(change.table)
                       .arg(move.orderId));
        if (change.table.compare(QLatin1String("Orders"), Qt::CaseInsensitive) == 0 && !change.after.isEmpty()) {
            toStatus = change.after.at(StatusColumn).toInt();
            holdType = change.after.at(HoldColumn).toInt();
        }
    }
    if (move.historyStatus > 0 && (move.historyStatus != toStatus || toStatus == move.fromStatus))
        Refuse(OrderMoveOutsideOrderErrorCode,
               QStringLiteral("No permission to record status %1 in the history of order %2, which is at status %3.\n"
                              "لا توجد صلاحية لتسجيل الحالة %1 في تاريخ الطلب %2 وحالته %3.")
                   .arg(move.historyStatus)
                   .arg(move.orderId)
                   .arg(toStatus));
    SessionWriteRules *rules = SessionWriteRules::current();
    if (!rules)
        return;
    const QString screen = OrderMoveScreen(move.fromStatus, toStatus, holdType);
    const QString taskE =
        QStringLiteral("move order %1 from status %2 to %3").arg(move.orderId).arg(move.fromStatus).arg(toStatus);
    const QString taskA =
        QStringLiteral("لنقل الطلب %1 من الحالة %2 إلى %3").arg(move.orderId).arg(move.fromStatus).arg(toStatus);
    if (OrderStatus::IsLabStage(move.fromStatus) && screen == ScreenKeys::LabWork_Order && toStatus != move.fromStatus
        && toStatus != move.fromStatus + 1)
        Refuse(OrderMoveNotAStepErrorCode, NoPermissionText(taskE, taskA, {}, QStringLiteral("Edit")));
    try {
        rules->requireScreenRight(connection, {screen}, QStringLiteral("Edit"), taskE, taskA);
    } catch (const AppError &refusal) {
        throw RemoteError(OrderMoveNoRightErrorCode, refusal.message());
    }
}
