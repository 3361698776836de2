#pragma once

#include <QString>

class Workstation;

// The accounts clerk's steps of the day, each through the controls of the real screens: the
// bars and menus of the main window, the screens' buttons, edits, lists and grid rows, and the
// dialogs and boxes they open. An order is found by its patient's name as the list shows it.
// Every step throws std::runtime_error with a clear text when a control is missing or a box it
// did not expect comes up (its text is in the error).
namespace AccountsDesk {

// A name as the screens show it in either language.
struct ShownName {
    QString english;
    QString arabic;
    QString in(const Workstation &desk) const;
};

// Vouchers and Stock > Cash Book -> Deposit: a cash deposit of that amount (whole units) with
// its remarks; the deposit's number.
int DepositCash(Workstation &desk, const QString &amount, const QString &remarks);

struct Delivery {
    ShownName patient;
    ShownName driver;
    // What the centre pays in cash at the delivery; empty takes the amount the voucher offers
    // (what the order still owes).
    QString paid;
    // The delivery order's print goes to this PDF file.
    QString printedPdf;
    // The first of the step's screenshot numbers; 0 takes none.
    int firstShot = 0;
};

// What the delivery order showed.
struct Delivered {
    int orderId = 0;
    QString total; // the invoice summary's total cost
    int collectVoucher = 0;
};

// Delivery Orders -> the order -> the driver chosen and called, Payment (the collect voucher:
// its amount, Save, Close), Order delivered (Yes), Print (to the PDF file), Close.
Delivered DeliverOrder(Workstation &desk, const Delivery &delivery);

// Vouchers and Stock > Customers -> Customers Dues: the order found by its number, Pay dues
// (the outlay voucher with the amount it offers: what was paid beyond the cost, Save, Close);
// the outlay voucher's number and amount.
struct PaidBack {
    int voucherId = 0;
    QString amount;
};
PaidBack PayBackExcess(Workstation &desk, int orderId, int shot = 0);

// The cash book's totals as shown.
struct CashBookFigures {
    QString previous;
    QString credits;
    QString debits;
    QString current;
};
struct ClosedDay {
    CashBookFigures beforeDraw;
    CashBookFigures afterDraw;
    int drawVoucher = 0;
};
// Vouchers and Stock > Cash Book, on today: its figures, then Draw of the shown cash (Save,
// Close) and the figures again.
ClosedDay CloseCashBook(Workstation &desk, int shot = 0);

// Vouchers and Stock > Customers -> Customer Invoice: the centre's statement for today, shown
// and exported to the PDF file; the preview is closed afterwards.
void PrintCentreStatement(Workstation &desk, const ShownName &centre, const QString &pdf, int shot = 0);

} // namespace AccountsDesk
