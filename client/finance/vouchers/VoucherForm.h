#pragma once

#include "client/core/ScreenBase.h"
#include "client/finance/vouchers/VoucherParts.h"

class QLabel;
class Tx11Label;
class Tx11dbEdit;
class Tx11dbEditButton;
class Tx11dbFixedDropList;
class Tx11dbSpeedButton;

// The voucher dialog of an order's money, built from its design: the order with its centre,
// dues and the centre's balance, the voucher's number, date, time, amount, remarks and pay
// method with the cheque or card details. Save stores the voucher with its ledger postings in
// one step on the server and shows the stored row; a voucher marked deleted is only shown.
class TVoucherForm : public TModalScreen
{
    Q_OBJECT

public:
    // voucherId 0 or below makes a new voucher.
    TVoucherForm(const VoucherDesign &design, int orderId, int centreId, int voucherId, QWidget *parent = nullptr);
    ~TVoucherForm() override;

    // The stored voucher's number; -1 for a new voucher never saved.
    int VoucherToReturn() const { return m_editor.voucherId() > 0 ? m_editor.voucherId() : -1; }
    DataSet &db() const { return m_editor.db(); }

    QLabel *xOrder_id;
    QLabel *xDeletedStatus;
    QLabel *xCenterName;
    QLabel *xBill_dues;
    QLabel *xCustBalance;
    QLabel *xVoucher_id;
    Tx11dbEditButton *xVoucher_date;
    Tx11dbEdit *xAmount;
    QLabel *zVoucherTime;
    Tx11dbEdit *xRemarks;
    Tx11dbFixedDropList *xPay_method;
    Tx11Label *xlblCheck_ID;
    Tx11Label *xlblCheck_Date;
    Tx11Label *xlblCheck_Bank;
    Tx11dbEdit *xCheck_id;
    Tx11dbEditButton *xCheck_date;
    Tx11dbEdit *xCheck_Bank;
    Tx11dbFixedDropList *xCard_type;
    Tx11dbSpeedButton *btnSave;
    Tx11dbSpeedButton *btnCancel;
    Tx11dbSpeedButton *btnPrint;
    Tx11dbSpeedButton *btnClose;

private:
    QWidget *buildDataPanel();
    void FormBeforeOpen() override;
    // What the row does not show by itself: the deleted mark, the number, the time, the order's
    // facts and the pay method's controls.
    void ShowVoucher();
    void NewVoucherDefaults();
    // The texts beside the row: the centre, the order's dues and the centre's balance.
    void ShowOrderFacts();
    void ShowPayMethodControls();
    void BeforePost();

    const VoucherDesign &m_design;
    int m_orderId;
    int m_centreId;
    VoucherEditor m_editor;
    DataSet *m_db; // the editor's
    QWidget *m_dataPanel = nullptr;
};

// An opener's first steps: false without the design's "Open" right; an order number of 0 or below
// raises "Order number must be specified.".
bool MayOpenVoucher(const VoucherDesign &design, int orderId);
// Runs the dialog modally and answers the saved voucher's number, -1 for a new voucher cancelled
// or closed unsaved, or the given number of an existing voucher; 0 when it could not run (the
// error box said why).
int RunVoucherDialog(TVoucherForm &dialog);
