/*
 * Gives the deposit voucher its screen, its opener and its printing, each by handing the shared
 * cash-voucher code the deposit design.
 */
#include "client/finance/Cash_Deposit.h"

#include "client/orders/vouchers/VoucherPrint.h"

TCashDeposit::TCashDeposit(int voucherId, QWidget *parent) : TCashVoucherForm(CashDepositDesign(), voucherId, parent) {}

void OpenCashDeposit(int voucherId)
{
    OpenCashVoucher(CashDepositDesign(), [voucherId] { return new TCashDeposit(voucherId); });
}

void PrintCashDeposit(int voucherId)
{
    PrintVoucher(CashDepositDesign(), voucherId);
}
