/*
 * Binds the shared cash voucher window to the draw design: the constructor, opener and print all
 * pass CashDrawDesign().
 */
#include "client/finance/vouchers/Cash_Draw.h"

#include "client/finance/vouchers/VoucherPrint.h"

TCashDraw::TCashDraw(int voucherId, QWidget *parent) : TCashVoucherForm(CashDrawDesign(), voucherId, parent) {}

void OpenCashDraw(int voucherId)
{
    OpenCashVoucher(CashDrawDesign(), [voucherId] { return new TCashDraw(voucherId); });
}

void PrintCashDraw(int voucherId)
{
    PrintVoucher(CashDrawDesign(), voucherId);
}
