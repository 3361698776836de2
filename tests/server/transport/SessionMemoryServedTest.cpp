#include "foundation/utils/Encodings.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "tests/server/support/AdminClient.h"
#include "tests/server/support/ResidentMemory.h"
#include "tests/server/support/SessionShapes.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

#include <cstdio>
#include <functional>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

// What a user without rights can make the server keep: the texts he sends, the state of his
// sessions between their calls, and an answer while it is built. Each is bounded where the server
// takes the memory: a text before it is decoded, a session's providers before they are kept, an
// answer's rows as they are read. Every refusal is in both languages and ends only its call.
namespace {

constexpr qint64 MiB = 1024 * 1024;
const QString ClerkPassword = QStringLiteral("clerk's pass");

RemoteValue L(const QString &text)
{
    return RemoteValue::text(EncodeLetterPairs(text));
}

RemoteValue UL(const QString &text)
{
    return RemoteValue::text(EncodeUrlLetterPairs(text));
}

RemoteValue P(const QString &text)
{
    return RemoteValue::text(text);
}

const char *NameOf(RemoteTransport transport)
{
    return transport == RemoteTransport::Tcp ? "TCP" : "HTTP";
}

// The error a call answered; empty when it answered a result.
QString ErrorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const AppError &error) {
        return error.message();
    }
    return QString();
}

using SessionShapes::QueryOfLength;

class SessionMemory : public testing::Test
{
protected:
    static constexpr int Clerks = 8;

    void SetUp() override
    {
        // Eight users, each with sessions of their own: one user's messages in flight are bounded
        // at 64 MiB, and the drills measure what sessions keep, not that bound. Nor a statement's
        // bound of time: eight answers of 1,500,000 rows at once must meet the answer's bound.
        server.letStatementsRunLong();
        ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
        AdminClient admin(server, RemoteTransport::Tcp);
        for (int clerk = 0; clerk < Clerks; ++clerk)
            admin.addUserWithoutRights(3 + clerk, ClerkName(clerk), ClerkPassword);
    }

    static QString ClerkName(int clerk) { return QStringLiteral("Clerk%1").arg(clerk); }

    std::unique_ptr<AdminClient> clerk(RemoteTransport transport, int clerk = 0) const
    {
        return std::make_unique<AdminClient>(server, transport, ClerkName(clerk), ClerkPassword);
    }

    // A session of each clerk, over TCP and HTTP by turns.
    std::vector<std::unique_ptr<AdminClient>> everyClerk() const
    {
        std::vector<std::unique_ptr<AdminClient>> sessions;
        for (int session = 0; session < Clerks; ++session)
            sessions.push_back(clerk(session % 2 ? RemoteTransport::Http : RemoteTransport::Tcp, session));
        return sessions;
    }

    // Runs the work of every session on a thread of its own, all starting at once.
    static void AtOnce(const std::vector<std::unique_ptr<AdminClient>> &sessions,
                       const std::function<void(AdminClient &, int session)> &work)
    {
        std::latch start(std::ptrdiff_t(sessions.size()));
        std::vector<std::thread> threads;
        for (std::size_t session = 0; session < sessions.size(); ++session) {
            threads.emplace_back([&, session] {
                start.arrive_and_wait();
                work(*sessions[session], int(session));
            });
        }
        for (std::thread &thread : threads)
            thread.join();
    }

    // Waits (at most a minute) until the server's resident memory is under the bound; answers
    // what it is then.
    qint64 residentOnceUnder(qint64 bound) const
    {
        QDeadlineTimer deadline(60000);
        qint64 resident = server.statusBytes("VmRSS:");
        while (resident >= bound && !deadline.hasExpired()) {
            QThread::msleep(50);
            resident = server.statusBytes("VmRSS:");
        }
        return resident;
    }

    ServerProcess server;
};

struct TooLongText {
    const char *name;
    std::function<RemoteValue(AdminClient &)> call;
    const char *english;
    const char *arabic;
};

// Texts far past their bounds, the shapes that took the server's memory to hundreds of megabytes:
// each is refused before its text is decoded, with a text that names the argument and its bound,
// and the session answers its next call.
TEST_F(SessionMemory, TooLongTextsAreRefusedBeforeTheyAreDecodedAndTheSessionGoesOn)
{
    const TooLongText cases[] = {
        {"a provider's name of 30,000,000 characters",
         [](AdminClient &client) { return client.call(QStringLiteral("CloseProvider"), {P(QString(30000000, 'a'))}); },
         "Argument 1 of TMethodAdmin.CloseProvider holds more than 65536 characters, the most it takes; the call was "
         "not run.",
         "المعامل 1 من TMethodAdmin.CloseProvider يحمل أكثر من 65536 حرفاً، وهو أقصى ما يأخذه؛ ولم يُنفذ الاستدعاء."},
        {"a provider's name of 14,000,000 characters, letter pairs",
         [](AdminClient &client) {
             return client.call(QStringLiteral("SetProviderSQLEncr"),
                                {L(QString(14000000, 'a')), UL(QStringLiteral("SELECT 1")), UL({})});
         },
         "Argument 1 of TMethodAdmin.SetProviderSQLEncr holds more than 65536 characters, the most it takes; the call "
         "was not run.",
         "المعامل 1 من TMethodAdmin.SetProviderSQLEncr يحمل أكثر من 65536 حرفاً، وهو أقصى ما يأخذه؛ ولم يُنفذ "
         "الاستدعاء."},
        {"a statement of 3,000,000 characters",
         [](AdminClient &client) {
             return client.call(QStringLiteral("SetProviderSQLEncr"),
                                {L(QStringLiteral("Texts")), UL(QueryOfLength(3000000)), UL({})});
         },
         "Argument 2 of TMethodAdmin.SetProviderSQLEncr holds more than 393216 characters, the most it takes; the call "
         "was not run.",
         "المعامل 2 من TMethodAdmin.SetProviderSQLEncr يحمل أكثر من 393216 حرفاً، وهو أقصى ما يأخذه؛ ولم يُنفذ "
         "الاستدعاء."},
    };
    for (const RemoteTransport transport : {RemoteTransport::Tcp, RemoteTransport::Http}) {
        const std::unique_ptr<AdminClient> client = clerk(transport);
        for (const TooLongText &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << NameOf(transport));
            const ResidentMemoryGrowth memory(server);
            const QString refusal = ErrorOf([&] { c.call(*client); });
            std::printf("[  figure  ] %s, %s: refused, the server's memory rose by %lld MiB at its peak\n", c.name,
                        NameOf(transport), memory.peak() / MiB);
            EXPECT_EQ(refusal, InBothLanguages(QString::fromUtf8(c.english), QString::fromUtf8(c.arabic)));
            EXPECT_EQ(client->lookup(QStringLiteral("secUsers"), QStringLiteral("count(*)"), {}),
                      QString::number(2 + Clerks));
        }
    }
}

// A call that names its class or method in more characters than any has is refused without being
// read further: a short one before any login is asked for, a long one of a logged-in session.
TEST_F(SessionMemory, ALongClassOrMethodNameIsRefused)
{
    const QString refusal =
        InBothLanguages(QStringLiteral("A call names its class and its method in at most 128 characters each; the call "
                                       "was not run."),
                        QStringLiteral("يسمي الاستدعاء صنفه وطريقته بما لا يزيد على 128 حرفاً لكل منهما؛ ولم يُنفذ "
                                       "الاستدعاء."));
    for (const RemoteTransport transport : {RemoteTransport::Tcp, RemoteTransport::Http}) {
        SCOPED_TRACE(NameOf(transport));
        const std::unique_ptr<RemoteConnection> anonymous = server.connect(transport);
        EXPECT_EQ(ErrorOf([&] { anonymous->call(QString(200, 'T'), QStringLiteral("GetVersion")); }), refusal);
        EXPECT_EQ(anonymous->call(QStringLiteral("TMethodAdmin"), QStringLiteral("GetVersion")).result.toText(),
                  QStringLiteral("1.0.2"));
        const std::unique_ptr<AdminClient> client = clerk(transport);
        EXPECT_EQ(ErrorOf([&] { client->call(QString(20000000, 'M'), {}); }), refusal);
        EXPECT_EQ(client->call(QStringLiteral("GetVersion"), {}).toText(), QStringLiteral("1.0.2"));
    }
}

// Texts within what the transports take but past what a statement or a provider's name may hold:
// refused where they are decoded, a provider's as the failure that ErrorMessage tells, a
// statement's as the call's error; the session keeps no provider of either.
TEST_F(SessionMemory, AStatementOrAProviderNamePastItsBoundIsRefusedWhereItIsDecoded)
{
    const std::unique_ptr<AdminClient> client = clerk(RemoteTransport::Tcp);
    const auto setProvider = [&](const QString &name, const QString &sql) {
        return client->call(QStringLiteral("SetProviderSQLEncr"), {L(name), UL(sql), UL({})}).toBool();
    };
    EXPECT_FALSE(setProvider(QStringLiteral("Long"), QueryOfLength(65537)));
    EXPECT_EQ(client->errorMessage(),
              InBothLanguages(QStringLiteral("The statement's text holds 65537 characters, more than the 65536 that a "
                                             "statement may hold."),
                              QStringLiteral("يحمل نص العبارة 65537 حرفاً، أكثر من 65536 حرفاً وهو أقصى ما تحمله "
                                             "العبارة.")));
    EXPECT_TRUE(ErrorOf([&] {
                    client->call(QStringLiteral("GetProviderPages"), {P(QStringLiteral("Long"))});
                }).startsWith(QStringLiteral("Provider name (Long) not found.")));

    EXPECT_FALSE(setProvider(QString(129, 'N'), QStringLiteral("SELECT 1")));
    EXPECT_EQ(client->errorMessage(),
              InBothLanguages(QStringLiteral("A provider's name holds at most 128 characters, not 129."),
                              QStringLiteral("يحمل اسم المزود 128 حرفاً على الأكثر، لا 129.")));

    EXPECT_TRUE(setProvider(QString(128, 'N'), QueryOfLength(65536)));
    const QString criteria = QStringLiteral("Center_id = 1 OR '") + QString(70000, 'x') + QStringLiteral("' = ''");
    const QString statement = QStringLiteral("Select Name_e From Centers Where (") + criteria + QStringLiteral(")");
    EXPECT_EQ(ErrorOf([&] { client->lookup(QStringLiteral("Centers"), QStringLiteral("Name_e"), criteria); }),
              InBothLanguages(QStringLiteral("The statement's text holds %1 characters, more than the 65536 that a "
                                             "statement may hold.")
                                  .arg(statement.size()),
                              QStringLiteral("يحمل نص العبارة %1 حرفاً، أكثر من 65536 حرفاً وهو أقصى ما تحمله "
                                             "العبارة.")
                                  .arg(statement.size())));
}

const QString SessionBoundEnglish = QStringLiteral(
    "The session would keep more than 16 MiB of the server's memory between its calls (its providers' names and SQL "
    "texts, its list of documents handed out); the change was not made.");
const QString SessionBoundArabic = QStringLiteral(
    "ستحتفظ الجلسة بأكثر من 16 ميغابايت من ذاكرة الخادم بين استدعاءاتها (أسماء مزوديها ونصوص SQL، وقائمة "
    "المستندات المسلمة)؛ ولم يُجرَ التغيير.");

// Sessions that end after 15 idle seconds: soon enough to wait for, and longer than a loaded
// machine, or the sanitizer, keeps the client between two of its calls (over 3 s was seen).
class IdleSessions : public SessionMemory
{
protected:
    void SetUp() override
    {
        server.setIni(QStringLiteral("Limits"), QStringLiteral("SessionTimeout"), QStringLiteral("15000"));
        SessionMemory::SetUp();
    }
};

// A session that keeps all it may, over either transport, raises the server's memory by less than
// 64 MiB and gives it back when it ends: a TCP session with its connection, an HTTP session when
// the sweeper ends it after its idle time. Before, 30 providers took 854 MB and 64 statements
// 554 MB, still held by an idle HTTP session.
TEST_F(IdleSessions, ASessionKeepsNoMoreThanItsBoundAndGivesItBackWhenItEnds)
{
    for (const RemoteTransport transport : {RemoteTransport::Tcp, RemoteTransport::Http}) {
        SCOPED_TRACE(NameOf(transport));
        const qint64 before = server.statusBytes("VmRSS:");
        const ResidentMemoryGrowth memory(server);
        std::unique_ptr<AdminClient> client = clerk(transport);
        QString refusal;
        const int kept = SessionShapes::FillSession(*client, refusal);
        const qint64 held = memory.now();
        client.reset();
        const qint64 after = residentOnceUnder(before + 16 * MiB) - before;
        std::printf("[  figure  ] one session, %s: %d providers of 65,536 characters kept, then refused; the server's "
                    "memory rose by %lld MiB at its peak, held %lld MiB, and %lld MiB once the session ended\n",
                    NameOf(transport), kept, memory.peak() / MiB, held / MiB, after / MiB);
        EXPECT_EQ(refusal, InBothLanguages(SessionBoundEnglish, SessionBoundArabic));
        EXPECT_GT(kept, 100);
        ExpectResidentBytesUnder(memory.peak(), 64 * MiB);
        ExpectResidentBytesUnder(after, 16 * MiB);
    }
}

// Eight sessions of eight users fill themselves at once, over both transports: the server's
// memory rises by less than 512 MiB.
TEST_F(SessionMemory, EightSessionsAtOnceKeepLessThanHalfAGibibyte)
{
    const std::vector<std::unique_ptr<AdminClient>> sessions = everyClerk();
    const ResidentMemoryGrowth memory(server);
    QString refusals[Clerks];
    int kept[Clerks] = {};
    AtOnce(sessions, [&](AdminClient &client, int session) {
        kept[session] = SessionShapes::FillSession(client, refusals[session]);
    });
    std::printf("[  figure  ] %d sessions filled at once: the server's memory rose by %lld MiB at its peak, held %lld "
                "MiB\n",
                Clerks, memory.peak() / MiB, memory.now() / MiB);
    for (int session = 0; session < Clerks; ++session) {
        EXPECT_EQ(refusals[session], InBothLanguages(SessionBoundEnglish, SessionBoundArabic));
        EXPECT_GT(kept[session], 100);
    }
    ExpectResidentBytesUnder(memory.peak(), 512 * MiB);
}

// Names of 14,000,000 characters and statements of 3,000,000, sent by eight sessions at once: each
// is refused before it is decoded, so the server holds no more than the messages being read
// (bench/SessionMemoryBench.cpp sends 30 and 64 of them from each session).
TEST_F(SessionMemory, EightSessionsSendingTheLongestTextsRaiseTheServersMemoryByLessThanHalfAGibibyte)
{
    const std::vector<std::unique_ptr<AdminClient>> sessions = everyClerk();
    const ResidentMemoryGrowth memory(server);
    int refused[Clerks] = {};
    AtOnce(sessions, [&](AdminClient &client, int session) {
        refused[session] = SessionShapes::SendLongTexts(client, 2, 2);
    });
    std::printf("[  figure  ] %d sessions at once, each 2 names of 14,000,000 characters and 2 statements of "
                "3,000,000: the server's memory rose by %lld MiB at its peak, held %lld MiB\n",
                Clerks, memory.peak() / MiB, memory.now() / MiB);
    for (const int count : refused)
        EXPECT_EQ(count, 4);
    ExpectResidentBytesUnder(memory.peak(), 512 * MiB);
}

// 1,500,000 rows of an empty text: the rows' values as the server holds them while it builds the
// answer pass the answer's bound long before their text would.
const QString EmptyRows = SessionShapes::EmptyRows(1500000);

const QString AnswerBound =
    InBothLanguages(QStringLiteral("The answer would take more than 16 MiB of the server's memory; ask for fewer rows "
                                   "or columns."),
                    QStringLiteral("ستستهلك الإجابة أكثر من 16 ميغابايت من ذاكرة الخادم؛ اطلب صفوفاً أو أعمدة أقل."));

// GetProviderData of those rows is refused at the answer's bound, one call raising the server's
// memory by less than 256 MiB and eight at once by less than a gibibyte (454 MB for one before,
// 1,404 MB for eight of 600,000 rows); GetProviderPages sends them all, holding none.
TEST_F(SessionMemory, AnAnswerCountsTheMemoryOfItsRowsWhileItIsBuilt)
{
    for (const RemoteTransport transport : {RemoteTransport::Tcp, RemoteTransport::Http}) {
        SCOPED_TRACE(NameOf(transport));
        const std::unique_ptr<AdminClient> client = clerk(transport);
        const ResidentMemoryGrowth data(server);
        EXPECT_EQ(ErrorOf([&] { client->readData(QStringLiteral("Empty"), EmptyRows); }), AnswerBound);
        const qint64 dataPeak = data.peak();
        const ResidentMemoryGrowth pages(server);
        qint64 bytes = 0;
        client->readPages(QStringLiteral("Empty"), EmptyRows, [&](const QByteArray &page) { bytes += page.size(); });
        std::printf("[  figure  ] 1,500,000 empty texts, %s: GetProviderData refused, the server's memory rose by %lld "
                    "MiB at its peak; GetProviderPages sent %lld KiB, rising by %lld MiB\n",
                    NameOf(transport), dataPeak / MiB, bytes / 1024, pages.peak() / MiB);
        EXPECT_GT(bytes, 1500000);
        ExpectResidentBytesUnder(dataPeak, 256 * MiB);
        ExpectResidentBytesUnder(pages.peak(), 256 * MiB);
    }

    const std::vector<std::unique_ptr<AdminClient>> sessions = everyClerk();
    const ResidentMemoryGrowth memory(server);
    QString refusals[Clerks];
    AtOnce(sessions, [&](AdminClient &client, int session) {
        refusals[session] = ErrorOf([&] { client.readData(QStringLiteral("Empty"), EmptyRows); });
    });
    std::printf("[  figure  ] %d GetProviderData of 1,500,000 empty texts at once: the server's memory rose by %lld "
                "MiB at its peak\n",
                Clerks, memory.peak() / MiB);
    for (const QString &refusal : refusals)
        EXPECT_EQ(refusal, AnswerBound);
    ExpectResidentBytesUnder(memory.peak(), 1024 * MiB);
}

} // namespace
