/*
 * Tests the account-administration rules on single in-memory secUsers rows. It covers the refusal
 * code a group or user post gets, when the stored password stays, which deletions are refused
 * before any server call, which tasks a row offers, how a new account's id and columns are
 * written, and what SQL the screens use. AccountRow builds each row, and NameIsFree answers the
 * name check the rules ask for. FakeScreenLookups answers lookups and records them, so the tests
 * can count how often the server would be asked.
 */
#include "client/core/admin/AccountRules.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/client/core/FakeScreenLookups.h"

#include <QVariant>
#include <gtest/gtest.h>

#include <optional>

namespace {

// The permission-editing flag within Features; the deletion test's count query masks with the same
// 16.
constexpr int EditPermBit = 16;

// One secUsers row in memory, with the columns of the accounts' providers.
class AccountRow
{
public:
    // Fields are created before open, then one row is appended and posted, so the dataset sits on
    // that record when the rules read it. A null parentId leaves Parent_id null, a null name
    // leaves User_name null, and the expiry columns, phone and email are never set.
    AccountRow(int userId, std::optional<int> parentId, const QString &name, int features = 0)
    {
        for (const char *name : {"User_id", "Parent_id", "Features", "Expires", "Expire_date", "Expired"})
            rows.createField<IntegerField>(QLatin1String(name));
        rows.createField<StringField>(QStringLiteral("User_name"), 50);
        rows.createField<StringField>(QStringLiteral("Phone"), 15);
        rows.createField<StringField>(QStringLiteral("Email"), 128);
        rows.open();
        rows.append();
        rows.fieldByName(QStringLiteral("User_id")).setAsInteger(userId);
        if (parentId)
            rows.fieldByName(QStringLiteral("Parent_id")).setAsInteger(*parentId);
        if (!name.isNull())
            rows.fieldByName(QStringLiteral("User_name")).setAsString(name);
        rows.fieldByName(QStringLiteral("Features")).setAsInteger(features);
        rows.post();
    }

    DataSet rows;
};

// The server's answer: "Clerk" belongs to account 3, "Administrators" to account 1.
bool NameIsFree(int userId, const QString &name)
{
    // The match is case-insensitive, so "clerk" is taken for every account but 3.
    if (name.compare(QLatin1String("Clerk"), Qt::CaseInsensitive) == 0)
        return userId == 3;
    // Exact match only for this name.
    if (name == QLatin1String("Administrators"))
        return userId == 1;
    // Any other name is free.
    return true;
}

TzSecUsersPreviliges AllRights()
{
    return {true, true, true, true, true, true};
}

TEST(AccountRules, AGroupNeedsANameNoOtherAccountHolds)
{
    // Refusal 2 for no name, an empty one or whitespace only ("  \t"); 1 for a name another
    // account holds, in any letter case; 0 when the name is this group's own or free.
    const struct {
        int groupId;
        const char *name; // null: no name typed
        int refusal;
    } cases[] = {{0, nullptr, 2}, {0, "", 2}, {0, "  \t", 2}, {4, "Clerk", 1}, {4, "clerk", 1},
                 {1, "Administrators", 0}, {4, "Lab", 0}};
    for (const auto &attempt : cases) {
        AccountRow group(attempt.groupId, std::nullopt, attempt.name ? QString::fromUtf8(attempt.name) : QString());
        EXPECT_EQ(GroupPostRefusal(group.rows, NameIsFree), attempt.refusal) << (attempt.name ? attempt.name : "(null)");
    }
}

TEST(AccountRules, AUserNeedsANameAndAPasswordConfirmedUnlessTheStoredOneStays)
{
    // The cases show the order of checks. An empty name gives 3 even with empty passwords; then an
    // empty password gives 2 before a mismatch; the comparison is case-sensitive ("pass" against
    // "Pass" gives 1); a taken name gives 4. For a stored account, both fields empty keeps the
    // password and passes, but filling either side asks for a confirmed new one. The name check
    // still applies when the password stays.
    const struct {
        bool stored;
        int userId;
        const char *name;
        const char *password;
        const char *confirmation;
        int refusal;
        bool keepsPassword;
    } cases[] = {{false, 9, "", "pass", "pass", 3, false},
                 {false, 9, "", "", "", 3, false},
                 {false, 9, "Newcomer", "", "", 2, false},
                 {false, 9, "Newcomer", "", "pass", 2, false},
                 {false, 9, "Newcomer", "pass", "Pass", 1, false},
                 {false, 9, "clerk", "pass", "pass", 4, false},
                 {false, 9, "Newcomer", "pass", "pass", 0, false},
                 {true, 3, "Clerk", "", "", 0, true},
                 {true, 3, "Clerk", "", "pass", 2, false},
                 {true, 3, "Clerk", "pass", "", 1, false},
                 {true, 3, "Administrators", "", "", 4, true}};
    for (const auto &attempt : cases) {
        AccountRow user(attempt.userId, 1, QString::fromUtf8(attempt.name));
        const QString password = QString::fromUtf8(attempt.password);
        const QString confirmation = QString::fromUtf8(attempt.confirmation);
        EXPECT_EQ(UserPostRefusal(user.rows, attempt.stored, password, confirmation, NameIsFree), attempt.refusal)
            << attempt.name << " '" << attempt.password << "' '" << attempt.confirmation << "'";
        // True only for a stored account with both fields empty, whatever the name.
        EXPECT_EQ(KeepsStoredPassword(attempt.stored, password, confirmation), attempt.keepsPassword) << attempt.name;
    }
}

TEST(AccountRules, DeletionsAreRefusedBeforeTheServerIsAsked)
{
    // Each rights set lacks one delete right, so each case shows which right a group or a user
    // needs.
    TzSecUsersPreviliges groupsOnly = AllRights();
    groupsOnly.CanDelUser = false;
    TzSecUsersPreviliges usersOnly = AllRights();
    usersOnly.CanDelGroup = false;
    // A null Parent_id counts as a group, like 0. A missing delete right gives 3 before members
    // are counted; a group that still has accounts gives 1. A user with the permission-editing bit
    // gives 6 when no other such user exists, and 0 when one does.
    const struct {
        const char *row;
        std::optional<int> parentId;
        int features;
        TzSecUsersPreviliges rights;
        int members;
        std::optional<int> othersWhoEditPermissions; // asked only for a user who edits permissions
        int refusal;
    } cases[] = {
        {"group without the right", 0, 63, usersOnly, 0, std::nullopt, 3},
        {"group of null parent without the right", std::nullopt, 63, usersOnly, 0, std::nullopt, 3},
        {"user without the right", 1, 0, groupsOnly, 0, std::nullopt, 3},
        {"group with accounts", 0, 63, AllRights(), 2, std::nullopt, 1},
        {"empty group", 0, 63, AllRights(), 0, std::nullopt, 0},
        {"last user who edits permissions", 1, 4095, AllRights(), 0, 0, 6},
        {"one of two users who edit permissions", 1, EditPermBit, AllRights(), 0, 1, 0},
        {"user who does not edit permissions", 1, 63 & ~EditPermBit, AllRights(), 0, std::nullopt, 0},
    };
    for (const auto &attempt : cases) {
        AccountRow account(2, attempt.parentId, QStringLiteral("Someone"), attempt.features);
        FakeScreenLookups lookups;
        // The answer is keyed on the exact filter text, which leaves out the account itself (id 2)
        // and groups (Parent_id > 0).
        if (attempt.othersWhoEditPermissions)
            lookups.answerCount(QStringLiteral("secUsers"),
                                QStringLiteral("Parent_id > 0 and User_id <> 2 and (Features & 16) <> 0"),
                                *attempt.othersWhoEditPermissions);
        EXPECT_EQ(DeletionRefusal(account.rows, attempt.rights, attempt.members, lookups), attempt.refusal) << attempt.row;
        // The server is asked only for a user with bit 16: 4095 and 16 have it, and 63 & ~16 = 47
        // does not. Groups with 63 carry the bit too but are never asked.
        EXPECT_EQ(lookups.asked().size(), attempt.othersWhoEditPermissions ? 1 : 0) << attempt.row;
    }
}

TEST(AccountRules, TheTaskMenuFitsTheRow)
{
    // Groups (Parent_id 0 or null) offer adding groups and users but no log; users offer only the
    // log, and only with CanViewUserLog.
    TzSecUsersPreviliges noLog = AllRights();
    noLog.CanViewUserLog = false;
    const struct {
        const char *row;
        std::optional<int> parentId;
        TzSecUsersPreviliges rights;
        bool addGroup;
        bool addUser;
        bool log;
    } cases[] = {{"group", 0, AllRights(), true, true, false},
                 {"group of null parent", std::nullopt, AllRights(), true, true, false},
                 {"user", 1, AllRights(), false, false, true},
                 {"user, log not allowed", 1, noLog, false, false, false}};
    for (const auto &item : cases) {
        AccountRow account(5, item.parentId, QStringLiteral("Someone"));
        const AccountTasks tasks = TasksFor(account.rows, item.rights);
        EXPECT_EQ(tasks.addGroup, item.addGroup) << item.row;
        EXPECT_EQ(tasks.addUser, item.addUser) << item.row;
        EXPECT_EQ(tasks.log, item.log) << item.row;
    }
}

TEST(AccountRules, ANewAccountTakesTheNextFreeIdAndItsOtherColumnsAreStoredAsTyped)
{
    // The row starts with id 0; SetNewAccountId asks for the next secUsers User_ID with an empty
    // condition and gets 7.
    AccountRow account(0, 1, QStringLiteral("O'Brien"), 4095);
    FakeScreenLookups lookups;
    lookups.answerNextId(QStringLiteral("secUsers"), QStringLiteral("User_ID"), QString(), 7);
    account.rows.edit();
    SetNewAccountId(account.rows, lookups);
    // The phone holds a quote and a semicolon; the expected SQL doubles the quote inside the
    // literal.
    account.rows.fieldByName(QStringLiteral("Phone")).setAsString(QStringLiteral("0'1; drop"));
    account.rows.post();
    EXPECT_EQ(account.rows.fieldByName(QStringLiteral("User_id")).asInteger(), 7);
    // User_name is not in the update. The integer columns that were never set come out as 0, while
    // the unset Email is written as NULL.
    EXPECT_EQ(NewAccountColumnsSql(account.rows),
              "Update secUsers set Parent_id=1, Features=4095, Expires=0, Expire_date=0, Expired=0, Phone='0''1; drop', "
              "Email=NULL Where User_id=7");
}

TEST(AccountRules, NoProviderSqlReadsThePassword)
{
    // Neither the single-account nor the tree query may name User_pass or select with a star,
    // which would bring that column along.
    for (const QString &sql : {AccountSql(3), AccountTreeSql()}) {
        EXPECT_FALSE(sql.contains(QLatin1String("User_pass"), Qt::CaseInsensitive)) << sql.toStdString();
        EXPECT_FALSE(sql.contains(u'*')) << sql.toStdString();
    }
    EXPECT_TRUE(AccountSql(3).endsWith(QLatin1String("Where User_ID=3")));
}

TEST(AccountRules, TheRightsGridListsTheStoredRightsThenTheScreensRegisteredSince)
{
    // Registered screens give (key, English, Arabic), while a rights entry holds (key, Arabic,
    // English), as the expected list shows.
    const TzSecUsersFormPreviliges stored = {QStringLiteral("Orders_List"), QStringLiteral("قائمة"), QStringLiteral("Orders"),
                                             true, false, true, false};
    QList<TzSecUsersFormPreviliges> rights = {stored};
    const QList<TScreen_List> registered = {{QStringLiteral("Group_Sec"), QStringLiteral("Groups"), QStringLiteral("مجموعات")},
                                            {QStringLiteral("Orders_List"), QStringLiteral("Orders"), QStringLiteral("قائمة")},
                                            {QStringLiteral("Cash_Book"), QStringLiteral("Cash"), QStringLiteral("نقدية")}};
    // Registered screens missing from the list are appended in registration order with all four
    // rights true. Orders_List keeps its stored rights, including the false ones.
    AddUnlistedScreens(rights, registered);
    const QList<TzSecUsersFormPreviliges> expected = {
        stored,
        {QStringLiteral("Group_Sec"), QStringLiteral("مجموعات"), QStringLiteral("Groups"), true, true, true, true},
        {QStringLiteral("Cash_Book"), QStringLiteral("نقدية"), QStringLiteral("Cash"), true, true, true, true}};
    EXPECT_EQ(rights, expected);
    AddUnlistedScreens(rights, registered);
    EXPECT_EQ(rights, expected) << "a listed screen is not added twice";

    DataSet grid;
    CreateScreenRightsFields(grid);
    // Writes user 3 and Perm_group 63 into every row and leaves the grid on its first row.
    FillScreenRights(grid, rights, 3, 63);
    ASSERT_EQ(grid.recordCount(), 3);
    EXPECT_EQ(grid.fieldByName(QStringLiteral("Sec_name")).asString(), "Orders_List") << "the grid starts on its first row";
    EXPECT_EQ(grid.fieldByName(QStringLiteral("User_id")).asInteger(), 3);
    EXPECT_EQ(grid.fieldByName(QStringLiteral("Perm_group")).asInteger(), 63);
    // A granted right shows √ and a denied one X: the stored row's CanAdd is false and its CanEdit
    // true.
    EXPECT_EQ(grid.fieldByName(QStringLiteral("CanAdd")).displayText(), "X");
    EXPECT_EQ(grid.fieldByName(QStringLiteral("CanEdit")).displayText(), "√");

    grid.last();
    // Reads every row and then returns to the row that was current, here the last.
    EXPECT_EQ(ReadScreenRights(grid), expected);
    EXPECT_EQ(grid.fieldByName(QStringLiteral("Sec_name")).asString(), "Cash_Book") << "reading keeps the current row";

    for (const bool state : {true, false}) {
        // Sets one column on every row, both ways in turn; the first row's CanEdit, stored true,
        // has to survive both passes.
        SetRightOfEveryScreen(grid, QStringLiteral("CanDelete"), state);
        for (const TzSecUsersFormPreviliges &entry : ReadScreenRights(grid))
            EXPECT_EQ(entry.CanDel, state) << entry.ScreenKey.toStdString();
    }
    EXPECT_TRUE(ReadScreenRights(grid).first().CanEdit) << "the other rights stay";
}

TEST(AccountRules, TheUserLogIsLimitedByTheBoundsGiven)
{
    // The fixed select text. Each bound adds its filter only when it is non-zero, joined by "and"
    // with no space before it, and the whole text is compared exactly.
    const QString select = QStringLiteral(
        "Select [secLog].[Log_date] , [secLog].[Log_time] , [secLog].[User_id] ,  [secLog].[OP_Remarks] , [secLog].[Sec_ID]  "
        ",[secUsers].[User_name]  From [secLog] inner join secUsers on  ( SecLog.User_Id=secUsers.User_ID) Where ");
    const struct {
        int from;
        int to;
        const char *filter;
    } cases[] = {{0, 0, "([secLog].[User_id] =3)"},
                 {20240105, 0, "([secLog].[User_id] =3)and ([secLog].[Log_Date] >=20240105)"},
                 {0, 20240110, "([secLog].[User_id] =3)and ([secLog].[Log_Date] <=20240110)"},
                 {20240105, 20240110,
                  "([secLog].[User_id] =3)and ([secLog].[Log_Date] >=20240105)and ([secLog].[Log_Date] <=20240110)"}};
    for (const auto &period : cases)
        EXPECT_EQ(UserLogSql(3, period.from, period.to), select + QLatin1String(period.filter))
            << period.from << "-" << period.to;
}

} // namespace
