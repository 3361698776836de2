#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "tests/server/support/AdminClient.h"
#include "tests/server/support/OrderWriters.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

// Statements whose one call of like() would run for minutes, through the real server, beside
// another user who saves an order every 50 ms: as reads (an Exec of a SELECT, a lookup) they are
// stopped at the statement's bound and hold no write turn; as a write (an UPDATE of units by a
// user with the units' right) at the write turn's. Each is refused with its bound's text in both
// languages, and none of the other user's saves is refused.
namespace {

using namespace std::chrono_literals;

const QString ClerkPassword = QStringLiteral("clerk's pass");

// The longest pattern and value a client statement may make: 50,000 bytes, and 1 MiB less a byte.
const QString Matching = QStringLiteral("like('%' || printf('%.*c', 49998, 'a') || 'b', printf('%.*c', 1048575, 'a'))");

const QString StatementBoundText = QStringLiteral("The statement ran longer than 5000 ms and was stopped.\n"
                                                  "استغرقت العبارة أكثر من 5000 مللي ثانية فأُوقفت.");
const QString TurnBoundText =
    QStringLiteral("The call's statements held the write turn for longer than 200 ms and were stopped; nothing of "
                   "the call was stored.\n"
                   "احتجزت عبارات الاستدعاء دور الكتابة أكثر من 200 مللي ثانية فأُوقفت؛ ولم يُحفظ شيء من الاستدعاء.");

// What a call answered of its refusal: the error of its reply, or the session's error message
// when it answered that it failed.
QString RefusalOf(AdminClient &client, const std::function<bool()> &call)
{
    try {
        return call() ? QString() : client.errorMessage();
    } catch (const AppError &error) {
        return error.message();
    }
}

class FunctionBoundServed : public testing::Test
{
protected:
    void SetUp() override
    {
        // The centre that the other user's saves name, and an order.
        FillOrders(server.databasePath(), 1);
        server.useTheUsualWriteTurn();
        ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
        AdminClient admin(server, RemoteTransport::Tcp);
        admin.addUserWithoutRights(3, QStringLiteral("Clerk"), ClerkPassword);
        admin.addUserWithoutRights(4, QStringLiteral("UnitsClerk"), ClerkPassword);
        ASSERT_TRUE(admin.exec(QStringLiteral("INSERT INTO secUsersList (User_id, Sec_ID, Sec_name, Features) "
                                              "VALUES (4, 1, 'Units_List', 15)")))
            << admin.errorMessage().toStdString();
        ASSERT_TRUE(admin.exec(QStringLiteral("INSERT INTO Units (Unit_id, Name_a, Name_e) VALUES (1, 'u', 'u')")))
            << admin.errorMessage().toStdString();
    }

    ServerProcess server;
};

TEST_F(FunctionBoundServed, ALongCallIsStoppedAtItsStatementsBoundAndHoldsNoOtherUsersSave)
{
    AdminClient reader(server, RemoteTransport::Tcp, QStringLiteral("Clerk"), ClerkPassword);
    AdminClient lookup(server, RemoteTransport::Http, QStringLiteral("Clerk"), ClerkPassword);
    AdminClient writer(server, RemoteTransport::Tcp, QStringLiteral("UnitsClerk"), ClerkPassword);
    struct Case {
        const char *name;
        AdminClient &client;
        std::function<bool()> call;
        const QString &refusal;
    };
    const Case cases[] = {
        {"Exec of a SELECT", reader, [&] { return reader.exec(QStringLiteral("SELECT ") + Matching); },
         StatementBoundText},
        {"DLookup", lookup,
         [&] { return !lookup.lookup(QStringLiteral("Units"), QStringLiteral("count(*)"), Matching).isNull(); },
         StatementBoundText},
        {"Exec of an UPDATE", writer,
         [&] { return writer.exec(QStringLiteral("UPDATE Units SET Name_e = 'v' WHERE ") + Matching); }, TurnBoundText},
    };
    OrderWriters saves(server, 1, 50ms);
    std::vector<std::thread> threads;
    QString refusals[std::size(cases)];
    for (size_t i = 0; i < std::size(cases); ++i) {
        threads.emplace_back([&, i] {
            const auto start = std::chrono::steady_clock::now();
            refusals[i] = RefusalOf(cases[i].client, cases[i].call);
            std::printf("[  figure  ] %s answered after %lld ms\n", cases[i].name,
                        qlonglong(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now()
                                                                                        - start)
                                      .count()));
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    saves.stop();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(refusals[i], cases[i].refusal) << cases[i].name;
    std::printf("[  figure  ] beside them %d saves, %d refused\n", saves.acknowledgedCount(), saves.refusedCount());
    EXPECT_GT(saves.acknowledgedCount(), 0);
    EXPECT_EQ(saves.refusedCount(), 0) << saves.firstRefusal().toStdString();
    AdminClient admin(server, RemoteTransport::Tcp);
    EXPECT_EQ(admin.lookup(QStringLiteral("Units"), QStringLiteral("Name_e"), QStringLiteral("Unit_id = 1")),
              QStringLiteral("u"))
        << "nothing of the stopped UPDATE is stored";
}

// The ini file's bound of the write turn is the one a call is held to, and the one it names.
TEST_F(FunctionBoundServed, TheWriteTurnsBoundIsTheIniFiles)
{
    server.stop();
    server.setIni(QStringLiteral("Limits"), QStringLiteral("WriteTurnTimeout"), QStringLiteral("300"));
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    AdminClient writer(server, RemoteTransport::Tcp, QStringLiteral("UnitsClerk"), ClerkPassword);
    EXPECT_EQ(RefusalOf(writer,
                        [&] {
                            return writer.exec(QStringLiteral("UPDATE Units SET Name_e = 'v' WHERE ") + Matching);
                        }),
              QString(TurnBoundText).replace(QStringLiteral("200"), QStringLiteral("300")));
}

// A table function is refused as what it is, the first time a session's thread meets it and
// after.
TEST_F(FunctionBoundServed, ATableFunctionIsRefusedAsSuch)
{
    AdminClient clerk(server, RemoteTransport::Tcp, QStringLiteral("Clerk"), ClerkPassword);
    const QString refusal =
        InBothLanguages(QStringLiteral("A statement sent to the server may not read the table function "
                                       "pragma_temp_store: it reads tables and views only (a PRAGMA's value is read "
                                       "with the PRAGMA itself)."),
                        QStringLiteral("لا يجوز لعبارة مرسلة إلى الخادم أن تقرأ دالة الجدول pragma_temp_store: فهي "
                                       "تقرأ الجداول وطرق العرض فقط (وتُقرأ قيمة PRAGMA بعبارة PRAGMA نفسها)."));
    for (const QString &sql : {QStringLiteral("SELECT * FROM pragma_temp_store"),
                               QStringLiteral("SELECT temp_store FROM pragma_temp_store")}) {
        EXPECT_FALSE(clerk.exec(sql)) << sql.toStdString();
        EXPECT_EQ(clerk.errorMessage(), refusal) << sql.toStdString();
    }
}

} // namespace
