#pragma once

#include "client/core/ScreenBase.h"
#include "client/finance/vouchers/VoucherParts.h"

#include <functional>

class QLabel;
class QTimeEdit;
class Tx11Label;
class Tx11dbEdit;
class Tx11dbEditButton;
class Tx11dbFixedDropList;
class Tx11dbSpeedButton;

// The order a voucher belongs to and the order's centre; none for a voucher of the user's cash.
struct VoucherOrder {
    int orderId = 0;
    int centreId = 0;
};

// A voucher screen, built from its design: the rows the design lists (an order's voucher shows
// the order with its centre, dues and the centre's balance and the pay method with the cheque or
// card details; a cash voucher shows the user's cash beside the amount) and the button bar. Save
// stores the voucher with its ledger postings in one step on the server and shows the stored row;
// a voucher marked deleted is only shown. It runs as a modal dialog or as a window of the main
// window's screens area, as the design says (OpenVoucher).
class TVoucherForm : public TModalScreen
{
    Q_OBJECT

public:
    // voucherId 0 or below makes a new voucher.
    TVoucherForm(const VoucherDesign &design, int voucherId, VoucherOrder order = {}, QWidget *parent = nullptr);
    ~TVoucherForm() override;

    const VoucherDesign &design() const { return m_design; }
    // The stored voucher's number; 0 for a new voucher not saved yet.
    int VoucherNumber() const { return m_editor.voucherId(); }
    // The stored voucher's number; -1 for a new voucher never saved.
    int VoucherToReturn() const { return VoucherNumber() > 0 ? VoucherNumber() : -1; }
    DataSet &db() const { return m_editor.db(); }

    // What other screens changed meanwhile: the stored row while browsing, the user's cash while
    // editing.
    void Reactivated();

    // Ends the screen: a dialog with Cancel, a window by closing.
    void reject() override;

    // The rows' controls; those of rows the design leaves out are null.
    QLabel *xOrder_id = nullptr;
    QLabel *xDeletedStatus = nullptr;
    QLabel *xCenterName = nullptr;
    QLabel *xBill_dues = nullptr;
    QLabel *xCustBalance = nullptr;
    QLabel *xVoucher_id = nullptr;
    Tx11dbEditButton *xVoucher_date = nullptr;
    QLabel *zVoucherTimeText = nullptr;
    QTimeEdit *zVoucherTime = nullptr;
    Tx11dbEdit *xAmount = nullptr;
    QLabel *xCurCashAmount = nullptr;
    Tx11dbEdit *xRemarks = nullptr;
    Tx11dbFixedDropList *xPay_method = nullptr;
    Tx11Label *xlblCheck_ID = nullptr;
    Tx11Label *xlblCheck_Date = nullptr;
    Tx11Label *xlblCheck_Bank = nullptr;
    Tx11dbEdit *xCheck_id = nullptr;
    Tx11dbEditButton *xCheck_date = nullptr;
    Tx11dbEdit *xCheck_Bank = nullptr;
    Tx11dbFixedDropList *xCard_type = nullptr;
    Tx11dbSpeedButton *btnSave = nullptr;
    Tx11dbSpeedButton *btnCancel = nullptr;
    Tx11dbSpeedButton *btnPrint = nullptr;
    Tx11dbSpeedButton *btnClose = nullptr;

protected:
    // A window in the screens area closes as a window, not ending as a dialog.
    void closeEvent(QCloseEvent *event) override;

private:
    bool isDialog() const { return m_design.window == VoucherWindow::Modal; }
    QWidget *buildDataPanel();
    void addRow(VoucherRows &rows, VoucherField field, QWidget *panel);
    void FormBeforeOpen() override;
    void LoadVoucher();
    // What the row does not show by itself: the deleted mark, the number, the time, the order's
    // facts or the user's cash, and the pay method's controls.
    void ShowVoucher();
    void NewVoucherDefaults();
    // The texts beside the row: the centre, the order's dues and the centre's balance.
    void ShowOrderFacts();
    void ShowPayMethodControls();
    // The user's cash up to the voucher's day, with its fraction.
    void ShowCurrentCash();
    // The frame in the main window takes the size the shown texts give the window.
    void FitFrame();
    void ShowTime();
    void TimeEdited();
    void BeforePost();

    const VoucherDesign &m_design;
    VoucherOrder m_order;
    VoucherEditor m_editor;
    DataSet *m_db; // the editor's
    QWidget *m_dataPanel = nullptr;
    bool m_showingTime = false;
};

// Opens the design's voucher (voucherId -1 or 0: a new one) when the user has the design's "Open"
// right, and answers what the opener of the design's window kind expects:
// - a modal voucher of an order (an order number of 0 or below raises "Order number must be
//   specified."): the saved voucher's number, -1 for a new voucher cancelled or closed unsaved,
//   the given number of an existing one, 0 without the right or when it could not run;
// - a window in the screens area: 0; an open window of the design is brought to the front
//   whatever voucher it shows.
int OpenVoucher(const VoucherDesign &design, int voucherId, VoucherOrder order = {});

// The design's opener as other families reach it by the voucher's key (ScreenOpeners): a voucher
// of an order and its centre, or a voucher by its number alone.
std::function<int(int orderId, int centreId, int voucherId)> OrderVoucherOpener(const VoucherDesign &design);
std::function<void(int voucherId)> VoucherOpener(const VoucherDesign &design);
