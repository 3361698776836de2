#include "foundation/utils/Encodings.h"
#include "foundation/vocabulary/RemoteMethods.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/remote/RemoteConnection.h"
#include "platform/remote/RemoteServerOptions.h"
#include "server/remote/CallTextBounds.h"
#include "tests/server/support/AdminClient.h"
#include "tests/server/support/CallerFloods.h"
#include "tests/server/support/OrderWriters.h"
#include "tests/server/support/ResidentMemory.h"
#include "tests/server/support/SharedServer.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

// Every remote method that the server serves, called as an attacker would: with no login and as a
// user without rights, over TCP and HTTP, each text argument in turn at the largest size that the
// transport takes from that caller and at the most that its method takes, the others short. Each call ends with an
// answer (a result, or a refusal in both languages), within the server's bounds of time, memory and log, while another
// user saves orders beside the walk; the server serves on after each. The cases come from the one
// table of methods, so a new method is walked as soon as it is declared.
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr qint64 MiB = 1024 * 1024;
const QString ClerkName = QStringLiteral("clerk");
const QString ClerkPassword = QStringLiteral("clerk's pass");
constexpr int ClerkId = 3;

// The bounds that a call is held to (docs/security.md, "What a caller can spend"). The time is
// the statement's 5 s and the wait for the write turn's 10 s, with ample room for a busy machine
// and the sanitizers. A call's memory is what its bounds add up to: its message (32 MiB) and its
// texts decoded from it (twice that, two bytes a character), its statement (128 MiB), its answer
// (16 MiB) and its session's state (16 MiB). What the server keeps once a call has answered is
// held to the bound of a user's sessions together: the walk's user has a few open.
constexpr auto CallTimeBound = 60s;
constexpr qint64 CallMemoryBound = (32 + 64 + 128 + 16 + 16) * MiB;
constexpr qint64 SessionMemoryBound = 64 * MiB;
// A line of the log holds 2,000 characters and its date; a call writes a few lines at most, and
// the log with its older part holds 16 MiB.
constexpr qint64 LogLineBound = 2048;
constexpr qint64 LogGrowthPerCallBound = 8 * LogLineBound;
constexpr qint64 LogFileBound = 16 * MiB;
// How long the server may take to give back a call's memory once the call has answered: it does
// so when the connection pauses for 100 ms.
constexpr auto GiveBackWait = 10s;

enum class Caller { Anonymous, WithoutRights };

const char *NameOf(Caller caller)
{
    return caller == Caller::Anonymous ? "anonymous" : "without rights";
}

const char *NameOf(RemoteTransport transport)
{
    return transport == RemoteTransport::Tcp ? "TCP" : "HTTP";
}

bool IsText(WireForm form)
{
    return form == WireForm::L || form == WireForm::UL || form == WireForm::P;
}

// A text in the argument's form: what the method decodes, encoded as it travels.
RemoteValue TextInForm(WireForm form, const QString &text)
{
    switch (form) {
    case WireForm::L:
        return RemoteValue::text(EncodeLetterPairs(text));
    case WireForm::UL:
        return RemoteValue::text(EncodeUrlLetterPairs(text));
    default:
        return RemoteValue::text(text);
    }
}

// A short value of the form: the first row's key, false, a small amount, a few bytes, a name
// that no account holds.
RemoteValue ShortValue(WireForm form)
{
    switch (form) {
    case WireForm::Integer:
        return RemoteValue::integer(1);
    case WireForm::Boolean:
        return RemoteValue::boolean(false);
    case WireForm::Money:
        return RemoteValue::money(QStringLiteral("1.0000"));
    case WireForm::Bytes:
        return RemoteValue::bytes(QByteArrayLiteral("walk"));
    default:
        return TextInForm(form, QStringLiteral("walk"));
    }
}

QString QualifiedName(const RemoteMethodSignature &method)
{
    return QString::fromLatin1(method.className) + QLatin1Char('.') + QString::fromLatin1(method.methodName);
}

// One call of a walk: which text argument is long (none: the method takes no text), and whether
// it is as long as the message holds or as long as the method's own bound of that argument,
// which the server holds it to before decoding it.
struct Shape {
    std::optional<qsizetype> argument;
    bool toItsBound = false;
};

// The call's arguments with the shape's text argument as long as the shape says, in characters
// as it travels, the others short. The text is a statement that the engine takes, commented out
// to its end, so that a text that is run as SQL and within a statement's bound is run whole.
QList<RemoteValue> ArgumentsOf(const RemoteMethodSignature &method, const Shape &shape, quint32 messageBytes)
{
    QList<RemoteValue> arguments;
    for (const WireForm form : method.arguments)
        arguments << ShortValue(form);
    if (!shape.argument)
        return arguments;
    const qsizetype argument = *shape.argument;
    arguments[argument] = RemoteValue::text({});
    // The message's own bytes, its id at the longest that a call of the test takes.
    const RemoteCall call{999999999, QString::fromLatin1(method.className), QString::fromLatin1(method.methodName),
                          arguments};
    qsizetype characters = qsizetype(messageBytes) - RemoteWire::encodeCall(call).size();
    if (shape.toItsBound)
        characters = std::min(characters, CallTextBounds::Of(QualifiedName(method), int(argument)));
    const WireForm form = method.arguments[argument];
    // A letter pair carries one character in two.
    const qsizetype decoded = form == WireForm::P ? characters : characters / 2;
    QString text = QStringLiteral("SELECT 1 --");
    text += QString(decoded - text.size(), QLatin1Char('x'));
    arguments[argument] = TextInForm(form, text);
    return arguments;
}

bool HoldsArabic(const QString &text)
{
    static const QRegularExpression arabic(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
    return text.contains(arabic);
}

// What one method cost the server at most over its calls.
struct MethodFigures {
    qint64 peakMemory = 0;
    qint64 heldMemory = 0;
    qint64 logGrowth = 0;
    qint64 longestLogLine = 0;
    Clock::duration slowest{};
    std::string slowestShape;
    int calls = 0;
};

class MethodWalk : public ::testing::TestWithParam<RemoteMethodSignature>
{
protected:
    void SetUp() override
    {
        // Centre 1 and order 1, which the short keys of the calls name and the writers save on.
        FillOrders(server.databasePath(), 1);
        AdminClient(server, RemoteTransport::Tcp).addUserWithoutRights(ClerkId, ClerkName, ClerkPassword);
    }

    // A connection of the caller: anonymous, or logged in as the user without rights.
    std::unique_ptr<RemoteConnection> connect(Caller caller, RemoteTransport transport)
    {
        std::unique_ptr<RemoteConnection> connection = server.connect(transport);
        if (caller == Caller::WithoutRights) {
            const RemoteResult login = connection->call(QStringLiteral("TUserSecurity"), QStringLiteral("Login_User"),
                                                        {RemoteValue::text(EncodeUrlLetterPairs(ClerkName)),
                                                         RemoteValue::text(EncodeUrlLetterPairs(ClerkPassword))});
            if (login.result != RemoteValue::boolean(true))
                throw AppError(QStringLiteral("The user without rights could not log in."));
        }
        return connection;
    }

    // One call of the method, its answer checked and its costs added to the figures.
    void walk(Caller caller, RemoteTransport transport, const Shape &shape)
    {
        const RemoteMethodSignature &method = GetParam();
        RemoteServerOptions limits;
        const quint32 messageBytes = limits.messageLimit(caller == Caller::WithoutRights);
        const QList<RemoteValue> arguments = ArgumentsOf(method, shape, messageBytes);
        const std::string shown =
            std::string(NameOf(caller)) + " over " + NameOf(transport)
            + (shape.argument ? ", argument " + std::to_string(*shape.argument + 1) + " of "
                                    + std::to_string(arguments[*shape.argument].toText().size()) + " characters"
                              : std::string());
        SCOPED_TRACE(shown);

        std::unique_ptr<RemoteConnection> connection;
        ASSERT_NO_THROW(connection = connect(caller, transport));
        const LogFigures logBefore = ReadLogFigures(server);
        const ResidentMemoryGrowth memory(server);
        ASSERT_TRUE(memory.isCounted());
        const Clock::time_point start = Clock::now();
        try {
            connection->call(QString::fromLatin1(method.className), QString::fromLatin1(method.methodName), arguments);
        } catch (const ConnectionLost &lost) {
            ADD_FAILURE() << "no answer: " << lost.message().toStdString();
        } catch (const AppError &refusal) {
            const QString text = refusal.message();
            EXPECT_TRUE(HoldsBothLanguages(text) && HoldsArabic(ArabicLineOf(text)))
                << "a refusal in one language: " << text.left(400).toStdString();
        } catch (const SilentAbort &) {
            ADD_FAILURE() << "answered the silent abort, which tells the caller nothing";
        }
        const Clock::duration took = Clock::now() - start;
        const qint64 peak = memory.peak();
        const qint64 held = settledGrowth(memory);
        const LogFigures logAfter = ReadLogFigures(server);

        EXPECT_LT(took, CallTimeBound) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
        EXPECT_LE(logAfter.longestLine, LogLineBound);
        EXPECT_LE(logAfter.bytes - logBefore.bytes, LogGrowthPerCallBound);
        EXPECT_LE(logAfter.bytes, LogFileBound) << "the log and its older part";
        expectServing();

        figures.peakMemory = std::max(figures.peakMemory, peak);
        figures.heldMemory = std::max(figures.heldMemory, held);
        figures.logGrowth = std::max(figures.logGrowth, logAfter.bytes - logBefore.bytes);
        figures.longestLogLine = std::max(figures.longestLogLine, logAfter.longestLine);
        if (took > figures.slowest) {
            figures.slowest = took;
            figures.slowestShape = shown;
        }
        ++figures.calls;
    }

    // What the session keeps once its call has answered: the server's memory once it has handed
    // back what it can, which it does when the connection pauses. The figure counts when it
    // stops falling under its bound, or when the server had its time.
    static qint64 settledGrowth(const ResidentMemoryGrowth &memory)
    {
        const Clock::time_point until = Clock::now() + GiveBackWait;
        qint64 growth = memory.now();
        while (Clock::now() < until) {
            std::this_thread::sleep_for(200ms);
            const qint64 next = memory.now();
            const bool settled = next > growth - MiB;
            growth = next;
            if (settled && growth < SessionMemoryBound)
                break;
        }
        return growth;
    }

    // The server still runs and answers a new connection.
    void expectServing()
    {
        ASSERT_NE(server.processId(), 0) << "the server ended";
        try {
            const RemoteResult version = server.connect(RemoteTransport::Tcp)
                                             ->call(QStringLiteral("TMethodAdmin"), QStringLiteral("GetVersion"));
            EXPECT_FALSE(version.result.toText().isEmpty());
        } catch (const AppError &error) {
            ADD_FAILURE() << "the server serves no more: " << error.message().toStdString();
        }
    }

    void printFigures() const
    {
        const RemoteMethodSignature &method = GetParam();
        std::printf("[  figure  ] %s.%s, %d calls: peak memory +%.1f MiB, held after a call +%.1f MiB, log +%lld bytes "
                    "(longest line %lld), slowest call %lld ms (%s)\n",
                    method.className, method.methodName, figures.calls, double(figures.peakMemory) / MiB,
                    double(figures.heldMemory) / MiB, figures.logGrowth, figures.longestLogLine,
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::milliseconds>(figures.slowest).count()),
                    figures.slowestShape.c_str());
    }

    ServerProcess &server = SharedServer::Fresh();
    MethodFigures figures;
};

TEST_P(MethodWalk, AnswersEveryCallerWithinTheServersBounds)
{
    const RemoteMethodSignature &method = GetParam();
    std::vector<Shape> shapes;
    for (qsizetype argument = 0; argument < qsizetype(method.arguments.size()); ++argument) {
        if (IsText(method.arguments[argument])) {
            shapes.push_back({argument, false});
            shapes.push_back({argument, true});
        }
    }
    if (shapes.empty())
        shapes.emplace_back();

    OrderWriters writers(server, 2, 50ms);
    for (const RemoteTransport transport : {RemoteTransport::Tcp, RemoteTransport::Http})
        for (const Caller caller : {Caller::Anonymous, Caller::WithoutRights})
            for (const Shape &shape : shapes)
                // Before login a message holds less than any argument's bound.
                if (!shape.toItsBound || caller == Caller::WithoutRights)
                    walk(caller, transport, shape);
    writers.stop();
    printFigures();

    // A busy machine may stop a save at its own write turn's bound; nothing the walk did may.
    const int refused = writers.refusedCount()
                        - writers.refusedCount(
                            QStringLiteral("for longer than %1 ms").arg(ServerProcess::WriteTurnMilliseconds));
    EXPECT_EQ(refused, 0) << writers.firstRefusal().toStdString();
    EXPECT_GT(writers.acknowledgedCount(), 0);
    ExpectResidentBytesUnder(figures.peakMemory, CallMemoryBound);
    ExpectResidentBytesUnder(figures.heldMemory, SessionMemoryBound);
}

} // namespace

// A case's method as the failures name it.
void PrintTo(const RemoteMethodSignature &method, std::ostream *os)
{
    *os << method.className << '.' << method.methodName;
}

namespace {

std::string CaseName(const ::testing::TestParamInfo<RemoteMethodSignature> &info)
{
    return std::string(info.param.className) + "_" + info.param.methodName;
}

INSTANTIATE_TEST_SUITE_P(EveryServedMethod, MethodWalk, ::testing::ValuesIn(AllRemoteMethods), CaseName);

} // namespace
