/*
 * Binds the shared voucher form, its opener and its print to the outlay design.
 */
#include "client/finance/vouchers/Voucher_Outlay.h"

#include "client/finance/vouchers/VoucherPrint.h"

#include <QApplication>

TVoucherOutlay::TVoucherOutlay(int orderId, int centreId, int voucherId, QWidget *parent)
    : TVoucherForm(OutlayVoucherDesign(), orderId, centreId, voucherId, parent)
{
}

int OpenVoucherOutlay(int orderId, int centreId, int voucherId)
{
    // Without the right, 0 is answered and no dialog is built.
    if (!MayOpenVoucher(OutlayVoucherDesign(), orderId))
        return 0;
    // The dialog is a stack object, run modally through RunVoucherDialog.
    TVoucherOutlay dialog(orderId, centreId, voucherId, QApplication::activeWindow());
    return RunVoucherDialog(dialog);
}

void PrintOutlayVoucher(int voucherId)
{
    PrintVoucher(OutlayVoucherDesign(), voucherId);
}
