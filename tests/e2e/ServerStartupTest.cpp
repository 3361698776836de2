/*
 * End-to-end tests that run the server as a separate process through ServerProcess and judge each
 * start, set-up or stop by its exit code, its standard error, its log file, the database left
 * behind and answers to remote calls over TCP and HTTP. Each test makes its own ServerProcess with
 * a prepared folder, ini file and database, then changes them by editing ini keys, rewriting
 * database rows or schema, holding a write lock or holding a port. Only then does it start the
 * server. The StartFailure tables pair such a change with the text the server must report, so one
 * loop can check many failing starts the same way.
 */
#include "foundation/utils/Encodings.h"
#include "foundation/utils/IniFile.h"
#include "foundation/vocabulary/Version.h"
#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/db/Connection.h"
#include "platform/db/SharedWalIndex.h"
#include "platform/remote/RemoteSocket.h"
#include "server/schema/DatabaseSchema.h"
#include "server/security/PasswordHash.h"
#include "tests/server/support/ServerProcess.h"
#include "tests/support/ErrorText.h"
#include "tests/support/SqlCodes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <sodium.h>

#include <functional>

namespace {

// A stored hash made at the cost every real server uses: 64 MiB and two passes.
bool AtInteractiveCost(const QString &hash)
{
    // crypto_pwhash_str_needs_rehash returns 0 only when the stored parameters equal the ones
    // passed, 1 when they differ and -1 for a string it cannot parse. A quick test hash therefore
    // gives false, and so does a malformed one.
    return hash.startsWith(QLatin1String("$argon2id$"))
           && crypto_pwhash_str_needs_rehash(hash.toLatin1().constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                             crypto_pwhash_MEMLIMIT_INTERACTIVE)
                  == 0;
}

// One way to make a start fail, with the text the server must report for it.
struct StartFailure {
    // Shown by SCOPED_TRACE, so a failed expectation names the case it came from.
    const char *what;
    // Spoils the prepared set-up; a socket it answers stays open while the program runs.
    std::function<RemoteSocket::Handle(ServerProcess &)> spoil;
    // A piece of the message, matched with contains and count rather than equality.
    QString expected;
};

// Returns an empty handle so that ini edits fit the spoil signature, which only the busy-port
// cases fill with a live socket.
RemoteSocket::Handle SetIni(ServerProcess &server, const QString &section, const QString &key, const QString &value)
{
    server.setIni(section, key, value);
    return {};
}

// Each failing start is expected to reach one of these two texts. The loop below picks the first
// when the expected text is about a port and the second otherwise.
const QString PortDialog = QStringLiteral("Without a display the port dialog cannot ask for the ports, so the server ends");
const QString SetUpWindow =
    QStringLiteral("Without a display the database set-up window cannot ask for a database, so the server ends");

// The database's files as a kill leaves them, with the write-ahead log then cut short by a
// failing disk: commits that clients were told of are gone.
RemoteSocket::Handle LeaveACutLog(ServerProcess &server)
{
    // The snapshot is read while the writer is still open and written back only after the block
    // closes it. Closing the connection may checkpoint or remove the log, so writing the files
    // back earlier could be undone by that close.
    const QString database = server.databasePath();
    QMap<QString, QByteArray> crashed;
    {
        db::Connection writer(database);
        // With automatic checkpoints off, every commit stays in the write-ahead log until the
        // passive checkpoint below, so the log holds all 40 transactions.
        writer.scalar(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        // Rows 1 to 400 go in as 40 transactions of ten rows each, opened at 1, 11, 21 and so on
        // and committed at 10, 20, 30 and so on. Each name is 40 copies of one letter; centre 1
        // gives 40 'b's and centre 26 gives 40 'a's.
        for (int centre = 1; centre <= 400; ++centre) {
            if (centre % 10 == 1)
                writer.execute(QStringLiteral("BEGIN"));
            writer.execute(QStringLiteral("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (?1, ?2, ?2)"),
                           {centre, QString(40, QLatin1Char('a' + centre % 26))});
            if (centre % 10 == 0)
                writer.execute(QStringLiteral("COMMIT"));
        }
        // A passive checkpoint copies frames into the database file without waiting and without
        // resetting the log. Both files then hold data, and the log still matches its index.
        writer.scalar(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        // The file, its log and the log's index, which a kill leaves in the system's shared memory.
        const QString index = QString::fromStdString(db::walIndexFileOf(QFile::encodeName(database).toStdString()));
        // All three files are captured, because a kill leaves the index behind as well as the log.
        for (const QString &path : {database, database + QStringLiteral("-wal"), index}) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            crashed.insert(path, file.readAll());
        }
    }
    QByteArray &log = crashed[database + QStringLiteral("-wal")];
    // The log keeps only its first 60 percent; a 100000-byte log becomes 60000 bytes. The index
    // still describes frames that are now gone, which is the state the server must refuse.
    log.truncate(log.size() * 6 / 10);
    for (auto file = crashed.cbegin(); file != crashed.cend(); ++file) {
        QFile out(file.key());
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(file.value());
    }
    return {};
}

// A server without a display (as every test's is) ends by itself, with a non-zero exit and the
// reason in its log and on standard error, wherever a start-up window would wait for a person.
TEST(ServerStartup, WithoutADisplayEndsWhereAStartUpWindowWouldWait)
{
    // Each case is prepared on a fresh ServerProcess, so a spoiled set-up never carries over into
    // the next case.
    const StartFailure failures[] = {
        {"no ini file", [](ServerProcess &s) { QFile::remove(s.iniPath()); return RemoteSocket::Handle(); },
         "The TCP port is not set"},
        {"no TCP port", [](ServerProcess &s) { return SetIni(s, "Port", "TCP", "0"); }, "The TCP port is not set"},
        {"a TCP port that is no number", [](ServerProcess &s) { return SetIni(s, "Port", "TCP", "eighty"); },
         "The TCP port is not set"},
        {"a port beyond the range", [](ServerProcess &s) { return SetIni(s, "Port", "HTTP", "70000"); },
         "The HTTP port is not set"},
        {"no database set up", [](ServerProcess &s) { return SetIni(s, "Connection", "Host", "***"); },
         "No database is set up"},
        {"another database host", [](ServerProcess &s) { return SetIni(s, "Connection", "Host", "(local)\\LAB"); },
         "is not known"},
        {"no database file named", [](ServerProcess &s) { return SetIni(s, "Connection", "Data source", ""); },
         "No database file is set"},
        {"a missing database file", [](ServerProcess &s) { return SetIni(s, "Connection", "Data source", "Missing.db"); },
         "cannot be opened"},
        {"a file that is no database",
         [](ServerProcess &s) {
             QFile file(s.databasePath());
             file.open(QIODevice::WriteOnly | QIODevice::Truncate);
             file.write(QByteArray(8192, 'x'));
             return RemoteSocket::Handle();
         },
         "cannot be opened"},
        {"a database of another program",
         [](ServerProcess &s) {
             // A valid SQLite file without this system's tables, so opening it succeeds and only
             // the schema check can reject it.
             const QString other = s.folder() + "/Other.db";
             db::Connection(other, {.create = true}).execute("CREATE TABLE Notes (Text VarChar(10))");
             return SetIni(s, "Connection", "Data source", other);
         },
         "is no database of this system"},
        {"a log cut short after a kill", LeaveACutLog, "was not closed cleanly and cannot be trusted"},
    };
    for (const StartFailure &failure : failures) {
        SCOPED_TRACE(failure.what);
        ServerProcess server;
        failure.spoil(server);
        // Chooses the window from the kind of failure. Port errors stop the start before the
        // database is looked at, so they end at the port dialog.
        const QString window = failure.expected.contains(QLatin1String("port is not set")) ? PortDialog : SetUpWindow;
        // startUntil must see the window text; only then do the exit checks make sense.
        ASSERT_TRUE(server.startUntil(window)) << server.errorOutput().toStdString();
        // The server must stop by itself with exit code 1; the test does not kill it.
        EXPECT_EQ(server.waitForExit(), 1) << "no signal was needed";
        for (const QString &text : {failure.expected, window}) {
            EXPECT_TRUE(server.errorOutput().contains(text)) << server.errorOutput().toStdString();
            EXPECT_TRUE(server.logText().contains(text)) << server.logText().toStdString();
        }
        // Each reason must appear exactly once, so a failure is neither hidden nor reported twice
        // by two code paths.
        EXPECT_EQ(server.errorOutput().count(failure.expected), 1) << "said once: " << server.errorOutput().toStdString();
        EXPECT_EQ(server.logText().count(failure.expected), 1) << "logged once: " << server.logText().toStdString();
        EXPECT_FALSE(server.errorOutput().contains(" serves TCP port "));
        // Checked in every case, although only the missing-file case names Missing.db. A missing
        // data source is reported as unopenable and is never created.
        EXPECT_FALSE(QFile::exists(server.folder() + "/Missing.db")) << "the server never creates a database";
    }
}

TEST(ServerStartup, ABusyPortGivesTheBindErrorAndEndsBeforeAnyStartUpWindow)
{
    // Each spoil opens a listening socket on one of the server's own ports and returns it. The
    // handle keeps that port busy for the whole loop body.
    const StartFailure busyPorts[] = {
        {"a TCP port in use", [](ServerProcess &s) { return RemoteSocket::listenOn("127.0.0.1", s.tcpPort()); },
         "Could not bind socket. Address and port are already in use"},
        {"an HTTP port in use", [](ServerProcess &s) { return RemoteSocket::listenOn("127.0.0.1", s.httpPort()); },
         "Could not bind socket. Address and port are already in use"},
    };
    for (const StartFailure &failure : busyPorts) {
        SCOPED_TRACE(failure.what);
        ServerProcess server;
        // The stored version is set back to 1.0.0, which a normal start would raise (see the
        // upgrade test). If it is still 1.0.0 after the run, the server never reached the
        // database.
        db::Connection(server.databasePath())
            .execute("UPDATE Settings SET Setting_value = '1.0.0' WHERE Setting_id = 1");
        // Kept in a named local so the socket stays open through both runs below; dropping it
        // would free the port.
        const RemoteSocket::Handle held = failure.spoil(server);
        EXPECT_EQ(server.runToEnd(), 1);
        EXPECT_TRUE(server.errorOutput().contains(failure.expected)) << server.errorOutput().toStdString();
        // The message must carry the transport's own text after the fixed prefix, not just the
        // prefix.
        EXPECT_TRUE(server.errorOutput().contains("in use")) << "the transport's own text follows";
        EXPECT_TRUE(server.logText().contains(failure.expected));
        EXPECT_EQ(db::Connection(server.databasePath()).scalar("SELECT Setting_value FROM Settings WHERE Setting_id = 1"),
                  "1.0.0")
            << "the database is not touched";

        // With the database also unset, the server still ends on the bind error and never reaches
        // the set-up window. So binding happens before the database is examined.
        server.setIni("Connection", "Host", "***");
        EXPECT_EQ(server.runToEnd(), 1);
        EXPECT_FALSE(server.errorOutput().contains(SetUpWindow)) << server.errorOutput().toStdString();
    }
}

TEST(ServerStartup, BringsAnOlderDatabaseVersionUpToDateAndSaysSo)
{
    ServerProcess server;
    // An older stored version makes the start run its upgrade step.
    db::Connection(server.databasePath()).execute("UPDATE Settings SET Setting_value = '1.0.0' WHERE Setting_id = 1");
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    EXPECT_TRUE(server.errorOutput().contains(QStringLiteral("Program upgrade completed to Version:") + ProgramVersion))
        << server.errorOutput().toStdString();
    EXPECT_EQ(db::Connection(server.databasePath()).scalar("SELECT Setting_value FROM Settings WHERE Setting_id = 1"),
              ProgramVersion);
    EXPECT_EQ(server.stop(), 0);

    // The same folder starts again, now with a current version, and must not report another
    // upgrade.
    ASSERT_TRUE(server.start());
    EXPECT_EQ(server.errorOutput().count("Program upgrade completed"), 1) << "a current version is left alone";
}

// A database made before the usage triggers, the later indexes, the books' paid-total triggers
// or the stored bounds gets them at start; a bounds trigger or paid-total view of another text is
// put right.
TEST(ServerStartup, GivesADatabaseMadeBeforeTheLaterTriggersAndIndexesThemOnEveryStart)
{
    // Picks out the objects added after early databases: usage, bounds and paid-total triggers,
    // plus two indexes and a view by name.
    const QString later = QStringLiteral("(type = 'trigger' AND (name GLOB '*_KeepWhileUsed' OR name GLOB '*_Bounds_*' "
                                         "OR name GLOB 'Orders_PaidTotal_*')) OR name IN ('Order_Details_Key_3', "
                                         "'Vouchers_Key_4', 'OrderCashPaid')");
    // Joins name and SQL text of those objects in name order into one string, a fingerprint that
    // changes if any object is missing, added or has other text.
    const QString added = QStringLiteral("SELECT group_concat(name || ': ' || sql, ' ') FROM (SELECT name, sql FROM "
                                         "sqlite_schema WHERE %1 ORDER BY name)")
                              .arg(later);
    ServerProcess server;
    const QString made = db::Connection(server.databasePath()).scalar(added).toString();
    // A freshly made database holds 20 BEFORE DELETE triggers among these objects. The ASSERTs pin
    // down the full set before the test alters it.
    ASSERT_EQ(made.count(QStringLiteral("BEFORE DELETE ON")), 20) << made.toStdString();
    ASSERT_TRUE(made.contains(QStringLiteral("Orders_PaidTotal_Insert: "))
                && made.contains(QStringLiteral("Orders_PaidTotal_Update: ")))
        << made.toStdString();
    ASSERT_TRUE(made.contains(QStringLiteral("Vouchers_Bounds_Insert"))
                && made.contains(QStringLiteral("Vouchers_Bounds_Update")))
        << made.toStdString();
    ASSERT_TRUE(made.contains(QStringLiteral("Order_Details_Key_3")) && made.contains(QStringLiteral("Vouchers_Key_4"))
                && made.contains(QStringLiteral("OrderCashPaid: ")))
        << made.toStdString();
    {
        db::Connection older(server.databasePath());
        // The outer type filter keeps the two indexes and the view out of this list, because the
        // name IN branch of the filter would match them too. They are dropped on their own below.
        const QString names = older
                                  .scalar(QStringLiteral("SELECT group_concat(name, ' ') FROM sqlite_schema "
                                                         "WHERE type = 'trigger' AND name <> 'Vouchers_Bounds_Insert' "
                                                         "AND (%1)")
                                              .arg(later))
                                  .toString();
        for (const QString &name : names.split(QLatin1Char(' ')))
            older.execute(QStringLiteral("DROP TRIGGER ") + name);
        // This one is replaced rather than dropped, so the start has to notice a trigger whose
        // text differs, not only one that is missing.
        older.execute(QStringLiteral("DROP TRIGGER Vouchers_Bounds_Insert"));
        older.execute(
            QStringLiteral("CREATE TRIGGER Vouchers_Bounds_Insert BEFORE INSERT ON Vouchers BEGIN SELECT 1; END"));
        older.execute(QStringLiteral("DROP INDEX Order_Details_Key_3"));
        older.execute(QStringLiteral("DROP INDEX Vouchers_Key_4"));
        // The view as older builds made it.
        older.execute(QStringLiteral("DROP VIEW OrderCashPaid"));
        older.execute(QStringLiteral("CREATE VIEW OrderCashPaid AS SELECT Order_id, 0 AS Units FROM Vouchers "
                                     "WHERE Voucher_type IN (%1) GROUP BY Order_id")
                          .arg(SqlCodes(VoucherType::PayingForOrder)));
        // Proves the changes took effect, so the restore checked below cannot pass without work.
        ASSERT_NE(older.scalar(added).toString(), made);
    }

    // The second start finds them all in place.
    for (int start = 0; start < 2; ++start) {
        ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
        EXPECT_EQ(server.stop(), 0);
        EXPECT_EQ(db::Connection(server.databasePath()).scalar(added).toString(), made);
    }
}

TEST(ServerStartup, RunsWithoutATrayOnAMachineWithoutADisplay)
{
    ServerProcess server;
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    EXPECT_TRUE(server.errorOutput().contains("No system tray is available")) << server.errorOutput().toStdString();
    // A working call shows the server serves normally even though no tray could be shown.
    EXPECT_EQ(server.connect(RemoteTransport::Tcp)->call("TMethodAdmin", "GetVersion").result,
              RemoteValue::text(ProgramVersion));
    // Masks out every group and other read/write bit; the result must be empty.
    EXPECT_EQ(QFileInfo(server.folder() + "/DravenorSvr.LOG").permissions()
                  & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions())
        << "the log, which names users and addresses, is the server's user's only";
}

// In the moments of a start between the transports and the database, a login cannot be checked:
// the caller is told that the server is starting, in both languages, and not that the password
// was wrong. Here the database's version update waits for a write lock that the test holds.
TEST(ServerStartup, ALoginBeforeTheDatabaseIsOpenIsToldTheServerIsStarting)
{
    ServerProcess server;
    // The older version forces the start to write to the database for its upgrade.
    db::Connection(server.databasePath()).execute("UPDATE Settings SET Setting_value = '1.0.0' WHERE Setting_id = 1");
    auto holder = std::make_unique<db::Connection>(server.databasePath());
    // BEGIN IMMEDIATE takes the write lock at once. The server's upgrade then waits, which holds
    // it in the gap after the transports are listening and before the database is open.
    holder->execute("BEGIN IMMEDIATE");
    ASSERT_TRUE(server.startUntil(" the database is opened next.")) << server.errorOutput().toStdString();

    // Logs in as Admin with the fixture's password, which is correct, so only the starting state
    // can explain a refusal.
    const QList<RemoteValue> admin{RemoteValue::text(EncodeUrlLetterPairs("Admin")),
                                   RemoteValue::text(EncodeUrlLetterPairs(ServerProcess::AdminPassword))};
    for (const RemoteTransport transport : {RemoteTransport::Tcp, RemoteTransport::Http}) {
        SCOPED_TRACE(transport == RemoteTransport::Tcp ? "TCP" : "HTTP");
        // errorOf returns the error text the call raised. The same check runs on both transports
        // because each has its own path to the login.
        const QString answer = errorOf([&] { server.connect(transport)->call("TUserSecurity", "Login_User", admin); });
        EXPECT_TRUE(answer.contains("The server is starting")) << answer.toStdString();
        // The Arabic half of the message must be there as well as the English one.
        EXPECT_TRUE(answer.contains(QStringLiteral("الخادم يبدأ العمل"))) << answer.toStdString();
    }
    EXPECT_FALSE(server.errorOutput().contains(" serves TCP port "));

    // Ending the transaction releases the lock, so the upgrade can finish and the start can
    // complete.
    holder.reset();
    ASSERT_TRUE(server.waitUntil(" serves TCP port ")) << server.errorOutput().toStdString();
    // The same credentials now succeed, which shows the earlier refusal came from the start and
    // not from the password.
    EXPECT_EQ(server.connect(RemoteTransport::Tcp)->call("TUserSecurity", "Login_User", admin).result,
              RemoteValue::boolean(true));
}

TEST(ServerStartup, StopsCleanlyOnTerminateAndInterruptWhileClientsAreConnected)
{
    // Both signals must lead to the same orderly stop with exit code 0.
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        ServerProcess server;
        ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
        // Both connections are opened and used before the signal, so the stop happens with live
        // TCP and HTTP clients.
        const auto tcp = server.connect(RemoteTransport::Tcp);
        const auto http = server.connect(RemoteTransport::Http);
        EXPECT_EQ(tcp->call("TMethodAdmin", "GetVersion").result, RemoteValue::text(ProgramVersion));
        EXPECT_EQ(http->call("TMethodAdmin", "GetVersion").result, RemoteValue::text(ProgramVersion));

        EXPECT_EQ(server.stop(signal), 0) << server.errorOutput().toStdString();
        EXPECT_TRUE(server.logText().contains("Dravenor Server stopped.")) << server.logText().toStdString();
        // After the stop, the old TCP connection must fail with AppError.
        EXPECT_THROW(tcp->call("TMethodAdmin", "GetVersion"), AppError);
    }
}

} // namespace

namespace {

// Opens the ini file on every call, so it sees what the server process last wrote. A missing file
// or key reads as an empty string here.
QString IniValue(const ServerProcess &server, const QString &section, const QString &key)
{
    return IniFile(server.iniPath()).read(section, key);
}

TEST(ServerSetUp, CreatesTheDatabaseOnceAndTheServerThenServesItsAdministrator)
{
    ServerProcess server;
    // The same no-database host value as in the start failures, so set-up has work to do.
    server.setIni("Connection", "Host", "***");
    const QString database = server.folder() + "/Data/Lab.db";

    // The administrator's password arrives on standard input; the newline ends it.
    EXPECT_EQ(server.runToEnd({"--set-up"}, "Set-up pass\n"), 0) << server.errorOutput().toStdString();
    EXPECT_EQ(IniValue(server, "Connection", "Host"), "local");
    EXPECT_EQ(IniValue(server, "Connection", "Data source"), database);
    EXPECT_EQ(IniValue(server, "Port", "TCP"), QString::number(server.tcpPort())) << "ports already set stay";
    db::Connection created(database);
    EXPECT_TRUE(HasRequiredTables(created));
    // A marker row: if a later set-up run rebuilt the database, the row would be lost.
    created.execute("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (1, 'a', 'a')");

    // A second run with another password must change nothing. The login below still succeeds with
    // the first password.
    EXPECT_EQ(server.runToEnd({"--set-up"}, "Another pass\n"), 0);
    EXPECT_TRUE(server.errorOutput().contains("nothing was changed"));
    EXPECT_EQ(db::Connection(database).scalar("SELECT count(*) FROM Centers").toInt(), 1);

    const QString hashSql = QStringLiteral("SELECT User_pass FROM secUsers WHERE User_id = 2");
    // The set-up's own hash is at full cost. This is checked before quick hashes are turned off
    // for the serving run.
    EXPECT_TRUE(AtInteractiveCost(db::Connection(database).scalar(hashSql).toString()));

    // Served as every real server is served: without the tests' quick hashes.
    server.hashPasswordsQuickly(false);
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    const auto client = server.connect(RemoteTransport::Tcp);
    EXPECT_EQ(client->call("TUserSecurity", "Login_User", {RemoteValue::text(EncodeUrlLetterPairs("Admin")),
                                                           RemoteValue::text(EncodeUrlLetterPairs("Set-up pass"))})
                  .result,
              RemoteValue::boolean(true));
    EXPECT_EQ(client->call("TMethodAdmin", "DCount", {RemoteValue::text(EncodeLetterPairs("Centers")),
                                                      RemoteValue::text(EncodeUrlLetterPairs(""))})
                  .result,
              RemoteValue::integer(1));
    // A password changed while quick hashing is off must also be stored at full cost.
    EXPECT_EQ(client
                  ->call("TUserSecurity", "SetUserPassword",
                         {RemoteValue::integer(2), RemoteValue::text(EncodeUrlLetterPairs("New pass"))})
                  .result,
              RemoteValue::boolean(true));
    EXPECT_TRUE(AtInteractiveCost(db::Connection(database).scalar(hashSql).toString()));
    // Neither the plain password nor the quick-hash variable's name may reach the log.
    EXPECT_FALSE(server.logText().contains("Set-up pass"));
    EXPECT_FALSE(server.logText().contains(QLatin1String(QuickPasswordHashesVariable)));
}

TEST(ServerStartup, HashesAtTheLowestCostOnlyWhenATestAsksAndSaysSo)
{
    // By default ServerProcess hashes quickly, so here a changed password comes out as argon2id
    // below the interactive cost.
    ServerProcess server;
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    const auto client = server.connect(RemoteTransport::Tcp);
    ASSERT_EQ(client
                  ->call("TUserSecurity", "Login_User",
                         {RemoteValue::text(EncodeUrlLetterPairs("Admin")),
                          RemoteValue::text(EncodeUrlLetterPairs(ServerProcess::AdminPassword))})
                  .result,
              RemoteValue::boolean(true));
    ASSERT_EQ(client
                  ->call("TUserSecurity", "SetUserPassword",
                         {RemoteValue::integer(2), RemoteValue::text(EncodeUrlLetterPairs("New pass"))})
                  .result,
              RemoteValue::boolean(true));
    const QString hash =
        db::Connection(server.databasePath()).scalar("SELECT User_pass FROM secUsers WHERE User_id = 2").toString();
    EXPECT_TRUE(hash.startsWith(QLatin1String("$argon2id$")));
    EXPECT_FALSE(AtInteractiveCost(hash));
    // The log names the variable, so a quick-hashing run can be recognised from its log.
    EXPECT_TRUE(server.logText().contains(QLatin1String(QuickPasswordHashesVariable)));
}

TEST(ServerSetUp, SetsTheDefaultPortsAndNeverLeavesAHalfSetUp)
{
    ServerProcess server;
    // Without an ini file, set-up must write the default ports 2013 and 8080 itself.
    QFile::remove(server.iniPath());
    // An empty line and no input at all are both refused as an empty password.
    for (const QByteArray &input : {QByteArray("\n"), QByteArray()}) {
        SCOPED_TRACE(input.isEmpty() ? "no input" : "an empty line");
        EXPECT_EQ(server.runToEnd({"--set-up"}, input), 1) << "an empty password is refused";
        EXPECT_TRUE(server.errorOutput().contains("The password must not be empty.")) << server.errorOutput().toStdString();
        // A refused set-up leaves no Data folder and no ini host behind.
        EXPECT_FALSE(QFileInfo::exists(server.folder() + "/Data")) << "nothing is left behind";
        EXPECT_EQ(IniValue(server, "Connection", "Host"), "");
    }
    // A password without a trailing newline is accepted, since the input simply ends.
    EXPECT_EQ(server.runToEnd({"--set-up"}, "Set-up pass"), 0) << server.errorOutput().toStdString();
    EXPECT_EQ(IniValue(server, "Port", "TCP"), "2013");
    EXPECT_EQ(IniValue(server, "Port", "HTTP"), "8080");

    ServerProcess other;
    QFile::remove(other.iniPath());
    // A file already at the path set-up would use. Set-up must refuse it and leave its bytes as
    // they are.
    QDir(other.folder()).mkpath("Data");
    QFile file(other.folder() + "/Data/Lab.db");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kept");
    file.close();
    EXPECT_EQ(other.runToEnd({"--set-up"}, "Set-up pass\n"), 1);
    EXPECT_TRUE(other.errorOutput().contains("exists already")) << other.errorOutput().toStdString();
    // The refusal also leaves the ini host unwritten, so no half-finished set-up remains.
    EXPECT_EQ(IniValue(other, "Connection", "Host"), "");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "kept");
}

} // namespace
