/*
 * Runs the log-flooding calls that the header describes and measures the server's log afterwards.
 * FloodLogins shares one call counter among several threads, each with its own connection, which
 * it reopens after any AppError. FloodUnknownProvider does the same on one thread through an
 * AdminClient, logging in again after a failure. ReadLogFigures sums the sizes of the log and its
 * ".1" file and finds their longest line.
 */
#include "tests/server/support/CallerFloods.h"

#include "foundation/utils/Encodings.h"
#include "platform/core/Errors.h"
#include "tests/server/support/AdminClient.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

int FloodLogins(const ServerProcess &server, int connections, int nameLength, const MoreCalls &more)
{
    const RemoteValue name = RemoteValue::text(EncodeUrlLetterPairs(QString(nameLength, QLatin1Char('n'))));
    const RemoteValue password = RemoteValue::text(EncodeUrlLetterPairs(QStringLiteral("a wrong password")));
    // Shared by every thread; calls++ gives each ask its own number, so together the threads stop
    // when more first answers false.
    std::atomic<int> calls = 0;
    std::vector<std::thread> senders;
    for (int connection = 0; connection < connections; ++connection) {
        senders.emplace_back([&] {
            std::unique_ptr<RemoteConnection> peer;
            // The increment happens even when more answers false, so each thread's last ask counts
            // a call that was never made.
            while (more(calls++)) {
                try {
                    if (!peer)
                        peer = server.connect(RemoteTransport::Tcp);
                    peer->call(QStringLiteral("TUserSecurity"), QStringLiteral("Login_User"), {name, password});
                } catch (const AppError &) {
                    // Dropping the connection makes the next pass open a fresh one.
                    peer.reset();
                }
            }
        });
    }
    for (std::thread &sender : senders)
        sender.join();
    // Each sender's last ask made no call.
    return calls - connections;
}

int FloodUnknownProvider(const ServerProcess &server, const QString &method, const QString &user,
                         const QString &password, int nameLength, const MoreCalls &more)
{
    // The provider name is 'p' repeated nameLength times; SetProviderSQL also takes an SQL text
    // and an empty third text.
    QList<RemoteValue> arguments{RemoteValue::text(QString(nameLength, QLatin1Char('p')))};
    if (method == QLatin1String("SetProviderSQL"))
        arguments << RemoteValue::text(QStringLiteral("SELECT 1")) << RemoteValue::text({});
    std::unique_ptr<AdminClient> client;
    int calls = 0;
    // Here calls grows only after a call was made, unlike in FloodLogins, so no correction is
    // needed.
    for (; more(calls); ++calls) {
        try {
            if (!client)
                client = std::make_unique<AdminClient>(server, RemoteTransport::Tcp, user, password);
            client->call(method, arguments);
        } catch (const AppError &) {
            client.reset();
        }
    }
    return calls;
}

LogFigures ReadLogFigures(const ServerProcess &server)
{
    LogFigures figures;
    const QString log = QDir(server.programFolder()).filePath(QStringLiteral("DravenorSvr.LOG"));
    // The older ".1" file is read first; a file that cannot be opened is skipped.
    for (const QString &path : {log + QStringLiteral(".1"), log}) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        figures.bytes += file.size();
        while (!file.atEnd())
            figures.longestLine = std::max<qint64>(figures.longestLine, file.readLine().size());
    }
    return figures;
}
