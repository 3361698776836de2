#pragma once

#include "client/core/ScreenBase.h"

#include <memory>

class DataSet;
class DataSource;
class QLineEdit;
class Report;
class Tx11SpeedButton;
class Tx11dbGrid;

// Loads the user log template ("eUserLog" in English, "UserLog" otherwise) from the Reports
// folder over the log list as "db" and prepares it. A failure answers false after the error box
// (a missing template names its file) and is written to the log.
bool PrepareUserLogReport(Report &report, DataSet &log);

// One user's entries of the security log, limited to a period, printed or cleared.
class TUserLog : public TModalScreen
{
    Q_OBJECT

public:
    explicit TUserLog(int userId, QWidget *parent = nullptr);
    ~TUserLog() override;

    DataSet &db() { return *m_db; }
    int DateFrom;
    int DateTo;

    void btnSearchClick();
    void btnClearLogClick();
    void btnPRintClick();

    QLineEdit *xDateFrom;
    QLineEdit *xDateTo;
    Tx11SpeedButton *btnDateFrom;
    Tx11SpeedButton *BtnDateTo;
    Tx11SpeedButton *btnSearch;
    Tx11dbGrid *G;
    Tx11SpeedButton *btnOk;
    Tx11SpeedButton *btnClearLog;
    Tx11SpeedButton *btnPRint;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormBeforeOpen() override;
    void pickDate(int &date, QLineEdit *box);

    int m_userId;
    std::unique_ptr<DataSet> m_db;
    std::unique_ptr<DataSource> m_ds;
};

// Shows the log of that user modally, with the "Open" right of "User_Log".
void OpenUserLog(int userId);
