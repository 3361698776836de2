#pragma once

#include "client/core/ScreenBase.h"
#include "client/finance/vouchers/VoucherParts.h"

#include <functional>

class QLabel;
class QTimeEdit;
class Tx11dbEdit;
class Tx11dbEditButton;
class Tx11dbSpeedButton;

// The window of a user's own cash voucher (a deposit or a draw), built from its design: the
// voucher's number, date, time, amount and remarks beside the user's cash up to that day. Save
// stores the voucher with its cash posting in one step on the server and shows the stored row;
// adding and editing ask the design's "Add" and "Edit" rights; a voucher marked deleted is only
// shown.
class TCashVoucherForm : public TScreenForm
{
    Q_OBJECT

public:
    // voucherId 0 or below makes a new voucher.
    TCashVoucherForm(const VoucherDesign &design, int voucherId, QWidget *parent = nullptr);
    ~TCashVoucherForm() override;

    // The shown voucher's number; 0 for a new voucher not saved yet.
    int VoucherNumber() const { return m_editor.voucherId(); }
    DataSet &db() const { return m_editor.db(); }

    // What other screens changed meanwhile: the stored row while browsing, the user's cash while
    // editing.
    void Reactivated();

    QLabel *xVoucher_id;
    QLabel *xDeletedStatus;
    Tx11dbEditButton *xVoucher_date;
    QTimeEdit *zVoucherTime;
    Tx11dbEdit *xAmount;
    QLabel *xCurCashAmount;
    Tx11dbEdit *xRemarks;
    Tx11dbSpeedButton *btnSave;
    Tx11dbSpeedButton *btnCancel;
    Tx11dbSpeedButton *btnPrint;
    Tx11dbSpeedButton *btnClose;

private:
    QWidget *buildDataPanel();
    void FormBeforeOpen() override;
    void LoadVoucher();
    // What the row does not show by itself: the deleted mark, the number, the time and the cash.
    void ShowVoucher();
    void NewVoucherDefaults();
    // The user's cash up to the voucher's day, in whole units.
    void ShowCurrentCash();
    // The frame in the main window takes the size the shown texts give the window.
    void FitFrame();
    void ShowTime();
    void TimeEdited();
    void BeforePost();

    const VoucherDesign &m_design;
    VoucherEditor m_editor;
    DataSet *m_db; // the editor's
    bool m_showingTime = false;
};

// An opener's steps: nothing without the design's "Open" right; an open window of the design is
// brought to the front whatever voucher it shows; otherwise the made window is shown in the main
// window.
void OpenCashVoucher(const VoucherDesign &design, const std::function<TCashVoucherForm *()> &make);
