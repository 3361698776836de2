#include "tests/server/support/SharedServer.h"

#include "tests/server/support/DatabaseTemplate.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

class Shared
{
public:
    ServerProcess &fresh()
    {
        if (!m_server) {
            m_server = std::make_unique<ServerProcess>();
            // A test's closed connections may still count for a moment when the next one connects.
            m_server->setIni(QStringLiteral("Limits"), QStringLiteral("ConnectionsPerAddress"), QStringLiteral("64"));
            start();
        } else {
            DatabaseTemplate::WriteInto(m_server->databasePath());
            if (m_restarted || m_server->processId() == 0 || loginsFailed()) {
                m_server->stop();
                start();
            }
        }
        m_restarted = false;
        m_logSeen = m_server->logText().size();
        return *m_server;
    }

    void restart()
    {
        m_server->stop();
        start();
        m_restarted = true;
    }

    void end() { m_server.reset(); }

private:
    void start()
    {
        if (!m_server->start())
            throw std::runtime_error("the shared server did not start: " + m_server->errorOutput().toStdString());
    }

    // The server's login throttle counts failures per peer address, and every test connects from
    // 127.0.0.1; only a new server forgets them.
    bool loginsFailed() const
    {
        const QString log = m_server->logText().mid(m_logSeen);
        return log.contains(QStringLiteral("Failed login of"))
               || log.contains(QStringLiteral("too many failed attempts"));
    }

    std::unique_ptr<ServerProcess> m_server;
    bool m_restarted = false;
    qsizetype m_logSeen = 0;
};

Shared &shared()
{
    static Shared instance;
    return instance;
}

// Stops the server while the program's Qt objects still live.
class SharedServerEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { shared().end(); }
};

const auto *const environment = ::testing::AddGlobalTestEnvironment(new SharedServerEnvironment);

} // namespace

ServerProcess &SharedServer::Fresh()
{
    return shared().fresh();
}

void SharedServer::Restart()
{
    shared().restart();
}
