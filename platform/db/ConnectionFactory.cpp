#include "platform/db/ConnectionFactory.h"

#include "platform/db/DbError.h"
#include "platform/db/WriteGate.h"

#include <memory>
#include <utility>

namespace db {
namespace {

std::atomic<quint64> nextFactoryId{1};

struct ThreadConnection {
    quint64 factoryId;
    quint64 generation;
    std::shared_ptr<Connection> connection;
};

// A thread rarely uses more than one or two factories, so a short list beats a map.
thread_local std::vector<ThreadConnection> threadConnections;

std::vector<ThreadConnection>::iterator findThreadConnection(quint64 factoryId)
{
    auto it = threadConnections.begin();
    while (it != threadConnections.end() && it->factoryId != factoryId)
        ++it;
    return it;
}

} // namespace

ConnectionFactory::ConnectionFactory(QString path, OpenOptions options)
    : m_id(nextFactoryId++), m_options(std::move(options)), m_path(std::move(path)), m_hasPath(!m_path.isEmpty())
{
    if (!m_options.writeGate)
        m_options.writeGate = std::make_shared<WriteGate>();
}

ConnectionFactory::~ConnectionFactory()
{
    releaseConnection();
}

void ConnectionFactory::setPath(const QString &path)
{
    QMutexLocker locker(&m_mutex);
    m_path = path;
    m_hasPath = !path.isEmpty();
    ++m_generation;
}

QString ConnectionFactory::path() const
{
    QMutexLocker locker(&m_mutex);
    return m_path;
}

bool ConnectionFactory::hasPath() const
{
    return m_hasPath.load();
}

void ConnectionFactory::addConnectionHook(ConnectionHook hook)
{
    QMutexLocker locker(&m_mutex);
    m_hooks.push_back(std::move(hook));
    ++m_generation;
}

std::shared_ptr<Connection> ConnectionFactory::connection()
{
    auto it = findThreadConnection(m_id);
    if (it != threadConnections.end()
        && (it->generation == m_generation.load() || it->connection->inTransaction()))
        return it->connection;
    if (it != threadConnections.end())
        threadConnections.erase(it);

    QString path;
    std::vector<ConnectionHook> hooks;
    quint64 generation;
    {
        QMutexLocker locker(&m_mutex);
        path = m_path;
        hooks = m_hooks;
        generation = m_generation.load();
    }
    if (path.isEmpty())
        throw DbError(QStringLiteral("No database file is configured"));

    auto connection = std::make_shared<Connection>(path, m_options);
    for (const ConnectionHook &hook : hooks)
        hook(*connection);
    threadConnections.push_back({m_id, generation, connection});
    return connection;
}

void ConnectionFactory::releaseConnection()
{
    const auto it = findThreadConnection(m_id);
    if (it != threadConnections.end())
        threadConnections.erase(it);
}

} // namespace db
