/*
 * Shows the groups and users tree: every secUsers row with a positive id, drawn by User_ID and
 * Parent_id, with a task menu for the selected row. Each time the menu opens, TasksFor decides
 * which items it shows, and each item checks its right before acting. Adding and modifying go
 * through the group and user editors, which save on their own. After an editor saves, and after a
 * post or delete on this dataset, ReloadTree sends pending changes and reopens the rows, keeping
 * the selection by id. A deletion is checked by DeletionRefusal, then by the server, then
 * confirmed by the user.
 */
#include "client/core/admin/Group_Sec.h"

#include "client/core/ClientSession.h"
#include "client/core/ScreenParts.h"
#include "client/core/admin/AccountRules.h"
#include "client/core/admin/AdminForms.h"
#include "client/core/admin/Group_Details.h"
#include "client/core/admin/User_Details.h"
#include "client/core/admin/User_Log.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRefusals.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/dataaware/Tx11dbTreeView.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/vocabulary/ScreenKeys.h"
#include "platform/core/Errors.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace {

const QString Provider = QStringLiteral("SecUser_1");

} // namespace

TGroupsUsersSec::TGroupsUsersSec(QWidget *parent)
    : TScreenForm({QStringLiteral("GroupsUsersSec"), QStringLiteral("المجموعات والمستخدمين"),
                   QStringLiteral("Groups & Users"), FoAutoCenter | FoSavePosition | FoSaveSize | FoAutoFree},
                  parent),
      m_dbGr(std::make_unique<DataSet>())
{
    // Messages 1, 3 and 6 are answers of DeletionRefusal, and 3 is also the refusal to add.
    // Message 2 starts the delete confirmation, 4 is shown when the server refuses a deletion, and
    // 5 when nothing is selected.
    Fx->BiStrings().SetItems(
        {{1, QStringLiteral("This Group contain groups or users"),
          QStringLiteral("هذه المجموعة تحتوى على مجموعات أو مستخدمين")},
         {2, QStringLiteral("This record will be deleted : "), QStringLiteral("هذا السجل سيتم حذفه ")},
         {3, GroupsUsersRefusal().english, GroupsUsersRefusal().arabic},
         {4, QStringLiteral("You can't delete this record it has related data"),
          QStringLiteral("لا يمكن حذف هذا السجل لوجود بيانات مرتبطة به")},
         {5, QStringLiteral("Please select user or group first."),
          QStringLiteral("من فضلك اختر مجموعة او مستخدم أولا.")},
         {6, LastPermissionsEditorRefusal().english, LastPermissionsEditorRefusal().arabic}});

    m_dsGr.setDataSet(m_dbGr.get());
    // Both events reload the tree, and the applyUpdates in ReloadTree is what sends the change to
    // the server.
    m_dbGr->events.afterPost = [this](DataSet &) { ReloadTree(); };
    m_dbGr->events.afterDelete = [this](DataSet &) { ReloadTree(); };

    TaskM = new QMenu(this);
    TaskM->setObjectName(QStringLiteral("TaskM"));
    mAddgroup = addTask(QStringLiteral("mAddgroup"), &TGroupsUsersSec::mAddgroupClick);
    mAdduser = addTask(QStringLiteral("mAdduser"), &TGroupsUsersSec::mAdduserClick);
    mDelete = addTask(QStringLiteral("mDelete"), &TGroupsUsersSec::mDeleteClick);
    mModify = addTask(QStringLiteral("mModify"), &TGroupsUsersSec::mModifyClick);
    mLog = addTask(QStringLiteral("mLog"), &TGroupsUsersSec::mLogClick);
    Fx->BiMenuItems().SetItems({{nullptr, QStringLiteral("mAddgroup"), QStringLiteral("اضافة مجموعة"), QStringLiteral("Add group")},
                                {nullptr, QStringLiteral("mAdduser"), QStringLiteral("اضافة مستخدم"), QStringLiteral("Add user")},
                                {nullptr, QStringLiteral("mDelete"), QStringLiteral("حذف"), QStringLiteral("Delete")},
                                {nullptr, QStringLiteral("mModify"), QStringLiteral("تعديل"), QStringLiteral("Modify")},
                                {nullptr, QStringLiteral("mLog"), QStringLiteral("سجل"), QStringLiteral("Log")}});

    Tree = new Tx11dbTreeView(this);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setNode_id(QStringLiteral("User_ID"));
    Tree->setParent_id(QStringLiteral("Parent_id"));
    Tree->setNodeText_a(QStringLiteral("User_name"));
    Tree->setNodeText_e(QStringLiteral("User_name"));
    // The tree itself is read-only, so every change goes through the task menu.
    Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    Tree->setHeaderHidden(true);
    Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    Tree->setDataSource(&m_dsGr);
    Column()->addWidget(Tree, 1);
    ConnectGuarded(Tree, &QWidget::customContextMenuRequested, this,
                   [this](const QPoint &pos) { popupTaskMenu(Tree->viewport()->mapToGlobal(pos)); });

    auto *bar = new QHBoxLayout;
    btnTask = SpeedButton(this, QStringLiteral("btnTask"), QStringLiteral("مهام"), QStringLiteral("Task"), 13);
    btnClose = SpeedButton(this, QStringLiteral("btnClose"), QStringLiteral("إغلاق"), QStringLiteral("Close"), 27);
    bar->addWidget(btnTask);
    bar->addStretch();
    bar->addWidget(btnClose);
    Column()->addLayout(bar);
    // The menu is prepared before it pops up, so the button hides the same items and refuses an
    // empty selection just as the right click does.
    ConnectGuarded(btnTask, &QToolButton::clicked, this, [this] {
        PrepareTaskMenu();
        PopupMenuBelow(btnTask, TaskM);
    });
    ConnectGuarded(btnClose, &QToolButton::clicked, this, [this] {
        m_dbGr->close();
        close();
    });
}

QAction *TGroupsUsersSec::addTask(const QString &name, void (TGroupsUsersSec::*handler)())
{
    auto *action = TaskM->addAction(name);
    action->setObjectName(name);
    ConnectGuarded(action, &QAction::triggered, this, handler);
    return action;
}

void TGroupsUsersSec::FormBeforeOpen()
{
    // A SilentAbort passes on untouched. Any other error is shown with its kind in front and does
    // not stop the screen from opening.
    try {
        openAccounts();
        Tree->setFocus();
    } catch (const SilentAbort &) {
        throw;
    } catch (const AppError &error) {
        ShowError(QStringLiteral("AppError: ") + error.message());
    } catch (const std::exception &error) {
        ShowError(QStringLiteral("std::exception: ") + QString::fromUtf8(error.what()));
    }
}

void TGroupsUsersSec::openAccounts()
{
    OpenRemoteDataSet(CurrentSession().data(), m_dbGr, Provider, AccountTreeSql());
    Tree->expandAll();
}

void TGroupsUsersSec::ReloadTree()
{
    // The selected id is taken before the rows are reopened and the tree is bound anew.
    const int selected = selectedId();
    m_dbGr->applyUpdates(0);
    m_dbGr->close();
    Tree->setDataSource(nullptr);
    Tree->setDataSource(&m_dsGr);
    openAccounts();
    // An id of 0 means nothing was selected, and it is not looked up.
    if (selected > 0)
        Tree->SelectNodeByData(selected);
    Tree->update();
}

int TGroupsUsersSec::selectedId() const
{
    const QList<QTreeWidgetItem *> selected = Tree->selectedItems();
    // The node's data is read as the row's id, the same value that SelectNodeByData takes; 0 when
    // nothing is selected.
    return selected.isEmpty() ? 0 : int(Tx11dbTreeView::nodeData(selected.first()));
}

void TGroupsUsersSec::PrepareTaskMenu()
{
    // With no selection or no rows, the menu is refused with message 5, so the handlers can rely
    // on a current row.
    if (Tree->selectedItems().isEmpty() || !m_dbGr->isActive() || m_dbGr->isEmpty())
        AbortOnRefusal(5);
    const AccountTasks tasks = TasksFor(*m_dbGr, CurrentUser().secUser);
    mAddgroup->setVisible(tasks.addGroup);
    mAdduser->setVisible(tasks.addUser);
    // Delete and Modify are shown on every row, and their handlers make their own checks.
    mDelete->setVisible(true);
    mModify->setVisible(true);
    mLog->setVisible(tasks.log);
}

void TGroupsUsersSec::popupTaskMenu(const QPoint &where)
{
    PrepareTaskMenu();
    TaskM->popup(where);
}

void TGroupsUsersSec::mAddgroupClick()
{
    // The add right is checked here, before the editor checks its own "Open" right.
    if (!CurrentUser().secUser.CanAddGroup)
        AbortOnRefusal(3);
    if (EditGroup(0))
        ReloadTree();
}

void TGroupsUsersSec::mAdduserClick()
{
    if (!CurrentUser().secUser.CanAddUser)
        AbortOnRefusal(3);
    // The add-user item shows only on group rows, so the current row's id and Features are the
    // group's, handed to the user editor for the new account.
    if (EditUser(0, m_dbGr->fieldByName(QStringLiteral("User_id")).asInteger(),
                 m_dbGr->fieldByName(QStringLiteral("Features")).asInteger()))
        ReloadTree();
}

void TGroupsUsersSec::mDeleteClick()
{
    const QList<QTreeWidgetItem *> selected = Tree->selectedItems();
    // A group's members are counted as its node's children in the tree.
    const int members = selected.isEmpty() ? 0 : selected.first()->childCount();
    ClientSession &session = CurrentSession();
    AbortOnRefusal(DeletionRefusal(*m_dbGr, CurrentUser().secUser, members, session.lookups()));
    const int userId = m_dbGr->fieldByName(QStringLiteral("User_id")).asInteger();
    // Once the local checks pass, the server decides; if it refuses, message 4 is shown and the
    // row stays.
    if (!session.userSecurity().CanDeleteUser(userId, IsGroupRow(*m_dbGr))) {
        ShowError(Fx->GetBiString(4));
        return;
    }
    // The row is deleted only after confirmation; afterDelete then reloads the tree, and the
    // reload sends the deletion.
    if (Sure(Fx->GetBiString(2) + u'\n' + m_dbGr->fieldByName(QStringLiteral("User_name")).asString() + u'\n'))
        m_dbGr->deleteRecord();
}

void TGroupsUsersSec::mModifyClick()
{
    RequireEditPermissions();
    const int userId = m_dbGr->fieldByName(QStringLiteral("User_id")).asInteger();
    const int parentId = m_dbGr->fieldByName(QStringLiteral("Parent_id")).asInteger();
    bool saved = false;
    // A group opens the group editor. A user with a positive parent opens the user editor with 0
    // as its third argument. Any other row opens nothing.
    if (IsGroupRow(*m_dbGr))
        saved = EditGroup(userId);
    else if (parentId > 0)
        saved = EditUser(userId, parentId, 0);
    if (saved)
        ReloadTree();
}

void TGroupsUsersSec::mLogClick()
{
    // The item is visible only on user rows, and only for users with CanViewUserLog.
    OpenUserLog(m_dbGr->fieldByName(QStringLiteral("User_id")).asInteger());
}

void OpenGroupsUsersSec()
{
    if (!HasPermission(ScreenKeys::Group_Sec, QStringLiteral("Open")))
        return;
    // The screen is made without a parent; FoAutoFree is among its options.
    ShowScreen(new TGroupsUsersSec);
}
