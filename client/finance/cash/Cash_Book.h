#pragma once

#include "client/core/ScreenBase.h"
#include "client/finance/cash/CashBookRules.h"

#include <memory>

class DataSet;
class DataSource;
class QMenu;
class Tx11Label;
class Tx11SpeedButton;
class Tx11dbSpeedButton;
class Tx11dbText;
class Tx60DBGrid;

// The cash book: the cash vouchers of one day and one user (or of every user), deleted ones in
// grey, with the cash before the day, the day's money in and out and the cash after it. From it
// the user moves from day to day, chooses the user, starts a deposit or a draw, opens a voucher
// and deletes one. The day is read again at every activation and after every edit or deletion.
class TCashBook : public TScreenForm
{
    Q_OBJECT

public:
    explicit TCashBook(QWidget *parent = nullptr);
    ~TCashBook() override;

    QSize sizeHint() const override;

    DataSet &db() const { return *m_db; }
    int Day() const { return m_day; }
    int ShownUser() const { return m_user; }
    const CashBookTotals &Totals() const { return m_totals; }

    // Reads the day's vouchers and the totals again.
    void LoadDay();
    // The day and the user shown stay.
    void ReloadAfterLogin() override { LoadDay(); }
    void ShowDay(int day);
    // 0 shows every user.
    void ShowUser(int userId, const QString &userName);
    void EditVoucher();
    void DeleteVoucher();
    void PickDay();
    void PopUpUsers();

    Tx11Label *DateName;
    Tx11Label *SelectedUser;
    Tx60DBGrid *G;
    Tx11dbText *UserName;
    Tx11dbText *xdbText1;
    Tx11Label *PrevBalance;
    Tx11Label *SumCredits;
    Tx11Label *SumDebits;
    Tx11Label *CurrCash;
    Tx11dbSpeedButton *btnUser;
    Tx11dbSpeedButton *btnDel;
    Tx11dbSpeedButton *btnEdit;
    Tx11dbSpeedButton *btnDate;
    Tx11dbSpeedButton *btnNext;
    Tx11dbSpeedButton *btnPrior;
    Tx11dbSpeedButton *BtnDraw;
    Tx11dbSpeedButton *BtnDeposit;
    Tx11SpeedButton *btnClose;
    QWidget *Toolbar;
    QMenu *Menu;

private:
    void FormBeforeOpen() override;
    void buildGrid();
    QWidget *buildToolbar();
    QWidget *buildTotals();
    void showTotals();
    void reloadOnActivation();
    bool currentDeleted() const;
    int currentInteger(const char *field) const;

    std::unique_ptr<DataSet> m_db;
    DataSource *m_source;
    int m_day = 0;
    int m_user = 0;
    CashBookTotals m_totals;
    bool m_watchingActivation = false;
};

// Opens the cash book, or brings the open one to the front; silent without the "Open" right.
void OpenCashBook();
