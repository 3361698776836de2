// What a user without rights can make DravenorSvr keep, at the sizes that once took it to a
// gigabyte and more, each figure the rise of the server's resident memory (from /proc) at its
// peak, what it still held, and for a session that ended what it held after its end:
// - long texts: 30 provider names of 14,000,000 characters and 64 statements of 3,000,000 from one
//   session over TCP and over HTTP, then from eight sessions at once;
// - full sessions: providers of the longest statement until the session's bound refuses one, then
//   64 statements of that length through one provider, from one session over each transport, then
//   from eight at once;
// - answers of empty texts: GetProviderData of 1,500,000 rows from one session, then of 600,000 and
//   of 1,500,000 rows from eight at once, and GetProviderPages of 1,500,000 rows.
// Eight users take a session each, so that one user's bound of messages in flight stays aside.
//
//   session_memory_bench

#include "bench/support/BenchRun.h"
#include "platform/core/Errors.h"
#include "tests/server/support/AdminClient.h"
#include "tests/server/support/SessionShapes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr qint64 MiB = 1024 * 1024;
constexpr int Sessions = 8;
const QString ClerkPassword = QStringLiteral("clerk's pass");

QString ClerkName(int clerk)
{
    return QStringLiteral("Clerk%1").arg(clerk);
}

const char *NameOf(RemoteTransport transport)
{
    return transport == RemoteTransport::Tcp ? "TCP" : "HTTP";
}

// The server's resident memory from the start of a measurement: its peak and now.
class Growth
{
public:
    explicit Growth(const ServerProcess &server) : m_server(server), m_before(server.statusBytes("VmRSS:"))
    {
        server.resetPeakMemory();
    }
    qint64 peak() const { return (m_server.statusBytes("VmHWM:") - m_before) / MiB; }
    qint64 now() const { return (m_server.statusBytes("VmRSS:") - m_before) / MiB; }
    // What it holds once it has come back within a mebibyte of where it started, or after twenty
    // seconds (a session's idle time and ten more), whichever is first: the heaps give back what a
    // session freed as it ends.
    qint64 settled() const
    {
        QDeadlineTimer deadline(20000);
        while (m_server.statusBytes("VmRSS:") - m_before > MiB && !deadline.hasExpired())
            QThread::msleep(50);
        return now();
    }

private:
    const ServerProcess &m_server;
    qint64 m_before;
};

// Runs the work of each of the eight sessions at once, half of them over HTTP.
void AtOnce(std::vector<std::unique_ptr<AdminClient>> &sessions, const std::function<void(int, AdminClient &)> &work)
{
    std::latch start(Sessions);
    std::vector<std::thread> threads;
    for (int session = 0; session < Sessions; ++session) {
        threads.emplace_back([&, session] {
            start.arrive_and_wait();
            work(session, *sessions[size_t(session)]);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
}

QString FirstLine(const QString &text)
{
    return text.section(QLatin1Char('\n'), 0, 0);
}

int Run()
{
    ServerProcess server;
    // Sessions that end after ten idle seconds, so that an HTTP session's end is seen; a shorter
    // time ends connections whose long texts are still arriving on a loaded machine.
    server.setIni(QStringLiteral("Limits"), QStringLiteral("SessionTimeout"), QStringLiteral("10000"));
    if (!server.start())
        throw AppError(server.errorOutput());
    {
        AdminClient admin(server, RemoteTransport::Tcp);
        for (int clerk = 0; clerk < Sessions; ++clerk)
            admin.addUserWithoutRights(3 + clerk, ClerkName(clerk), ClerkPassword);
    }
    const auto clerk = [&](RemoteTransport transport, int clerk) {
        return std::make_unique<AdminClient>(server, transport, ClerkName(clerk), ClerkPassword);
    };
    const auto eightSessions = [&] {
        std::vector<std::unique_ptr<AdminClient>> sessions;
        for (int session = 0; session < Sessions; ++session)
            sessions.push_back(clerk(session % 2 ? RemoteTransport::Http : RemoteTransport::Tcp, session));
        return sessions;
    };

    for (const RemoteTransport transport : {RemoteTransport::Tcp, RemoteTransport::Http}) {
        std::unique_ptr<AdminClient> client = clerk(transport, 0);
        const Growth growth(server);
        QString otherError;
        const int refused = SessionShapes::SendLongTexts(*client, 30, 64, &otherError);
        std::printf("long texts, one session, %s: %d of 94 refused; +%lld MiB at the peak, +%lld MiB held%s%s\n",
                    NameOf(transport), refused, growth.peak(), growth.now(),
                    otherError.isEmpty() ? "" : "; first other error: ", qPrintable(FirstLine(otherError)));
    }
    {
        std::vector<std::unique_ptr<AdminClient>> sessions = eightSessions();
        const Growth growth(server);
        int refused[Sessions] = {};
        QString otherErrors[Sessions];
        AtOnce(sessions, [&](int session, AdminClient &client) {
            refused[session] = SessionShapes::SendLongTexts(client, 30, 64, &otherErrors[session]);
        });
        int total = 0;
        for (const int count : refused)
            total += count;
        std::printf("long texts, eight sessions at once: %d of %d refused; +%lld MiB at the peak, +%lld MiB held\n",
                    total, 94 * Sessions, growth.peak(), growth.now());
        for (const QString &error : otherErrors) {
            if (!error.isEmpty())
                std::printf("  a session's first other error: %s\n", qPrintable(FirstLine(error)));
        }
    }

    for (const RemoteTransport transport : {RemoteTransport::Tcp, RemoteTransport::Http}) {
        std::unique_ptr<AdminClient> client = clerk(transport, 0);
        const Growth growth(server);
        QString refusal;
        const int kept = SessionShapes::FillSession(*client, refusal);
        const qint64 peak = growth.peak();
        const qint64 held = growth.now();
        client.reset();
        std::printf("a full session, %s: %d providers, then \"%s\"; +%lld MiB at the peak, +%lld MiB held, +%lld MiB "
                    "after its end\n",
                    NameOf(transport), kept, qPrintable(FirstLine(refusal)), peak, held, growth.settled());
    }
    {
        std::vector<std::unique_ptr<AdminClient>> sessions = eightSessions();
        const Growth growth(server);
        int kept[Sessions] = {};
        QString refusals[Sessions];
        AtOnce(sessions, [&](int session, AdminClient &client) {
            kept[session] = SessionShapes::FillSession(client, refusals[session]);
        });
        const qint64 peak = growth.peak();
        const qint64 held = growth.now();
        sessions.clear();
        std::printf("eight full sessions at once: %d to %d providers each; +%lld MiB at the peak, +%lld MiB held, "
                    "+%lld MiB after their end\n",
                    *std::min_element(std::begin(kept), std::end(kept)),
                    *std::max_element(std::begin(kept), std::end(kept)), peak, held, growth.settled());
    }

    const auto refusalOf = [](const std::function<void()> &call) {
        try {
            call();
        } catch (const AppError &error) {
            return FirstLine(error.message());
        }
        return QStringLiteral("answered");
    };
    for (const RemoteTransport transport : {RemoteTransport::Tcp, RemoteTransport::Http}) {
        std::unique_ptr<AdminClient> client = clerk(transport, 0);
        const Growth data(server);
        const QString answer =
            refusalOf([&] { client->readData(QStringLiteral("Empty"), SessionShapes::EmptyRows(1500000)); });
        std::printf("GetProviderData of 1,500,000 empty texts, %s: \"%s\"; +%lld MiB at the peak\n", NameOf(transport),
                    qPrintable(answer), data.peak());
        const Growth pages(server);
        qint64 bytes = 0;
        client->readPages(QStringLiteral("Empty"), SessionShapes::EmptyRows(1500000),
                          [&](const QByteArray &page) { bytes += page.size(); });
        std::printf("GetProviderPages of 1,500,000 empty texts, %s: %lld KiB sent; +%lld MiB at the peak\n",
                    NameOf(transport), bytes / 1024, pages.peak());
    }
    for (const int rows : {600000, 1500000}) {
        std::vector<std::unique_ptr<AdminClient>> sessions = eightSessions();
        const Growth growth(server);
        QString answers[Sessions];
        AtOnce(sessions, [&](int session, AdminClient &client) {
            answers[session] =
                refusalOf([&] { client.readData(QStringLiteral("Empty"), SessionShapes::EmptyRows(rows)); });
        });
        std::printf("GetProviderData of %d empty texts, eight at once: \"%s\"; +%lld MiB at the peak\n", rows,
                    qPrintable(answers[0]), growth.peak());
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    return RunBench(Run);
}
