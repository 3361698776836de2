#pragma once

#include "client/core/ScreenBase.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"

#include <memory>

class QAction;
class QMenu;
class Tx11SpeedButton;
class Tx11dbTreeView;

// Every group and user account as one tree (users under their groups), with the task menu
// that adds, deletes and modifies them and opens a user's log. The screen edits nothing
// itself: the editors and the server do.
class TGroupsUsersSec : public TScreenForm
{
    Q_OBJECT

public:
    explicit TGroupsUsersSec(QWidget *parent = nullptr);

    DataSet &dbGr() { return *m_dbGr; }

    // Saves pending changes (a deletion) and reads the accounts again; the selected account
    // stays selected when it still exists.
    void ReloadTree();
    void ReloadAfterLogin() override { ReloadTree(); }
    // The check before the task menu drops down: refuses when nothing is selected, then
    // shows the items that fit the selected row.
    void PrepareTaskMenu();
    void mAddgroupClick();
    void mAdduserClick();
    void mDeleteClick();
    void mModifyClick();
    void mLogClick();

    Tx11dbTreeView *Tree;
    QMenu *TaskM;
    QAction *mAddgroup;
    QAction *mAdduser;
    QAction *mDelete;
    QAction *mModify;
    QAction *mLog;
    Tx11SpeedButton *btnTask;
    Tx11SpeedButton *btnClose;

private:
    void FormBeforeOpen() override;
    void openAccounts();
    void popupTaskMenu(const QPoint &where);
    QAction *addTask(const QString &name, void (TGroupsUsersSec::*handler)());
    int selectedId() const;

    std::unique_ptr<DataSet> m_dbGr;
    DataSource m_dsGr;
};

// Opens a new groups and users screen in the main window, with the "Open" right of "Group_Sec".
void OpenGroupsUsersSec();
