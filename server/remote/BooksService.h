#pragma once

#include "platform/core/Money.h"

#include <QString>

class Tx11AdoConnection;

namespace db {
class Connection;
}

// Orders.Credits is what the order was paid in cash (the view OrderCashPaid of the schema):
// rewritten from its vouchers inside the caller's transaction, for an order above 0.
void RewriteOrderCredits(db::Connection &connection, int order);

// A voucher as a client saves it. Collect vouchers (type 0) and deposits (3) carry their amount
// in Credits, outlays (1) and draws (4) in Debits; pay methods 0 cash, 1 cheque, 2 card.
struct VoucherEntry {
    int Voucher_type = 0;
    int Voucher_id = 0;
    int Voucher_date = 0;
    int Voucher_time = 0;
    int Center_id = 0;
    int Order_id = 0;
    Money Debits;
    Money Credits;
    int Pay_method = 0;
    QString Check_id;
    int Check_date = 0;
    QString Check_bank;
    int Card_type = 0;
    QString Remarks;
};

// The books: the monthly ledgers (Ledgers.cpp), the cash (Cash.cpp) and the vouchers that post
// to both (Vouchers.cpp). A refusal or failure throws; a cash refusal as a RemoteError with its
// code (CashBelowZeroCode, CashBelowZeroLaterCode).
class BooksService
{
public:
    explicit BooksService(Tx11AdoConnection &connection) : m_connection(connection) {}

    // A posting adds the movement to its month's row, carries it into every later row and, for
    // a centre, copies the latest closing balance to Centers, all in one transaction (a
    // savepoint inside the caller's). A failure is logged and thrown; it leaves nothing changed.
    void UpdateCustLedger(int Center_id, int Trans_date, Money Debits, Money Credits);
    void UpdateCashLedger(int Voucher_date, Money Debits, Money Credits);
    // Debits minus credits now (year and month 0) or at the end of the month; 0 (logged) when
    // only one of year and month is given. A failing read throws.
    Money CustBalance(int Center_id, int Year_id, int Month_id);
    QString CustBalanceStr(int Center_id, int Year_id, int Month_id);
    // The closing balance of the cash box's latest month; 0 for an empty ledger. A failing read
    // throws.
    Money CashAmount();
    void RecalcustLedger();

    // The vouchers paid in cash and not deleted; collect vouchers (type 0) and deposits (3)
    // bring their credits in, outlays (1) and draws (4) take their debits out. A user id of 0 or
    // below reads the whole box. A failing read throws.
    Money UserCashAmount(int vUser_ID, int ADate);
    Money PreviousCashAmount(int ADate, int vUser_ID);
    // The cash of every other user's vouchers of the day; 0 for no user.
    Money DayCashAmountForOthers(int vUser_ID, int ADate);
    // Whether replacing the voucher's old value at the old date (0 for a new voucher) by the new
    // value at the new date (0 for a deletion) keeps the cash at or above zero on that day and
    // every later one. A refusal answers false, or throws it when AllowRaiseError is set.
    bool ValidateCashLedger(int UserID, int NewVoucherDate, Money NewValue, int OldVoucherDate, Money OldValue,
                            int VoucherType, bool AllowRaiseError);
    // Marks the voucher deleted after checking the cash and reversing its postings in both
    // ledgers, all in one transaction. False for an invalid key or a voucher already deleted;
    // throws for a missing voucher, a cash refusal and a failed read or posting (nothing changed
    // then).
    bool DeleteVoucher(int Voucher_type, int Voucher_id, bool vConfirm);
    // Stores a voucher (Voucher_id 0: a new one, numbered within its type and belonging to the
    // acting user) in one transaction: the cash check of the voucher's user from the stored
    // amount to the new one, the stored row's postings taken back, the row written, the new
    // postings booked and, for a collect or outlay voucher, the paid total of its order
    // (Orders.Credits) rewritten from the order's cash vouchers. Answers the voucher's number.
    int SaveVoucher(const VoucherEntry &Voucher, int PUserID);

private:
    Tx11AdoConnection &m_connection;
};

// The amount's magnitude as number text with "Debitor" (positive) or "Creditor" (negative),
// in Arabic when the application reads right-to-left; empty for 0.
QString BalanceLabel(Money Amount);
