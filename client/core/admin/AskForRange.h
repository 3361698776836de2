#pragma once

#include "client/core/ScreenBase.h"

class QLineEdit;
class Tx11BitBtn;

// Asks for a period: two dates that start at today, each chosen with its calendar button.
class TAskForRangeF : public TModalScreen
{
    Q_OBJECT

public:
    explicit TAskForRangeF(QWidget *parent = nullptr);

    int DateFrom;
    int DateTo;

    QLineEdit *xDateFrom;
    QLineEdit *xDateTo;
    Tx11BitBtn *btnDateFrom;
    Tx11BitBtn *BtnDateTo;
    Tx11BitBtn *btnOk;
    Tx11BitBtn *btnCancel;

private:
    void FormBeforeOpen() override;
    void pickDate(int &date, QLineEdit *box);
};

// Shows the dialog; on OK stores the period and answers true, otherwise leaves both alone.
bool AskDateRange(int &DateFrom, int &DateTo);
