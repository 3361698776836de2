#pragma once

#include "client/core/RemoteData.h"
#include "client/orders/vouchers/VoucherDesign.h"

class DataSet;
class DataSource;
class QLineEdit;
class QHBoxLayout;
class QWidget;
class Tx11dbSpeedButton;

// What the voucher dialog and the cash voucher window share: the amount's edit, the button
// bar, the date button and the row the server stores.

// Amounts are typed in whole units: the edit drops the decimal point.
void TypeWholeUnits(QLineEdit *amount);

// Save (F2) and Cancel (Esc) while editing, Print (F10) always, Close (Esc) while browsing.
struct VoucherButtons {
    Tx11dbSpeedButton *save = nullptr;
    Tx11dbSpeedButton *cancel = nullptr;
    Tx11dbSpeedButton *print = nullptr;
    Tx11dbSpeedButton *close = nullptr;
};
VoucherButtons MakeVoucherButtons(QWidget *parent, DataSource *source);
QHBoxLayout *VoucherButtonRow(const VoucherButtons &buttons);

// Lets the user pick the date by the design's calendar, starting from the shown date (0: none).
// The Gregorian date picked, 0 when cancelled.
int PickVoucherDate(const VoucherDesign &design, int shownDate);

// The voucher's current row as the server stores it; id 0 for a new voucher.
VoucherRow VoucherRowOf(const VoucherDesign &design, int id, const DataSet &voucher);
