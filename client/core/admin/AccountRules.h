#pragma once

#include "foundation/common/ScreenPermissions.h"

#include <QList>
#include <QStringList>
#include <QString>

#include <functional>

class DataSet;
class ScreenLookups;

// The rules of the administration screens, without widgets: the groups and users tree, the
// group and user editors and the user log. Groups and users are rows of secUsers; a row whose
// Parent_id is 0 or null is a group. Refusals are answered as the number of the screen's
// message, 0 when the action may go on.

// The accounts' provider SQL for one row or for the whole tree: every column of secUsers but
// the password.
QString AccountSql(int userId);
QString AccountTreeSql();

bool IsGroupRow(const DataSet &accounts);

// The key of the account row being inserted.
void SetNewAccountId(DataSet &accounts, ScreenLookups &lookups);

// The columns of a new account row that UpdateAccountInfo does not write, as one UPDATE.
QString NewAccountColumnsSql(const DataSet &accounts);

// Whether no other account, group or user, holds the name (the server's IsUserNameValid).
using AccountNameIsFree = std::function<bool(int userId, const QString &name)>;

// Groups and users tree.

// The task menu's items that fit the selected row; Delete and Modify fit every row.
struct AccountTasks
{
    bool addGroup = false;
    bool addUser = false;
    bool log = false;
};
AccountTasks TasksFor(const DataSet &accounts, const TzSecUsersPreviliges &rights);

// Before the server is asked whether the selected row may go: 3 without the right to delete
// its kind, 1 for a group that still holds accounts, 6 for the last user who may edit
// permissions (nobody could manage accounts any more).
int DeletionRefusal(const DataSet &accounts, const TzSecUsersPreviliges &rights, int memberCount, ScreenLookups &lookups);

// Group editor: before the group row is posted, 2 for a blank name, 1 for a name in use.
int GroupPostRefusal(const DataSet &group, const AccountNameIsFree &nameIsFree);

// User editor. The password boxes start empty: a stored account whose boxes are both left
// empty keeps its password.
bool KeepsStoredPassword(bool accountStored, const QString &password, const QString &confirmation);
// Before the account row is posted: 3 for a blank name, 2 for a missing password, 1 for a
// confirmation that differs, 4 for a name in use.
int UserPostRefusal(const DataSet &user, bool accountStored, const QString &password, const QString &confirmation,
                    const AccountNameIsFree &nameIsFree);

// The user editor's grid of screen rights (dbScrPerm): User_id, Perm_group, Sec_name,
// Features, the booleans CanAdd, CanDelete, CanEdit, CanOperate, FormNameA and FormNameE.
void CreateScreenRightsFields(DataSet &grid);
// The four rights' columns in the order of the grid and of its "all" boxes: CanOperate,
// CanAdd, CanEdit, CanDelete.
const QStringList &ScreenRightColumns();
// Screens registered since the rights were stored join the end of the list, in registration
// order, with every right: what HasPermission grants an unlisted screen.
void AddUnlistedScreens(QList<TzSecUsersFormPreviliges> &rights, const QList<TScreen_List> &screens);
// Makes the grid afresh, one row per entry, for the account of that id and Features.
void FillScreenRights(DataSet &grid, const QList<TzSecUsersFormPreviliges> &rights, int userId, int features);
// The grid's rows as a list, first to last, with the titles the grid shows.
QList<TzSecUsersFormPreviliges> ReadScreenRights(DataSet &grid);
// Sets one right (a column such as "CanDelete") in every row.
void SetRightOfEveryScreen(DataSet &grid, const QString &right, bool state);

// User log: the SQL of one user's entries, dated from dateFrom and up to dateTo (both
// included); a bound of 0 sets no limit.
QString UserLogSql(int userId, int dateFrom, int dateTo);
