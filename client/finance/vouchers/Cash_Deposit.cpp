/*
 * Binds the shared cash voucher window to the deposit design: the constructor, the opener and the
 * print all pass CashDepositDesign().
 */
#include "client/finance/vouchers/Cash_Deposit.h"

#include "client/finance/vouchers/VoucherPrint.h"

TCashDeposit::TCashDeposit(int voucherId, QWidget *parent) : TCashVoucherForm(CashDepositDesign(), voucherId, parent) {}

void OpenCashDeposit(int voucherId)
{
    OpenCashVoucher(CashDepositDesign(), [voucherId] { return new TCashDeposit(voucherId); });
}

void PrintCashDeposit(int voucherId)
{
    PrintVoucher(CashDepositDesign(), voucherId);
}
