/*
 * Looks up openers by key in one shared table; a key with no entry does nothing, and a missing
 * voucher opener answers 0.
 */
#include "client/core/ScreenOpeners.h"

ScreenOpeners &Openers()
{
    // The function-local static is built at the first call and shared by every caller after that.
    static ScreenOpeners openers;
    return openers;
}

void OpenScreenByKey(const QString &key)
{
    if (const auto open = Openers().screens.value(key))
        open();
}

void OpenRecordIn(const QString &key, int id)
{
    if (const auto open = Openers().records.value(key))
        open(id);
}

int OpenOrderVoucher(const QString &key, int orderId, int centerId, int voucherId)
{
    const auto open = Openers().orderVouchers.value(key);
    return open ? open(orderId, centerId, voucherId) : 0;
}

bool PickIn(const QString &key, int &id, int parentId)
{
    const auto pick = Openers().pickers.value(key);
    // A missing picker answers false and leaves the id as it was.
    return pick && pick(id, parentId);
}
