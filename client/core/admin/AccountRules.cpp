/*
 * Builds the SQL and makes the checks of the administration screens from the current row of a
 * DataSet, so the screens only wire widgets to them. Account rows are read with AccountSql or
 * AccountTreeSql. TasksFor, DeletionRefusal and the two post refusals look at that row and answer
 * message numbers, which the screens hand to their refusal handling. The screen-rights grid goes
 * through a cycle: CreateScreenRightsFields once, FillScreenRights from a list already completed
 * by AddUnlistedScreens, edits in the grid, then ReadScreenRights back into a list. Every step
 * names the four rights through ScreenRightColumns.
 */
#include "client/core/admin/AccountRules.h"

#include "client/core/ScreenLookups.h"
#include "foundation/utils/SqlText.h"
#include "foundation/utils/TextUtils.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <algorithm>

namespace {

// The condition is appended unchanged after "Where", so callers pass finished SQL text;
// AccountSql(5) ends in "Where User_ID=5".
QString AccountsWhere(const QString &condition)
{
    return QStringLiteral("Select User_id, Parent_id, User_name, Features, Expires, Expire_date, Expired, Phone, Email "
                          "from secUsers Where ")
        + condition;
}

int IntegerOf(const DataSet &rows, const char *field)
{
    return rows.fieldByName(QLatin1String(field)).asInteger();
}

bool NameIsBlank(const DataSet &accounts)
{
    return IsFieldBlank(accounts.fieldByName(QStringLiteral("User_name")));
}

// The callback answers whether the name is free for this id, so the row's own id is passed and its
// own name never clashes with itself; the negation turns "free" into "in use".
bool NameIsInUse(const DataSet &accounts, const AccountNameIsFree &nameIsFree)
{
    return !nameIsFree(IntegerOf(accounts, "User_id"), accounts.fieldByName(QStringLiteral("User_name")).asString());
}

// Nobody could manage accounts or rights any more without a user who may edit permissions.
bool IsLastAdministrator(const DataSet &accounts, ScreenLookups &lookups)
{
    // The row's Features are unpacked into flags. A row without CanEditPerm can never be the last
    // editor, so the count is skipped for it.
    TzSecUserInfo account;
    FeaturesToFlags(IntegerOf(accounts, "Features"), account);
    if (!account.secUser.CanEditPerm)
        return false;
    // A flag set holding only CanEditPerm packs to the mask of that one flag, which the SQL tests
    // with "&" against each row's Features.
    TzSecUserInfo editPerm;
    editPerm.secUser.CanEditPerm = true;
    // Only other users are counted: Parent_id > 0 keeps groups out and the id test keeps this row
    // out, so a count of 0 means nobody else could still edit permissions.
    const QString others = QStringLiteral("Parent_id > 0 and User_id <> %1 and (Features & %2) <> 0")
                               .arg(IntegerOf(accounts, "User_id"))
                               .arg(FlagsToFeatures(editPerm));
    return lookups.DCount(QStringLiteral("secUsers"), others) == 0;
}

} // namespace

// AccountSql(0) selects the rows of id 0, which the tree's "User_ID>0" never shows; the group
// editor reads a new group this way.
QString AccountSql(int userId)
{
    return AccountsWhere(QStringLiteral("User_ID=") + QString::number(userId));
}

QString AccountTreeSql()
{
    return AccountsWhere(QStringLiteral("User_ID>0"));
}

// A null Parent_id counts as 0, so a row whose parent was never set is treated as a group.
bool IsGroupRow(const DataSet &accounts)
{
    const Field &parent = accounts.fieldByName(QStringLiteral("Parent_id"));
    return parent.isNull() || parent.asInteger() == 0;
}

// Runs from onNewRecord, so the key is taken from lookups when the row is made, before it is
// posted.
void SetNewAccountId(DataSet &accounts, ScreenLookups &lookups)
{
    accounts.fieldByName(QStringLiteral("User_id"))
        .setAsVariant(lookups.GetNextID(QStringLiteral("secUsers"), QStringLiteral("User_ID"), QString()));
}

// Numbers are written through asInteger. Phone and Email become the SQL word NULL when null and
// quoted text otherwise, so User_id 8 with no phone gives "... Phone=NULL, ... Where User_id=8".
QString NewAccountColumnsSql(const DataSet &accounts)
{
    const auto number = [&](const char *name) { return QString::number(IntegerOf(accounts, name)); };
    const auto text = [&](const char *name) {
        const Field &field = accounts.fieldByName(QLatin1String(name));
        return field.isNull() ? QStringLiteral("NULL") : QuotedSqlText(field.asString());
    };
    return QStringLiteral("Update secUsers set Parent_id=%1, Features=%2, Expires=%3, Expire_date=%4, "
                          "Expired=%5, Phone=%6, Email=%7 Where User_id=%8")
        .arg(number("Parent_id"), number("Features"), number("Expires"), number("Expire_date"), number("Expired"),
             text("Phone"), text("Email"), number("User_id"));
}

// A group row gets both add items and never the log; a user row gets no add item and gets the log
// only with CanViewUserLog.
AccountTasks TasksFor(const DataSet &accounts, const TzSecUsersPreviliges &rights)
{
    const bool group = IsGroupRow(accounts);
    return {group, group, !group && rights.CanViewUserLog};
}

// The checks run in this order and the first hit wins: a group with two members, asked by a user
// without CanDelGroup, answers 3, not 1. The server query for the last editor runs only for user
// rows.
int DeletionRefusal(const DataSet &accounts, const TzSecUsersPreviliges &rights, int memberCount, ScreenLookups &lookups)
{
    const bool group = IsGroupRow(accounts);
    if (group ? !rights.CanDelGroup : !rights.CanDelUser)
        return 3;
    if (memberCount > 0)
        return 1;
    if (!group && IsLastAdministrator(accounts, lookups))
        return 6;
    return 0;
}

int GroupPostRefusal(const DataSet &group, const AccountNameIsFree &nameIsFree)
{
    if (NameIsBlank(group))
        return 2;
    if (NameIsInUse(group, nameIsFree))
        return 1;
    return 0;
}

// With accountStored false, as for a new account, a password is always required, even when both
// boxes are empty.
bool KeepsStoredPassword(bool accountStored, const QString &password, const QString &confirmation)
{
    return accountStored && password.isEmpty() && confirmation.isEmpty();
}

// The server is asked about the name last, only once the local checks pass. A new account with
// empty boxes gives 2; a stored one with an empty password but confirmation "x" no longer keeps
// its password and gives 2; "ab" against "ac" gives 1.
int UserPostRefusal(const DataSet &user, bool accountStored, const QString &password, const QString &confirmation,
                    const AccountNameIsFree &nameIsFree)
{
    if (NameIsBlank(user))
        return 3;
    if (!KeepsStoredPassword(accountStored, password, confirmation)) {
        if (password.isEmpty())
            return 2;
        if (password != confirmation)
            return 1;
    }
    if (NameIsInUse(user, nameIsFree))
        return 4;
    return 0;
}

void CreateScreenRightsFields(DataSet &grid)
{
    grid.createField<IntegerField>(QStringLiteral("User_id"));
    grid.createField<IntegerField>(QStringLiteral("Perm_group"));
    grid.createField<StringField>(QStringLiteral("Sec_name"), 50);
    grid.createField<IntegerField>(QStringLiteral("Features"));
    for (const QString &name :
         {QStringLiteral("CanAdd"), QStringLiteral("CanDelete"), QStringLiteral("CanEdit"), QStringLiteral("CanOperate")}) {
        auto *right = grid.createField<BooleanField>(name);
        // Each right's cell shows a tick or an X, while the field itself stays a boolean.
        right->events.onGetText = [](const Field &field, QString &text, bool) {
            text = field.asBoolean() ? QStringLiteral("√") : QStringLiteral("X");
        };
    }
    grid.createField<StringField>(QStringLiteral("FormNameA"), 250);
    grid.createField<StringField>(QStringLiteral("FormNameE"), 250);
}

const QStringList &ScreenRightColumns()
{
    static const QStringList columns = {QStringLiteral("CanOperate"), QStringLiteral("CanAdd"), QStringLiteral("CanEdit"),
                                        QStringLiteral("CanDelete")};
    return columns;
}

// Each screen is looked up by Key in the list as it grows, so a key repeated in screens is
// appended once, and entries already present keep their stored rights.
void AddUnlistedScreens(QList<TzSecUsersFormPreviliges> &rights, const QList<TScreen_List> &screens)
{
    for (const TScreen_List &screen : screens) {
        const bool listed = std::any_of(rights.cbegin(), rights.cend(),
                                        [&](const TzSecUsersFormPreviliges &entry) { return entry.ScreenKey == screen.Key; });
        if (!listed)
            rights.append({screen.Key, screen.ScreenNameA, screen.ScreenNameE, true, true, true, true});
    }
}

void FillScreenRights(DataSet &grid, const QList<TzSecUsersFormPreviliges> &rights, int userId, int features)
{
    // Closing and reopening empties the grid before any row is added.
    grid.close();
    grid.open();
    grid.disableControls();
    for (const TzSecUsersFormPreviliges &entry : rights) {
        grid.append();
        grid.fieldByName(QStringLiteral("User_id")).setAsInteger(userId);
        grid.fieldByName(QStringLiteral("Perm_group")).setAsInteger(features);
        grid.fieldByName(QStringLiteral("Sec_name")).setAsString(entry.ScreenKey);
        grid.fieldByName(QStringLiteral("FormNameA")).setAsString(entry.ScreenNameA);
        grid.fieldByName(QStringLiteral("FormNameE")).setAsString(entry.ScreenNameE);
        // values[] follows the order of ScreenRightColumns, so entry.CanDel is written to
        // "CanDelete".
        const bool values[] = {entry.CanOperate, entry.CanAdd, entry.CanEdit, entry.CanDel};
        for (int i = 0; i < 4; ++i)
            grid.fieldByName(ScreenRightColumns()[i]).setAsBoolean(values[i]);
        grid.post();
    }
    grid.first();
    grid.enableControls();
}

QList<TzSecUsersFormPreviliges> ReadScreenRights(DataSet &grid)
{
    QList<TzSecUsersFormPreviliges> rights;
    // The current row is remembered and restored after the walk, when its bookmark is still valid,
    // so reading does not move the user's place.
    const Bookmark place = grid.bookmark();
    grid.disableControls();
    const auto right = [&](int i) { return grid.fieldByName(ScreenRightColumns()[i]).asBoolean(); };
    for (grid.first(); !grid.eof(); grid.next())
        rights.append({grid.fieldByName(QStringLiteral("Sec_name")).asString(),
                       grid.fieldByName(QStringLiteral("FormNameA")).asString(),
                       grid.fieldByName(QStringLiteral("FormNameE")).asString(), right(0), right(1), right(2), right(3)});
    if (grid.bookmarkValid(place))
        grid.gotoBookmark(place);
    grid.enableControls();
    return rights;
}

// Each row is put into edit and posted on its own. Afterwards the grid stands on its first row,
// not on the row that was current.
void SetRightOfEveryScreen(DataSet &grid, const QString &right, bool state)
{
    grid.disableControls();
    for (grid.first(); !grid.eof(); grid.next()) {
        grid.edit();
        grid.fieldByName(right).setAsBoolean(state);
        grid.post();
    }
    grid.first();
    grid.enableControls();
}

// A bound of 0 adds no clause, so UserLogSql(7, 0, d) filters on user 7 and Log_Date <= d only.
// The dates are compared as the integers passed.
QString UserLogSql(int userId, int dateFrom, int dateTo)
{
    QString filter = QStringLiteral("([secLog].[User_id] =") + QString::number(userId) + u')';
    if (dateFrom != 0)
        filter += QStringLiteral("and ([secLog].[Log_Date] >=") + QString::number(dateFrom) + u')';
    if (dateTo != 0)
        filter += QStringLiteral("and ([secLog].[Log_Date] <=") + QString::number(dateTo) + u')';
    return QStringLiteral("Select [secLog].[Log_date] , [secLog].[Log_time] , [secLog].[User_id] ,  [secLog].[OP_Remarks] , "
                          "[secLog].[Sec_ID]  ,[secUsers].[User_name]  From [secLog] inner join secUsers on  "
                          "( SecLog.User_Id=secUsers.User_ID)")
        + QStringLiteral(" Where ") + filter;
}
