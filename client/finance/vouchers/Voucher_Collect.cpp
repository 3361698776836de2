/*
 * Binds the shared voucher form, its opener and its print to the collect design.
 */
#include "client/finance/vouchers/Voucher_Collect.h"

#include "client/finance/vouchers/VoucherPrint.h"

#include <QApplication>

TVoucherCollect::TVoucherCollect(int orderId, int centreId, int voucherId, QWidget *parent)
    : TVoucherForm(CollectVoucherDesign(), orderId, centreId, voucherId, parent)
{
}

int OpenVoucherCollect(int orderId, int centreId, int voucherId)
{
    // Without the right, 0 is answered and no dialog is built.
    if (!MayOpenVoucher(CollectVoucherDesign(), orderId))
        return 0;
    // The dialog is a stack object, run modally through RunVoucherDialog.
    TVoucherCollect dialog(orderId, centreId, voucherId, QApplication::activeWindow());
    return RunVoucherDialog(dialog);
}

void PrintCollectVoucher(int voucherId)
{
    PrintVoucher(CollectVoucherDesign(), voucherId);
}
