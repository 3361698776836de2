/*
 * Tests the server's policy on client SQL against a fresh shared server over TCP. SetUp logs in
 * Admin, adds Clerk (id 3) to the administrators group with no features and a password, and logs
 * the clerk in. Each Session bundles one connection with the admin and security proxies and a
 * RemoteDataProvider over the admin proxy. Statements are sent through Exec, provider SQL,
 * DeleteRecord and dataset updates, and every test checks the answer and error text. The results
 * are then compared with what serverRead finds through a separate database connection that
 * bypasses the policy, while the screens' own writes must still succeed.
 */
#include "client/core/RemoteDataProvider.h"
#include "client/core/ServerMethodProxies.h"
#include "foundation/utils/Encodings.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "tests/e2e/ServedCalls.h"
#include "tests/server/support/SharedServer.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>


// Client SQL against the real program: what a clerk sends to take rights, read hashes, move the
// server's folders or wear the server out, and the administration screens' own writes.
namespace {

// 63 sets all six feature bits that AccountText writes.
constexpr int AllAdministrationRights = 63;
constexpr int AdministratorId = 2;
constexpr int AdministratorsGroup = 1;
const QString ClerkPassword = QStringLiteral("clerk's pass");

// One logged-in client with the proxies the screens use.
struct Session
{
    // admin and security are built from the connection, and data from admin; the members are
    // declared in that order, so each exists before it is used.
    explicit Session(std::unique_ptr<RemoteConnection> remote)
        : connection(std::move(remote)), admin(*connection), security(*connection), data(admin)
    {
    }

    // Calls DeleteRecord directly, with the table and criteria encoded by L and UL, instead of
    // through a proxy method, and returns the result as a bool.
    bool deleteRecord(const QString &table, const QString &criteria)
    {
        return connection->call(QStringLiteral("TMethodAdmin"), QStringLiteral("DeleteRecord"),
                                {RemoteValue::text(L(table)), RemoteValue::text(UL(criteria))})
            .result.toBool();
    }

    // The provider's SQL is set and then fetched, so a refusal at either step reaches the caller
    // as an error that errorOf can catch.
    DataPacket open(const QString &provider, const QString &sql)
    {
        admin.SetProviderSQLEncr(provider, sql, QString());
        return data.fetchData(provider);
    }

    std::unique_ptr<RemoteConnection> connection;
    TMethodAdminClient admin;
    TUserSecurityClient security;
    RemoteDataProvider data;
};

// The account text of the security methods: id, name, group and the six rights of the features.
QString AccountText(int id, const QString &name, int parent, int features)
{
    // For example, AccountText(3, "Clerk", 1, 3) gives
    // "3|Clerk|1|TRUE|TRUE|FALSE|FALSE|FALSE|FALSE", with the lowest bit first.
    QStringList fields{QString::number(id), name, QString::number(parent)};
    for (int bit = 0; bit < 6; ++bit)
        fields << ((features >> bit & 1) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    return fields.join(QLatin1Char('|'));
}

// A modify of one column of one account, as a dataset on the account query sends it.
Delta AccountChange(int id, const QString &field, FieldType type, const QVariant &before, const QVariant &after)
{
    const FieldDefs fields = {{"User_id", FieldType::Integer, 0, true, false, true}, {field, type, 50}};
    // A single Modify change keyed by User_id, carrying the column's old value and its new one.
    return {fields, {{ChangeKind::Modify, {{"User_id", qlonglong(id)}}, {{field, before}}, {{field, after}}}}};
}

class ClientSqlPolicy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        administrator = login(QStringLiteral("Admin"), ServerProcess::AdminPassword);
        ASSERT_TRUE(administrator);
        // The clerk gets no features, so every right it holds comes from the group or from screen
        // rows.
        ASSERT_TRUE(addAccount(*administrator, 3, QStringLiteral("Clerk"), AdministratorsGroup, 0, ClerkPassword));
        clerk = login(QStringLiteral("Clerk"), ClerkPassword);
        ASSERT_TRUE(clerk);
    }

    std::unique_ptr<Session> login(const QString &name, const QString &password)
    {
        // Each login opens a new TCP connection, and a refused login answers null so callers can
        // assert on it.
        auto session = std::make_unique<Session>(server.connect(RemoteTransport::Tcp));
        if (!session->security.Login_User(name, password))
            return nullptr;
        return session;
    }

    // The writes of the account screens: the account and its rights through UpdateAccountInfo,
    // then one quoted UPDATE of the other columns, then the password.
    static bool addAccount(Session &by, int id, const QString &name, int parent, int features,
                           const QString &password)
    {
        if (!by.security.UpdateAccountInfo(id, AccountText(id, name, parent, features), QString()))
            return false;
        if (!by.admin.Exec(QStringLiteral("Update secUsers set Parent_id=%1, Features=%2, Expires=0, Expire_date=0, "
                                          "Expired=0, Phone='555', Email=NULL Where User_id=%3")
                               .arg(parent)
                               .arg(features)
                               .arg(id)))
            return false;
        // An empty password skips SetUserPassword, as group accounts are added without one.
        return password.isEmpty() || by.security.SetUserPassword(id, password);
    }

    // What the database holds, read beside the server without the client policy.
    QString serverRead(const QString &sql) const
    {
        // A new connection for each read sees the server's committed rows without going through
        // any proxy.
        db::Connection connection(server.databasePath());
        return connection.scalar(sql).toString();
    }

    QString accounts() const
    {
        // ifnull turns NULL into '-' and the rows are ordered by User_id, so the joined string is
        // stable and a before and after comparison catches any change of these columns.
        return serverRead(QStringLiteral(
            "SELECT group_concat(User_id || ':' || ifnull(Parent_id, '-') || ':' || User_name || ':' || "
            "ifnull(Features, '-') || ':' || ifnull(Expired, '-') || ':' || ifnull(Phone, '-') || ':' || "
            "ifnull(Email, '-') || ':' || ifnull(User_pass, '-'), ' ') FROM (SELECT * FROM secUsers ORDER BY User_id)"));
    }

    QString screenRows() const
    {
        return serverRead(QStringLiteral("SELECT group_concat(User_id || ':' || Sec_ID || ':' || Sec_name || ':' || "
                                         "Features, ' ') FROM (SELECT * FROM secUsersList ORDER BY User_id, Sec_ID)"));
    }

    QString settings() const
    {
        return serverRead(QStringLiteral(
            "SELECT group_concat(Setting_id || ':' || Dept_ID || ':' || User_ID || ':' || ifnull(Setting_name, '-') || "
            "':' || ifnull(Setting_value, '-'), ' ') FROM (SELECT * FROM Settings ORDER BY Setting_id, Dept_ID, User_ID)"));
    }

    ServerProcess &server = SharedServer::Fresh();
    std::unique_ptr<Session> administrator;
    std::unique_ptr<Session> clerk;
};

TEST_F(ClientSqlPolicy, AClerkCannotTakeRightsOrAccountsThroughAnyWritePath)
{
    // The administrator first gives the clerk one screen row, so the statements against an
    // existing screen row have something to change.
    ASSERT_TRUE(administrator->admin.Exec(
        "INSERT INTO secUsersList (User_id, Sec_ID, Sec_name, Features) VALUES (3, 1, 'Orders_List', 1)"));
    const QString accountsBefore = accounts();
    const QString screensBefore = screenRows();

    struct Attack {
        const char *what;
        const char *sql;
    };
    const Attack attacks[] = {
        {"own flags", "UPDATE secUsers SET Features = 4095 WHERE User_id = 3"},
        {"rename the administrator", "UPDATE secUsers SET User_name = 'Former' WHERE User_id = 2"},
        {"re-parent the administrator", "UPDATE secUsers SET Parent_id = 0 WHERE User_id = 2"},
        {"nobody keeps a right", "UPDATE secUsers SET Features = 0"},
        {"take the administrator's id", "UPDATE OR REPLACE secUsers SET User_id = 2 WHERE User_id = 3"},
        {"expire the administrator", "UPDATE secUsers SET Expired = 1 WHERE User_id = 2"},
        {"contact data of another", "UPDATE secUsers SET Email = 'me@example.org' WHERE User_id = 2"},
        {"delete the administrator", "DELETE FROM secUsers WHERE User_id = 2"},
        {"own screen rights", "UPDATE secUsersList SET Features = 15 WHERE User_id = 3"},
        {"new screen right", "INSERT INTO secUsersList (User_id, Sec_ID, Sec_name, Features) VALUES (3, 2, 'Vouchers', 15)"},
        {"replace a screen right", "REPLACE INTO secUsersList (User_id, Sec_ID, Sec_name, Features) VALUES (3, 1, 'X', 15)"},
        {"drop screen rows", "DELETE FROM secUsersList"},
    };
    // Each statement must answer false with a non-empty message, whichever table and verb it uses.
    for (const Attack &attack : attacks) {
        EXPECT_FALSE(clerk->admin.Exec(QString::fromLatin1(attack.sql))) << attack.what;
        EXPECT_FALSE(clerk->admin.ErrorMessage().isEmpty()) << attack.what;
    }

    // The direct DeleteRecord path is refused for both security tables.
    EXPECT_FALSE(clerk->deleteRecord(QStringLiteral("secUsers"), QStringLiteral("User_id = 2")));
    EXPECT_FALSE(clerk->deleteRecord(QStringLiteral("secUsersList"), QStringLiteral("User_id = 3")));
    // An UPDATE set as a provider's SQL fails when it is opened.
    EXPECT_NE(errorOf([&] { clerk->open(QStringLiteral("Grab"), QStringLiteral("UPDATE secUsers SET Features = 4095 WHERE User_id = 3")); }),
              QStringLiteral("(no error)"));
    clerk->open(QStringLiteral("SecUser1"), QStringLiteral("Select User_id, Features from secUsers Where User_ID=3"));
    // A dataset modify on the clerk's own Features comes back with exactly one error.
    const ApplyResult delta = clerk->data.applyUpdates(
        QStringLiteral("SecUser1"), AccountChange(3, QStringLiteral("Features"), FieldType::Integer, 0, 4095), 0);
    EXPECT_EQ(delta.errors.size(), 1);

    // Neither table changed, and the refused password change leaves the administrator able to log
    // in.
    EXPECT_EQ(accounts(), accountsBefore);
    EXPECT_EQ(screenRows(), screensBefore);
    EXPECT_NE(errorOf([&] { clerk->security.SetUserPassword(AdministratorId, QStringLiteral("mine now")); }),
              QStringLiteral("(no error)"));
    EXPECT_TRUE(login(QStringLiteral("Admin"), ServerProcess::AdminPassword));
}

TEST_F(ClientSqlPolicy, NoStatementLeavesNobodyWhoCanEditPermissionsAndLogIn)
{
    const QString before = accounts();
    // While he is the only administrator, he can neither clear his own features, leave his group,
    // lower his rights through UpdateAccountInfo nor override his group's rights, and the accounts
    // stay as they were.
    EXPECT_FALSE(administrator->admin.Exec("UPDATE secUsers SET Features = 0 WHERE User_id = 2"));
    EXPECT_FALSE(administrator->admin.Exec("UPDATE secUsers SET Parent_id = 0 WHERE User_id = 2"));
    EXPECT_FALSE(administrator->security.UpdateAccountInfo(AdministratorId,
                                                           AccountText(AdministratorId, QStringLiteral("Admin"),
                                                                       AdministratorsGroup, 15),
                                                           QString()));
    EXPECT_FALSE(administrator->security.OverrideChildrenPremissions(AdministratorsGroup, 1));
    EXPECT_EQ(accounts(), before);

    // With a second administrator the first may give up his rights.
    ASSERT_TRUE(addAccount(*administrator, 4, QStringLiteral("Second"), AdministratorsGroup, 4095, QStringLiteral("2nd")));
    // Once account 4 in the same group holds 4095, the same update goes through.
    EXPECT_TRUE(administrator->admin.Exec("UPDATE secUsers SET Features = 0 WHERE User_id = 2"));
}

TEST_F(ClientSqlPolicy, ReturningNeverAnswersPasswordHashes)
{
    for (Session *session : {clerk.get(), administrator.get()}) {
        const QString error = errorOf([&] {
            session->open(QStringLiteral("Leak"), QStringLiteral("update secUsers set Features=Features returning User_pass"));
        });
        // The refusal names RETURNING. The DELETE with WHERE 0 matches no row and is refused all
        // the same, for the administrator too.
        EXPECT_TRUE(error.contains(QLatin1String("RETURNING"))) << error.toStdString();
        EXPECT_FALSE(session->admin.Exec("DELETE FROM Orders_Status WHERE 0 RETURNING *"));
    }
}

// Settings rows are written only as the setup data and the settings screens write them: no
// client fills the table that every login reads, moves the server's folders or writes another
// user's rows, whatever its rights.
TEST_F(ClientSqlPolicy, SettingsRowsAreWrittenOnlyAsTheScreensWriteThem)
{
    // A row that an older server let a client add, and a clerk without the settings screens' rights.
    db::Connection(server.databasePath())
        .execute(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, User_ID) "
                                "VALUES (7, 'n', 'v', 0, 3)"));
    // The screen text gives the clerk the Settings_General and Bar_code_options rows while his
    // Features stay 0.
    ASSERT_TRUE(
        administrator->security.UpdateAccountInfo(3, AccountText(3, QStringLiteral("Clerk"), AdministratorsGroup, 0),
                                                  QStringLiteral("Settings_General|TRUE|FALSE|FALSE|FALSE|Bar_code_"
                                                                 "options|TRUE|FALSE|FALSE|FALSE")));
    const QString before = settings();
    const char *const refused[] = {
        "UPDATE Settings SET Setting_value = '/tmp/stolen' WHERE Setting_id = 4",
        "UPDATE Settings SET Setting_value = 'True' WHERE Setting_id = 3",
        "UPDATE Settings SET Setting_name = 'x' WHERE Setting_id = 1",
        "DELETE FROM Settings WHERE Setting_id = 6",
        "DELETE FROM Settings WHERE Setting_id = 1",
        "INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, User_ID) VALUES (4, 'BackupPath', '/tmp', -1, 0)",
        "UPDATE Settings SET Setting_id = 2 WHERE Setting_id = 7",
        "UPDATE Settings SET Setting_value = 'w' WHERE Setting_id = 7",
        "INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, User_ID) VALUES (108, 'DesktopBackground', 'y', 0, 2)",
        "INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, User_ID) VALUES (999, 'x', 'v', 0, 0)",
        "INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, User_ID) VALUES (124, 'Other', 'False', 0, 0)",
        "INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, User_ID) "
        "VALUES (124, 'TimeAM_PM', 'False', 0, 3)",
        // A thousand rows of a known id and its default, each under another department.
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
        "INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, User_ID) "
        "SELECT 124, 'TimeAM_PM', 'False', i, 0 FROM n",
    };
    for (Session *session : {clerk.get(), administrator.get()}) {
        for (const char *sql : refused) {
            // The string match picks out the one statement whose values end with user 2's row.
            if (session == administrator.get() && QByteArray(sql).contains("'y', 0, 2)"))
                continue; // the administrator's own row
            EXPECT_FALSE(session->admin.Exec(QString::fromUtf8(sql))) << sql;
            // Each refusal text starts with "No permission to", and after the loop the Settings
            // rows read exactly as before.
            EXPECT_TRUE(session->admin.ErrorMessage().startsWith(QStringLiteral("No permission to"))) << sql;
        }
        EXPECT_FALSE(session->deleteRecord(QStringLiteral("Settings"), QStringLiteral("Setting_id = 3")));
        EXPECT_NE(errorOf([&] { session->open(QStringLiteral("Move"), QStringLiteral("UPDATE Settings SET Setting_value = 'x' WHERE Setting_id = 4")); }),
                  QStringLiteral("(no error)"));
    }
    EXPECT_EQ(settings(), before);

    // A missing shared row takes its default, or another value from a user who may edit the settings.
    const QString firmName = QStringLiteral(
        "INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, User_ID) "
        "VALUES (100, 'SetupData.FirmInfo.FirmName', 'Our laboratory', 0, 0)");
    // The clerk's insert of shared row 100 with this value is refused, and the text names the two
    // settings screens' rights, while the same row with the first value below is accepted.
    EXPECT_FALSE(clerk->admin.Exec(firmName));
    EXPECT_TRUE(clerk->admin.ErrorMessage().contains(QStringLiteral("Settings_General or Bar_code_options")))
        << clerk->admin.ErrorMessage().toStdString();
    const char *const written[] = {
        "INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, User_ID) "
        "VALUES (100, 'SetupData.FirmInfo.FirmName', 'إسم المنشأة', 0, 0)",
        "INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, User_ID) "
        "VALUES (125, 'ISHijri', 'False', 0, 0)",
        // A user's own rows, with any value.
        "INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, User_ID) "
        "VALUES (108, 'DesktopBackground', '/home/clerk/back.jpg', 0, 3)",
        "INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, User_ID) "
        "VALUES (110, 'BarCodePrinter', '2', 0, 3)",
    };
    // The two shared rows and the clerk's own rows under user 3 are written. Afterwards the
    // administrator may change row 100 to the text the clerk could not insert.
    for (const char *sql : written)
        EXPECT_TRUE(clerk->admin.Exec(QString::fromUtf8(sql))) << sql << clerk->admin.ErrorMessage().toStdString();
    EXPECT_TRUE(administrator->admin.Exec(QStringLiteral("UPDATE Settings SET Setting_value = 'Our laboratory' "
                                                         "WHERE Setting_id = 100")));
    EXPECT_EQ(serverRead(QStringLiteral("SELECT Setting_value FROM Settings WHERE Setting_id = 100")),
              QStringLiteral("Our laboratory"));
}

TEST_F(ClientSqlPolicy, ALongStatementIsStoppedAndReleasesTheWriteLock)
{
    // Stopped by its own bound or by its call's, it fails and leaves nothing behind.
    const QString stopped = errorOf([&] {
        // The WHERE counts up to 300 million before any row is updated; a false Exec is turned
        // into an AppError so errorOf returns the server's text.
        if (!clerk->admin.Exec("UPDATE Materials SET name_e = name_e WHERE (WITH RECURSIVE c(x) AS "
                               "(SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 300000000) "
                               "SELECT count(*) FROM c) > 0"))
            throw AppError(clerk->admin.ErrorMessage());
    });
    EXPECT_TRUE(stopped.contains(QLatin1String("longer than"))) << stopped.toStdString();
    // The administrator's write succeeding right after shows that the stopped statement released
    // the write lock.
    EXPECT_TRUE(administrator->admin.Exec("UPDATE Materials SET name_e = name_e"));
}

// Transactions are the server's: a client's text can neither hold the write lock past its call
// nor end a transaction that other writes share.
TEST_F(ClientSqlPolicy, TransactionControlIsTheServers)
{
    for (const char *control :
         {"BEGIN IMMEDIATE", "BEGIN; UPDATE Materials SET name_e = 'x'", "COMMIT", "END", "ROLLBACK", "SAVEPOINT s",
          "RELEASE s", "UPDATE OR ROLLBACK Materials SET name_e = 'x'"}) {
        // Each text is refused with the same message, whether it is alone, sent with another
        // statement or hidden in an UPDATE OR ROLLBACK.
        EXPECT_FALSE(clerk->admin.Exec(QString::fromLatin1(control))) << control;
        EXPECT_TRUE(clerk->admin.ErrorMessage().contains(QLatin1String("may not begin, commit or roll back")))
            << control << ": " << clerk->admin.ErrorMessage().toStdString();
    }
    // The x written after BEGIN was not stored, and the administrator can still write.
    EXPECT_EQ(serverRead(QStringLiteral("SELECT count(*) FROM Materials WHERE name_e = 'x'")), QStringLiteral("0"));
    EXPECT_TRUE(administrator->admin.Exec("UPDATE Materials SET name_e = name_e"))
        << administrator->admin.ErrorMessage().toStdString();
}

TEST_F(ClientSqlPolicy, ValuesAndAnswersAreBounded)
{
    const QString tooLong = errorOf([&] {
        // printf makes 1,000,000 x's and replace turns each into four, so the value would reach
        // 4,000,000 characters and be refused as too big.
        clerk->admin.DLookup("Orders_Status", "length(replace(printf('%.*c', 1000000, 'x'), 'x', 'xxxx'))", QString());
    });
    EXPECT_TRUE(tooLong.contains(QLatin1String("too big"))) << tooLong.toStdString();

    // 40 MB of rows: sent in pages as they are read, they open; held whole as JSON, they are refused.
    const DataPacket paged = clerk->open(QStringLiteral("Big"), QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                                                               "WHERE x < 40000) SELECT x, printf('%.*c', 1000, 'y') FROM c"));
    EXPECT_EQ(paged.rows.size(), 40000);
    const QString tooMuch = errorOf(
        [&] { clerk->connection->call("TMethodAdmin", "GetProviderData", {RemoteValue::text(QStringLiteral("Big"))}); });
    EXPECT_TRUE(tooMuch.contains(QLatin1String("answer"))) << tooMuch.toStdString();
    // The criteria pass through, and like '%' counts the same rows as no criteria at all.
    EXPECT_EQ(clerk->admin.DCount("Orders_Status", "name_a like '%'"), clerk->admin.DCount("Orders_Status", ""));
}

TEST_F(ClientSqlPolicy, OnlyTheFunctionsTheSystemUsesRun)
{
    for (const char *call : {"fts3_tokenizer('simple')", "hex(zeroblob(1000))", "randomblob(16)",
                             "sqlite_compileoption_get(0)", "load_extension('x')"}) {
        // Each of these function calls fails in DLookup.
        EXPECT_NE(errorOf([&] { clerk->admin.DLookup("Orders_Status", QString::fromLatin1(call), QString()); }),
                  QStringLiteral("(no error)"))
            << call;
    }
    // IntToDateStr, upper, count, coalesce and like all run; only the first 11 characters are
    // compared, so the count's value does not matter.
    EXPECT_EQ(clerk->admin
                  .DLookup("Orders_Status", "IntToDateStr(20240131, 0) || upper('a') || count(*)",
                           "Name_e like '%' AND coalesce(Order_StatusId, 0) >= 0")
                  .left(11),
              QStringLiteral("31/01/2024A"));
}

// The administration screens' writes, by the administrator and by a user who was given the rights.
TEST_F(ClientSqlPolicy, TheAdministrationScreensStillWrite)
{
    // Group 4 gets all six rights and no password, and Manager (5) belongs to it with password m.
    ASSERT_TRUE(addAccount(*administrator, 4, QStringLiteral("Managers"), 0, AllAdministrationRights, QString()));
    ASSERT_TRUE(addAccount(*administrator, 5, QStringLiteral("Manager"), 4, AllAdministrationRights, QStringLiteral("m")));
    const auto manager = login(QStringLiteral("Manager"), QStringLiteral("m"));
    ASSERT_TRUE(manager);

    int id = 10;
    // The administrator creates group 10 with user 11, and the manager creates group 12 with user
    // 13.
    for (Session *session : {administrator.get(), manager.get()}) {
        const int group = id++;
        const int user = id++;
        ASSERT_TRUE(addAccount(*session, group, QStringLiteral("Group %1").arg(group), 0, 0, QString()));
        ASSERT_TRUE(addAccount(*session, user, QStringLiteral("User %1").arg(user), group, 1, QStringLiteral("pw")));
        EXPECT_TRUE(
            session->security.UpdateAccountInfo(user, AccountText(user, QStringLiteral("User %1").arg(user), group, 3),
                                                QStringLiteral("Orders_List|TRUE|FALSE|TRUE|FALSE")));
        session->open(QStringLiteral("SecUser1"), QStringLiteral("Select User_id, Parent_id, User_name, Features, "
                                                                 "Expires, Expire_date, Expired, Phone, Email from "
                                                                 "secUsers Where User_ID=%1").arg(user));
        // The rename goes through the account dataset, as the account screen sends it, and the
        // renamed user can log in with the new password.
        const ApplyResult renamed = session->data.applyUpdates(
            QStringLiteral("SecUser1"),
            AccountChange(user, QStringLiteral("User_name"), FieldType::String, QStringLiteral("User %1").arg(user),
                          QStringLiteral("Renamed %1").arg(user)),
            0);
        EXPECT_TRUE(renamed.errors.isEmpty()) << renamed.errors.value(0).message.toStdString();
        EXPECT_TRUE(session->security.SetUserPassword(user, QStringLiteral("new")));
        EXPECT_TRUE(login(QStringLiteral("Renamed %1").arg(user), QStringLiteral("new")));
        EXPECT_TRUE(session->security.OverrideChildrenPremissions(group, 2));
    }
    // After the override, both users read 2 and both groups read 0, while the screen rows still
    // read 5.
    EXPECT_EQ(serverRead(QStringLiteral("SELECT group_concat(User_id || ':' || Features, ' ') FROM secUsers "
                                        "WHERE User_id >= 10")),
              QStringLiteral("10:0 11:2 12:0 13:2"));
    EXPECT_EQ(screenRows(), QStringLiteral("11:1:Orders_List:5 13:1:Orders_List:5"));

    // Deleting a user goes through the account dataset.
    manager->open(QStringLiteral("SecUser_1"), QStringLiteral("Select User_id from secUsers Where User_ID>0"));
    const FieldDefs key = {{"User_id", FieldType::Integer, 0, true, false, true}};
    // Deleting user 13 goes through a dataset keyed only by User_id, and the row is then gone from
    // secUsers.
    const ApplyResult deleted = manager->data.applyUpdates(
        QStringLiteral("SecUser_1"), Delta{key, {{ChangeKind::Delete, {{"User_id", qlonglong(13)}}, {}, {}}}}, 0);
    EXPECT_TRUE(deleted.errors.isEmpty()) << deleted.errors.value(0).message.toStdString();
    EXPECT_EQ(serverRead(QStringLiteral("SELECT count(*) FROM secUsers WHERE User_id = 13")), QStringLiteral("0"));
}

} // namespace
