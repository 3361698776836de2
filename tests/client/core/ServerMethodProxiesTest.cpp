/*
 * Checks the client's TMethodAdmin proxy against a local RemoteServer that records each call and
 * answers from a table of cases. Each Case gives the arguments the proxy must put on the wire,
 * what the server answers (result, out values and binary pieces), and a lambda that calls the
 * proxy and checks what it returns. RecordingServer registers one handler per case and keeps only
 * the last call, so the test compares it right after each proxy call. The suite runs over both TCP
 * and HTTP. Further tests check that answers of the wrong shape throw AppError, that
 * RemoteDataProvider rejects a page-count mismatch, and that refusal texts follow the layout
 * direction.
 */
#include "client/core/ServerMethodProxies.h"

#include "client/core/RemoteDataProvider.h"
#include "foundation/common/SharedRefusals.h"
#include "foundation/utils/Encodings.h"
#include "platform/core/Errors.h"
#include "platform/dataset/PacketPage.h"
#include "platform/remote/RemoteServer.h"
#include "tests/platform/remote/RemoteValuePrinter.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

namespace {

RemoteValue integer(qint64 value)
{
    return RemoteValue::integer(value);
}

RemoteValue text(const char *value)
{
    return RemoteValue::text(QString::fromUtf8(value));
}

RemoteValue money(const char *value)
{
    return RemoteValue::money(QString::fromLatin1(value));
}

// A text in the form that its method declares: the proxies take plain texts and encode them.
RemoteValue L(const char *value)
{
    // The expected argument is the encoded form, so a case fails when a proxy sends the plain text
    // or uses the other encoding.
    return RemoteValue::text(EncodeLetterPairs(QString::fromUtf8(value)));
}

RemoteValue UL(const char *value)
{
    // The URL variant is used for conditions and SQL; DLookup, for instance, encodes its table and
    // field with EncodeLetterPairs and its condition with this one.
    return RemoteValue::text(EncodeUrlLetterPairs(QString::fromUtf8(value)));
}

const RemoteValue True = RemoteValue::boolean(true);
const RemoteValue False = RemoteValue::boolean(false);

// One proxy call: what the server must receive, what it answers (with the binary data it sends
// before) and what the caller must get.
struct Case {
    // Also the key the handler is registered under and the name lastCall must report.
    const char *method;
    QList<RemoteValue> expectedArgs;
    RemoteValue result;
    QList<RemoteValue> out;
    // Runs while the server answers this case; it has to call the method named above, since the
    // test compares the recorded name afterwards.
    std::function<void(TMethodAdminClient &)> callAndCheck;
    // Pieces the handler sends with sendData before it sets the result; they are empty unless a
    // case gives them.
    QList<QByteArray> data = {};
};

QList<Case> cases()
{
    return {
        {"Get_Next_ID",
         {L("T"), L("F"), L("C")},
         integer(7),
         {},
         [](TMethodAdminClient &p) { EXPECT_EQ(p.Get_Next_ID("T", "F", "C"), 7); }},
        {"DLookup",
         {L("T"), L("F"), UL("C = 'ضرس'")},
         text("ضرس"),
         {},
         [](TMethodAdminClient &p) { EXPECT_EQ(p.DLookup("T", "F", "C = 'ضرس'"), QStringLiteral("ضرس")); }},
        {"DCount", {L("T"), UL("C")}, integer(3), {}, [](TMethodAdminClient &p) { EXPECT_EQ(p.DCount("T", "C"), 3); }},
        {"DSum",
         {L("T"), L("F"), UL("C")},
         money("922337203685477.5807"),
         {},
         [](TMethodAdminClient &p) {
             // The money text is the largest qint64 count of units at four decimals
             // (9223372036854775807 read as 922337203685477.5807), so the proxy must parse it
             // exactly and not through a double.
             EXPECT_EQ(p.DSum("T", "F", "C"), Money::fromUnits(std::numeric_limits<qint64>::max()));
         }},
        {"Exec", {UL("S")}, True, {}, [](TMethodAdminClient &p) { EXPECT_TRUE(p.Exec("S")); }},
        {"ErrorMessage",
         {},
         text("failed"),
         {},
         [](TMethodAdminClient &p) { EXPECT_EQ(p.ErrorMessage(), QStringLiteral("failed")); }},
        {"GetVersion",
         {},
         text("1.0.2"),
         {},
         [](TMethodAdminClient &p) { EXPECT_EQ(p.GetVersion(), QStringLiteral("1.0.2")); }},
        {"SetProviderSQLEncr",
         {L("P"), UL("Select 1"), UL("")},
         True,
         {},
         [](TMethodAdminClient &p) { EXPECT_TRUE(p.SetProviderSQLEncr("P", "Select 1", "")); }},
        {"RefreshProvider", {L("P")}, False, {}, [](TMethodAdminClient &p) { EXPECT_FALSE(p.RefreshProvider("P")); }},
        {"GetProviderPages",
         {text("P")},
         integer(2),
         {},
         [](TMethodAdminClient &p) {
             // Pages reach the callback in the order they were sent. The first holds an embedded
             // zero byte, built with an explicit length of 6, so cutting at a NUL would fail here.
             QList<QByteArray> pages;
             EXPECT_EQ(p.GetProviderPages("P", [&](QByteArray page) { pages.append(std::move(page)); }), 2);
             EXPECT_EQ(pages, QList<QByteArray>({QByteArray("first\0", 6), QByteArray("second")}));
         },
         {QByteArray("first\0", 6), QByteArray("second")}},
        {"ApplyProviderUpdates",
         {text("P"), text(R"({"changes":[]})"), integer(-1)},
         text(R"({"errors":[]})"),
         {},
         [](TMethodAdminClient &p) {
             // The provider name and update text go as plain text here, unlike the encoded
             // provider name of SetProviderSQLEncr and RefreshProvider.
             EXPECT_EQ(p.ApplyProviderUpdates("P", R"({"changes":[]})", -1), QStringLiteral(R"({"errors":[]})"));
         }},
        {"GetServerDateAndTime",
         {},
         {},
         {integer(20131021), integer(905)},
         [](TMethodAdminClient &p) {
             // The answer comes only through out values, with the case's result left empty.
             int date = 0;
             int time = 0;
             p.GetServerDateAndTime(date, time);
             EXPECT_EQ(date, 20131021);
             EXPECT_EQ(time, 905);
         }},
        {"GetNextOrderStatus",
         {integer(5)},
         integer(8),
         {},
         [](TMethodAdminClient &p) { EXPECT_EQ(p.GetNextOrderStatus(5), 8); }},
        {"GetPrevOrderStatus",
         {integer(5)},
         integer(6),
         {},
         [](TMethodAdminClient &p) { EXPECT_EQ(p.GetPrevOrderStatus(5), 6); }},
        {"CalcMaterialsCosts",
         {integer(5)},
         money("100.5000"),
         {},
         [](TMethodAdminClient &p) { EXPECT_EQ(p.CalcMaterialsCosts(5), Money::fromUnits(1005000)); }},
        {"CalcEarlyDeliveryCost",
         {integer(5)},
         money("-0.0001"),
         {},
         [](TMethodAdminClient &p) { EXPECT_EQ(p.CalcEarlyDeliveryCost(5), Money::fromUnits(-1)); }},
        {"CalcLabTestCosts",
         {integer(5)},
         money("0.0000"),
         {},
         [](TMethodAdminClient &p) { EXPECT_EQ(p.CalcLabTestCosts(5), Money()); }},
        {"GetToothPositions",
         {integer(11)},
         {},
         {integer(12), integer(21), integer(41), integer(0)},
         [](TMethodAdminClient &p) {
             // The variables start with values that differ from the answers, so an out parameter
             // left untouched fails. The server's 0 must also overwrite the 4.
             int right = 1, left = 2, top = 3, bottom = 4;
             p.GetToothPositions(11, right, left, top, bottom);
             EXPECT_EQ(QList<int>({right, left, top, bottom}), QList<int>({12, 21, 41, 0}));
         }},
        {"GetToothColors",
         {integer(5), integer(11)},
         {},
         {integer(90), integer(80), integer(70), integer(60), integer(50), integer(40), integer(30), integer(20),
          integer(10)},
         [](TMethodAdminClient &p) {
             // Same check for the nine-element array: every slot starts different from its answer.
             std::array<int, 9> colours{1, 2, 3, 4, 5, 6, 7, 8, 9};
             p.GetToothColors(5, 11, colours);
             EXPECT_EQ(colours, (std::array<int, 9>{90, 80, 70, 60, 50, 40, 30, 20, 10}));
         }},
        {"UpdateCustLedger",
         {integer(3), integer(20240131), money("10.5000"), money("0.0000")},
         True,
         {},
         [](TMethodAdminClient &p) {
             // Money::fromString("10.5") must go on the wire as "10.5000" and Money() as "0.0000",
             // so amounts always travel with four decimals.
             EXPECT_TRUE(p.UpdateCustLedger(3, 20240131, Money::fromString("10.5"), Money()));
         }},
        {"UserCashAmount",
         {integer(2), integer(20240131)},
         money("-3.2500"),
         {},
         [](TMethodAdminClient &p) { EXPECT_EQ(p.UserCashAmount(2, 20240131), Money::fromString("-3.25")); }},
        {"PreviousCashAmount",
         {integer(20240131), integer(2)},
         money("1.0000"),
         {},
         [](TMethodAdminClient &p) { EXPECT_EQ(p.PreviousCashAmount(20240131, 2), Money::fromInteger(1)); }},
        {"ValidateCashLedger",
         {integer(2), integer(20240131), money("0.1000"), integer(20240101), money("0.2000"), integer(1), True},
         False,
         {},
         [](TMethodAdminClient &p) {
             // Integers, money values and the trailing boolean must reach the wire in exactly the
             // proxy's parameter order.
             EXPECT_FALSE(p.ValidateCashLedger(2, 20240131, Money::fromString("0.1"), 20240101,
                                               Money::fromString("0.2"), 1, true));
         }},
        {"UpdateCashLedger",
         {integer(20240131), money("0.0000"), money("99.9900")},
         True,
         {},
         [](TMethodAdminClient &p) { EXPECT_TRUE(p.UpdateCashLedger(20240131, Money(), Money::fromString("99.99"))); }},
        {"DeleteVoucher",
         {integer(1), integer(7), True},
         True,
         {},
         [](TMethodAdminClient &p) { EXPECT_TRUE(p.DeleteVoucher(1, 7, true)); }},
    };
}

// A server whose TMethodAdmin records each call's arguments and answers from the table.
class RecordingServer
{
public:
    // Registers one TMethodAdmin handler per case with that case's argument count. Each handler
    // captures its case by value, so it does not depend on the table after construction. The
    // handler records the call before answering, so lastCall is already set when the proxy
    // returns.
    explicit RecordingServer(const QList<Case> &table)
    {
        RemoteDispatcher dispatcher;
        for (const Case &c : table) {
            dispatcher.addMethod(QStringLiteral("TMethodAdmin"), QString::fromLatin1(c.method),
                                 int(c.expectedArgs.size()), [this, c](RemoteCallContext &call) {
                                     record(call.call().methodName, call.call().args);
                                     for (const QByteArray &piece : c.data)
                                         call.sendData(piece);
                                     call.setResult(c.result);
                                     for (const RemoteValue &value : c.out)
                                         call.addOut(value);
                                 });
        }
        RemoteServerOptions options;
        // Only the address is set; the test reads the ports back from the server after start.
        options.bindAddress = QStringLiteral("127.0.0.1");
        m_server = std::make_unique<RemoteServer>(std::move(dispatcher), options);
        m_server->start();
    }

    // There is one connection per server, and the returned reference lives only as long as this
    // object, so a proxy built on it must not outlive the RecordingServer.
    RemoteConnection &connect(RemoteTransport transport)
    {
        // HTTP uses the server's separate HTTP port, not the TCP one.
        m_connection.open({transport, QStringLiteral("127.0.0.1"),
                           transport == RemoteTransport::Tcp ? m_server->tcpPort() : m_server->httpPort(),
                           {}});
        return m_connection;
    }

    // Handlers write m_last on the server's side while the test reads it here, hence the lock. The
    // pair is returned by value.
    std::pair<QString, QList<RemoteValue>> lastCall()
    {
        std::lock_guard lock(m_mutex);
        return m_last;
    }

private:
    void record(const QString &method, const QList<RemoteValue> &args)
    {
        std::lock_guard lock(m_mutex);
        m_last = {method, args};
    }

    std::mutex m_mutex;
    std::pair<QString, QList<RemoteValue>> m_last;
    // Declared after the mutex and m_last, so it is destroyed before them and no handler that
    // captured this can outlive them.
    std::unique_ptr<RemoteServer> m_server;
    RemoteConnection m_connection;
};

class MethodAdminProxy : public ::testing::TestWithParam<RemoteTransport>
{};

TEST_P(MethodAdminProxy, EachMethodSendsItsArgumentsInOrderAndReadsItsAnswer)
{
    const QList<Case> table = cases();
    RecordingServer server(table);
    // One connection serves every case in turn, so each call also shows that the previous one left
    // the session usable.
    TMethodAdminClient proxy(server.connect(GetParam()));
    for (const Case &c : table) {
        SCOPED_TRACE(c.method);
        c.callAndCheck(proxy);
        // Compared after the call, so a failure names the method whose arguments or name differ.
        const auto [method, args] = server.lastCall();
        EXPECT_EQ(method, QString::fromLatin1(c.method));
        EXPECT_EQ(args, c.expectedArgs);
    }
}

TEST_P(MethodAdminProxy, AnswersOfAnotherShapeAreErrors)
{
    // Three answers are bent out of shape: one out value too few, money as a real number, and the
    // version as an integer. The other cases answer as before.
    QList<Case> table = cases();
    for (Case &c : table) {
        const QLatin1String method(c.method);
        if (method == QLatin1String("GetServerDateAndTime"))
            c.out.removeLast();
        else if (method == QLatin1String("DSum"))
            c.result = RemoteValue::real(12.5); // money never travels as a binary number
        else if (method == QLatin1String("GetVersion"))
            c.result = integer(102);
    }
    RecordingServer server(table);
    TMethodAdminClient proxy(server.connect(GetParam()));
    int date = 0;
    int time = 0;
    EXPECT_THROW(proxy.GetServerDateAndTime(date, time), AppError);
    EXPECT_THROW(proxy.DSum("T", "F", "C"), AppError);
    EXPECT_THROW(proxy.GetVersion(), AppError);
    // After three errors, the same connection still answers a well-formed call.
    EXPECT_EQ(proxy.DCount("T", "C"), 3); // the connection goes on
}

// The name lambda gives the instantiations the readable suffixes Tcp and Http.
INSTANTIATE_TEST_SUITE_P(Transports, MethodAdminProxy, ::testing::Values(RemoteTransport::Tcp, RemoteTransport::Http),
                         [](const auto &info) { return info.param == RemoteTransport::Tcp ? "Tcp" : "Http"; });

// A provider's rows are whole only when the pages that came are the pages the server announced.
TEST(RemoteDataProvider, TakesTheRowsOnlyWhenThePagesThatCameAreThoseAnnounced)
{
    // One packet of two rows that PacketPage writes as exactly one page (the assert checks this),
    // so the counts below are in pages.
    DataPacket packet;
    packet.fields = {{QStringLiteral("Name_e"), FieldType::String, 20}};
    packet.rows = {{QStringLiteral("Crown")}, {QStringLiteral("Bridge")}};
    const QList<QByteArray> pages = PacketPage::Write(packet);
    ASSERT_EQ(pages.size(), 1);

    struct Answer {
        const char *what;
        int announced;
        QList<QByteArray> sent;
        bool whole;
    };
    // Each answer pairs the announced count (the call's result) with the pages actually sent.
    // Equal counts give the rows back; one page short, one extra page, or no page at all must
    // throw AppError.
    for (const Answer &answer : {Answer{"as announced", 1, pages, true},
                                 Answer{"a page short", 2, pages, false},
                                 Answer{"a page more", 1, pages + pages, false},
                                 Answer{"no page", 0, {}, false}}) {
        SCOPED_TRACE(answer.what);
        // callAndCheck is left empty because here the provider, not the table, makes the call.
        RecordingServer server({{"GetProviderPages", {text("Lists")}, integer(answer.announced), {}, {}, answer.sent}});
        TMethodAdminClient admin(server.connect(RemoteTransport::Tcp));
        RemoteDataProvider provider(admin);
        if (answer.whole)
            EXPECT_EQ(provider.fetchData(QStringLiteral("Lists")).rows, packet.rows);
        else
            EXPECT_THROW(provider.fetchData(QStringLiteral("Lists")), AppError);
    }
}

} // namespace

namespace {

TEST(ServerErrorText, RefusalsInTheApplicationsLanguage)
{
    RemoteDispatcher dispatcher;
    dispatcher.addMethod(QStringLiteral("TMethodAdmin"), QStringLiteral("GetVersion"), 0,
                         [](RemoteCallContext &) { throw AppError(NotLoggedInRefusal().inBothLanguages()); });
    dispatcher.addMethod(QStringLiteral("TMethodAdmin"), QStringLiteral("ErrorMessage"), 0,
                         [](RemoteCallContext &) { throw AppError(QStringLiteral("no such table: Centers")); });
    RemoteServerOptions options;
    options.bindAddress = QStringLiteral("127.0.0.1");
    RemoteServer server(std::move(dispatcher), options);
    server.start();
    RemoteConnection connection;
    connection.open({RemoteTransport::Tcp, QStringLiteral("127.0.0.1"), server.tcpPort(), {}});
    TMethodAdminClient proxy(connection);

    // Returns the AppError's message, or a null QString when the call did not throw.
    const auto errorOf = [](const std::function<void()> &call) {
        try {
            call();
        } catch (const AppError &error) {
            return error.message();
        }
        return QString();
    };
    // Right-to-left layout selects the Arabic half of a two-language refusal.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(errorOf([&] { proxy.GetVersion(); }), NotLoggedInRefusal().arabic);
    // An error that is no known refusal passes through unchanged, whatever the direction.
    EXPECT_EQ(errorOf([&] { proxy.ErrorMessage(); }), QStringLiteral("no such table: Centers"));
    EXPECT_EQ(ServerErrorText(NoPermissionRefusal().inBothLanguages()), NoPermissionRefusal().arabic);
    // A refusal that names its task in both languages differs from the bare one, so
    // ServerErrorText returns it whole rather than one language.
    const QString withTask =
        NoPermissionRefusal(QStringLiteral("delete the group"), QStringLiteral("حذف المجموعة")).inBothLanguages();
    EXPECT_EQ(ServerErrorText(withTask), withTask) << "a refusal that names its task is another text";
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    // The same server answer now gives the English half, so the language is chosen on the client
    // when the error is read.
    EXPECT_EQ(errorOf([&] { proxy.GetVersion(); }), NotLoggedInRefusal().english);
}

} // namespace
