#include "foundation/utils/Encodings.h"
#include "foundation/utils/IniFile.h"
#include "foundation/vocabulary/Version.h"
#include "platform/db/Connection.h"
#include "platform/remote/RemoteSocket.h"
#include "server/schema/DatabaseSchema.h"
#include "server/security/PasswordHash.h"
#include "tests/server/support/ServerProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sodium.h>

#include <functional>

namespace {

// A stored hash made at the cost every real server uses: 64 MiB and two passes.
bool AtInteractiveCost(const QString &hash)
{
    return hash.startsWith(QLatin1String("$argon2id$"))
           && crypto_pwhash_str_needs_rehash(hash.toLatin1().constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                             crypto_pwhash_MEMLIMIT_INTERACTIVE)
                  == 0;
}

struct StartFailure {
    const char *what;
    // Spoils the prepared set-up; a socket it answers stays open while the program runs.
    std::function<RemoteSocket::Handle(ServerProcess &)> spoil;
    QString expected;
};

RemoteSocket::Handle SetIni(ServerProcess &server, const QString &section, const QString &key, const QString &value)
{
    server.setIni(section, key, value);
    return {};
}

const QString PortDialog = QStringLiteral("The port dialog asks");
const QString SetUpWindow = QStringLiteral("The database set-up window asks");

TEST(ServerStartup, AsksInItsStartUpWindowsForWhatItLacks)
{
    const StartFailure failures[] = {
        {"no ini file", [](ServerProcess &s) { QFile::remove(s.iniPath()); return RemoteSocket::Handle(); },
         PortDialog},
        {"no TCP port", [](ServerProcess &s) { return SetIni(s, "Port", "TCP", "0"); }, PortDialog},
        {"a TCP port that is no number", [](ServerProcess &s) { return SetIni(s, "Port", "TCP", "eighty"); },
         PortDialog},
        {"a port beyond the range", [](ServerProcess &s) { return SetIni(s, "Port", "HTTP", "70000"); }, PortDialog},
        {"no database set up", [](ServerProcess &s) { return SetIni(s, "Connection", "Host", "***"); }, SetUpWindow},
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
             const QString other = s.folder() + "/Other.db";
             db::Connection(other, {.create = true}).execute("CREATE TABLE Notes (Text VarChar(10))");
             return SetIni(s, "Connection", "Data source", other);
         },
         "is no database of this system"},
    };
    for (const StartFailure &failure : failures) {
        SCOPED_TRACE(failure.what);
        ServerProcess server;
        failure.spoil(server);
        const QString window = failure.expected == PortDialog ? PortDialog : SetUpWindow;
        ASSERT_TRUE(server.startUntil(window)) << server.errorOutput().toStdString();
        EXPECT_TRUE(server.errorOutput().contains(failure.expected)) << server.errorOutput().toStdString();
        EXPECT_FALSE(server.errorOutput().contains(" serves TCP port "));
        EXPECT_EQ(server.stop(), 1) << "a start-up window ended by a signal ends the program";
        EXPECT_TRUE(server.logText().contains(failure.expected)) << server.logText().toStdString();
        EXPECT_FALSE(QFile::exists(server.folder() + "/Missing.db")) << "the server never creates a database";
    }
}

TEST(ServerStartup, ABusyPortGivesTheBindErrorAndEndsBeforeAnyStartUpWindow)
{
    const StartFailure busyPorts[] = {
        {"a TCP port in use", [](ServerProcess &s) { return RemoteSocket::listenOn("127.0.0.1", s.tcpPort()); },
         "Could not bind socket. Address and port are already in use"},
        {"an HTTP port in use", [](ServerProcess &s) { return RemoteSocket::listenOn("127.0.0.1", s.httpPort()); },
         "Could not bind socket. Address and port are already in use"},
    };
    for (const StartFailure &failure : busyPorts) {
        SCOPED_TRACE(failure.what);
        ServerProcess server;
        db::Connection(server.databasePath())
            .execute("UPDATE Settings SET Setting_value = '1.0.0' WHERE Setting_id = 1");
        const RemoteSocket::Handle held = failure.spoil(server);
        EXPECT_EQ(server.runToEnd(), 1);
        EXPECT_TRUE(server.errorOutput().contains(failure.expected)) << server.errorOutput().toStdString();
        EXPECT_TRUE(server.errorOutput().contains("in use")) << "the transport's own text follows";
        EXPECT_TRUE(server.logText().contains(failure.expected));
        EXPECT_EQ(db::Connection(server.databasePath()).scalar("SELECT Setting_value FROM Settings WHERE Setting_id = 1"),
                  "1.0.0")
            << "the database is not touched";

        server.setIni("Connection", "Host", "***");
        EXPECT_EQ(server.runToEnd(), 1);
        EXPECT_FALSE(server.errorOutput().contains(SetUpWindow)) << server.errorOutput().toStdString();
    }
}

TEST(ServerStartup, BringsAnOlderDatabaseVersionUpToDateAndSaysSo)
{
    ServerProcess server;
    db::Connection(server.databasePath()).execute("UPDATE Settings SET Setting_value = '1.0.0' WHERE Setting_id = 1");
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    EXPECT_TRUE(server.errorOutput().contains(QStringLiteral("Program upgrade completed to Version:") + ProgramVersion))
        << server.errorOutput().toStdString();
    EXPECT_EQ(db::Connection(server.databasePath()).scalar("SELECT Setting_value FROM Settings WHERE Setting_id = 1"),
              ProgramVersion);
    EXPECT_EQ(server.stop(), 0);

    ASSERT_TRUE(server.start());
    EXPECT_EQ(server.errorOutput().count("Program upgrade completed"), 1) << "a current version is left alone";
}

// A database made before the usage triggers, the later indexes, the books' paid-total triggers
// or the stored bounds gets them at start; a bounds trigger or paid-total view of another text is
// put right.
TEST(ServerStartup, GivesADatabaseMadeBeforeTheLaterTriggersAndIndexesThemOnEveryStart)
{
    const QString later = QStringLiteral("(type = 'trigger' AND (name GLOB '*_KeepWhileUsed' OR name GLOB '*_Bounds_*' "
                                         "OR name GLOB 'Orders_PaidTotal_*')) OR name IN ('Order_Details_Key_3', "
                                         "'Vouchers_Key_4', 'OrderCashPaid')");
    const QString added = QStringLiteral("SELECT group_concat(name || ': ' || sql, ' ') FROM (SELECT name, sql FROM "
                                         "sqlite_schema WHERE %1 ORDER BY name)")
                              .arg(later);
    ServerProcess server;
    const QString made = db::Connection(server.databasePath()).scalar(added).toString();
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
        const QString names = older
                                  .scalar(QStringLiteral("SELECT group_concat(name, ' ') FROM sqlite_schema "
                                                         "WHERE type = 'trigger' AND name <> 'Vouchers_Bounds_Insert' "
                                                         "AND (%1)")
                                              .arg(later))
                                  .toString();
        for (const QString &name : names.split(QLatin1Char(' ')))
            older.execute(QStringLiteral("DROP TRIGGER ") + name);
        older.execute(QStringLiteral("DROP TRIGGER Vouchers_Bounds_Insert"));
        older.execute(
            QStringLiteral("CREATE TRIGGER Vouchers_Bounds_Insert BEFORE INSERT ON Vouchers BEGIN SELECT 1; END"));
        older.execute(QStringLiteral("DROP INDEX Order_Details_Key_3"));
        older.execute(QStringLiteral("DROP INDEX Vouchers_Key_4"));
        // The view as older builds made it.
        older.execute(QStringLiteral("DROP VIEW OrderCashPaid"));
        older.execute(QStringLiteral("CREATE VIEW OrderCashPaid AS SELECT Order_id, 0 AS Units FROM Vouchers "
                                     "WHERE Voucher_type IN (0, 1) GROUP BY Order_id"));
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
    EXPECT_EQ(server.connect(RemoteTransport::Tcp)->call("TMethodAdmin", "GetVersion").result,
              RemoteValue::text(ProgramVersion));
}

TEST(ServerStartup, StopsCleanlyOnTerminateAndInterruptWhileClientsAreConnected)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        ServerProcess server;
        ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
        const auto tcp = server.connect(RemoteTransport::Tcp);
        const auto http = server.connect(RemoteTransport::Http);
        EXPECT_EQ(tcp->call("TMethodAdmin", "GetVersion").result, RemoteValue::text(ProgramVersion));
        EXPECT_EQ(http->call("TMethodAdmin", "GetVersion").result, RemoteValue::text(ProgramVersion));

        EXPECT_EQ(server.stop(signal), 0) << server.errorOutput().toStdString();
        EXPECT_TRUE(server.logText().contains("Dravenor Server stopped.")) << server.logText().toStdString();
        EXPECT_THROW(tcp->call("TMethodAdmin", "GetVersion"), AppError);
    }
}

} // namespace

namespace {

QString IniValue(const ServerProcess &server, const QString &section, const QString &key)
{
    return IniFile(server.iniPath()).read(section, key);
}

TEST(ServerSetUp, CreatesTheDatabaseOnceAndTheServerThenServesItsAdministrator)
{
    ServerProcess server;
    server.setIni("Connection", "Host", "***");
    const QString database = server.folder() + "/Data/Lab.db";

    EXPECT_EQ(server.runToEnd({"--set-up"}, "Set-up pass\n"), 0) << server.errorOutput().toStdString();
    EXPECT_EQ(IniValue(server, "Connection", "Host"), "local");
    EXPECT_EQ(IniValue(server, "Connection", "Data source"), database);
    EXPECT_EQ(IniValue(server, "Port", "TCP"), QString::number(server.tcpPort())) << "ports already set stay";
    db::Connection created(database);
    EXPECT_TRUE(HasRequiredTables(created));
    created.execute("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (1, 'a', 'a')");

    EXPECT_EQ(server.runToEnd({"--set-up"}, "Another pass\n"), 0);
    EXPECT_TRUE(server.errorOutput().contains("nothing was changed"));
    EXPECT_EQ(db::Connection(database).scalar("SELECT count(*) FROM Centers").toInt(), 1);

    const QString hashSql = QStringLiteral("SELECT User_pass FROM secUsers WHERE User_id = 2");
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
    EXPECT_EQ(client
                  ->call("TUserSecurity", "SetUserPassword",
                         {RemoteValue::integer(2), RemoteValue::text(EncodeUrlLetterPairs("New pass"))})
                  .result,
              RemoteValue::boolean(true));
    EXPECT_TRUE(AtInteractiveCost(db::Connection(database).scalar(hashSql).toString()));
    EXPECT_FALSE(server.logText().contains("Set-up pass"));
    EXPECT_FALSE(server.logText().contains(QLatin1String(QuickPasswordHashesVariable)));
}

TEST(ServerStartup, HashesAtTheLowestCostOnlyWhenATestAsksAndSaysSo)
{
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
    EXPECT_TRUE(server.logText().contains(QLatin1String(QuickPasswordHashesVariable)));
}

TEST(ServerSetUp, SetsTheDefaultPortsAndNeverLeavesAHalfSetUp)
{
    ServerProcess server;
    QFile::remove(server.iniPath());
    EXPECT_EQ(server.runToEnd({"--set-up"}, "\n"), 1) << "an empty password is refused";
    EXPECT_FALSE(QFile::exists(server.folder() + "/Data/Lab.db"));
    EXPECT_EQ(IniValue(server, "Connection", "Host"), "");
    EXPECT_EQ(server.runToEnd({"--set-up"}, "Set-up pass"), 0) << server.errorOutput().toStdString();
    EXPECT_EQ(IniValue(server, "Port", "TCP"), "2013");
    EXPECT_EQ(IniValue(server, "Port", "HTTP"), "8080");

    ServerProcess other;
    QFile::remove(other.iniPath());
    QDir(other.folder()).mkpath("Data");
    QFile file(other.folder() + "/Data/Lab.db");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kept");
    file.close();
    EXPECT_EQ(other.runToEnd({"--set-up"}, "Set-up pass\n"), 1);
    EXPECT_TRUE(other.errorOutput().contains("exists already")) << other.errorOutput().toStdString();
    EXPECT_EQ(IniValue(other, "Connection", "Host"), "");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "kept");
}

} // namespace
