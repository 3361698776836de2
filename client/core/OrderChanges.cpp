/*
 * Keeps one shared notifier whose orderMoved signal announce() emits, so every connected order
 * list rereads itself.
 */
#include "client/core/OrderChanges.h"

OrderChanges &OrderChanges::instance()
{
    static OrderChanges changes;
    return changes;
}

void OrderChanges::announce()
{
    emit instance().orderMoved();
}
