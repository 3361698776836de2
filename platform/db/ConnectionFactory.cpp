#include "platform/db/ConnectionFactory.h"

#include "platform/core/BothLanguages.h"
#include "platform/db/DbError.h"
#include "platform/db/TableCommits.h"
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

// The shared writer connection of the factory whose batch the thread writes in.
struct ThreadTurn {
    quint64 factoryId = 0;
    std::shared_ptr<Connection> connection;
};
thread_local ThreadTurn threadTurn;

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
    // The writer takes its turns through the batches, never through the gate itself.
    auto writerGeneration = std::make_shared<quint64>(0);
    m_batches =
        std::make_unique<BatchWriter>(m_options.writeGate,
                                      [this, writerGeneration](std::shared_ptr<Connection> current) {
                                          if (current && *writerGeneration == m_generation.load())
                                              return current;
                                          current.reset(); // the old file's connection closes before the new one opens
                                          OpenOptions options = m_options;
                                          options.writeGate = nullptr;
                                          return open(*writerGeneration, options);
                                      },
                                      [this](Connection &writer) {
                                          WalCheckpointer *checkpointer = nullptr;
                                          {
                                              QMutexLocker locker(&m_mutex);
                                              checkpointer = m_checkpointer.get();
                                          }
                                          if (checkpointer)
                                              checkpointer->keepLogBound(writer);
                                      });
}

ConnectionFactory::~ConnectionFactory()
{
    m_checkpointer.reset();
    releaseConnection();
}

void ConnectionFactory::setPath(const QString &path)
{
    WalCheckpointer *checkpointer = nullptr;
    {
        QMutexLocker locker(&m_mutex);
        checkpointer = m_checkpointer.get();
    }
    if (checkpointer)
        checkpointer->pause();
    {
        QMutexLocker locker(&m_mutex);
        m_path = path;
        m_hasPath = !path.isEmpty();
        ++m_generation;
    }
    // What was read of the old file may not hold for the new one.
    tablecommits::noteAllChanged();
    // No connection of the factory may keep the old file open; should the writers before not
    // end in time, the next batch still opens the new file.
    m_batches->closeConnection(std::chrono::steady_clock::now() + std::chrono::milliseconds(m_options.busyTimeoutMs));
    if (checkpointer && !path.isEmpty())
        checkpointer->resume();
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

void ConnectionFactory::beforeEveryWrite(std::function<void()> hook)
{
    m_options.writeGate->setBeforeWrite(std::move(hook));
}

void ConnectionFactory::checkpointInBackground(WalCheckpointer::Limits limits)
{
    auto checkpointer = std::make_unique<WalCheckpointer>(*this, limits);
    QMutexLocker locker(&m_mutex);
    m_checkpointer = std::move(checkpointer);
    ++m_generation;
}

std::shared_ptr<Connection> ConnectionFactory::connection()
{
    if (threadTurn.factoryId == m_id)
        return threadTurn.connection;
    auto it = findThreadConnection(m_id);
    if (it != threadConnections.end()
        && (it->generation == m_generation.load() || it->connection->inTransaction()))
        return it->connection;
    if (it != threadConnections.end())
        threadConnections.erase(it);

    quint64 generation = 0;
    auto connection = open(generation, m_options);
    threadConnections.push_back({m_id, generation, connection});
    return connection;
}

std::shared_ptr<Connection> ConnectionFactory::open(quint64 &generation, const OpenOptions &options)
{
    QString path;
    std::vector<ConnectionHook> hooks;
    WalCheckpointer *checkpointer = nullptr;
    {
        QMutexLocker locker(&m_mutex);
        path = m_path;
        hooks = m_hooks;
        checkpointer = m_checkpointer.get();
        generation = m_generation.load();
    }
    if (path.isEmpty())
        throw DbError(InBothLanguages(QStringLiteral("No database file is configured"),
                                      QStringLiteral("لم يُحدد ملف قاعدة البيانات")));

    auto connection = std::make_shared<Connection>(path, options);
    // Sorts, temporary tables and statement journals stay in memory, where a client statement's
    // bounds of memory hold them (StatementMemory.h): in temporary files they would take the disk,
    // often the database's own, without bound. The writer's batched writes each run in a
    // savepoint whose journal keeps the pages they change; in a file that is a system call per
    // page and write.
    connection->execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
    for (const ConnectionHook &hook : hooks)
        hook(*connection);
    if (checkpointer)
        checkpointer->watch(*connection);
    return connection;
}

void ConnectionFactory::releaseConnection()
{
    const auto it = findThreadConnection(m_id);
    if (it != threadConnections.end())
        threadConnections.erase(it);
}

void WriteInBatch(ConnectionFactory &factory, std::chrono::milliseconds writeBound, const std::function<void()> &work,
                  WriteGate::Lane lane)
{
    if (threadTurn.factoryId == factory.m_id) {
        work();
        return;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(factory.m_options.busyTimeoutMs);
    factory.m_batches->write(deadline, writeBound, [&](const std::shared_ptr<Connection> &connection) {
        struct TurnScope {
            TurnScope(quint64 factoryId, const std::shared_ptr<Connection> &connection)
            {
                threadTurn = {factoryId, connection};
            }
            ~TurnScope() { threadTurn = {}; }
        } scope(factory.m_id, connection);
        work();
    }, lane);
}

} // namespace db
