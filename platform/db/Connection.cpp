#include "platform/db/Connection.h"

#include "platform/core/BothLanguages.h"
#include "platform/db/ArabicText.h"
#include "platform/db/ClientPolicy.h"
#include "platform/db/DbError.h"
#include "platform/db/GatheredWalVfs.h"
#include "platform/db/PreparationBudget.h"
#include "platform/db/Statement.h"
#include "platform/db/StatementCache.h"
#include "platform/db/TableCommits.h"
#include "platform/db/PrintfFunction.h"
#include "platform/db/TextFunctions.h"
#include "platform/db/WriteGate.h"

#include <sqlite3.h>

#include <QScopeGuard>

#include <algorithm>
#include <mutex>
#include <new>
#include <pthread.h>
#include <utility>

namespace db {
namespace {

// True when one of the connection's statements that writes has started and not ended.
bool statementWriting(sqlite3 *handle)
{
    for (sqlite3_stmt *statement = sqlite3_next_stmt(handle, nullptr); statement;
         statement = sqlite3_next_stmt(handle, statement)) {
        if (sqlite3_stmt_busy(statement) && !sqlite3_stmt_readonly(statement))
            return true;
    }
    return false;
}

// The engine's mutexes wait for a while by watching the mutex before they sleep on it. The
// connections of all threads take the mutex of the WAL index at the start and end of every read
// transaction; its holder sometimes makes a lock call to the kernel under it, which outlasts
// glibc's adaptive spin. Once one waiter slept, every later one queued behind the wake-ups (a
// convoy that halved lookups on eight connections and did not clear by itself).
struct EngineMutex {
    pthread_mutex_t mutex;
    bool recursive = false;
};

// About 20-40 us of watching, longer than a lock call to the kernel, shorter than a time slice.
constexpr int SpinsBeforeSleeping = 1000;

void cpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

void lockSpinningFirst(EngineMutex &engineMutex)
{
    pthread_mutex_t *mutex = &engineMutex.mutex;
    // Its holder may be this thread, which the lock word does not tell.
    if (engineMutex.recursive) {
        pthread_mutex_lock(mutex);
        return;
    }
    for (int spin = 0; spin < SpinsBeforeSleeping; ++spin) {
        // Reading the lock word first keeps the waiters from bouncing its cache line.
        if (__atomic_load_n(&mutex->__data.__lock, __ATOMIC_RELAXED) == 0 && pthread_mutex_trylock(mutex) == 0)
            return;
        cpuRelax();
    }
    pthread_mutex_lock(mutex);
}

constexpr int StaticEngineMutexes = 16;
EngineMutex StaticMutexes[StaticEngineMutexes];

void initMutex(EngineMutex &engineMutex, bool recursive)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, recursive ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_NORMAL);
    pthread_mutex_init(&engineMutex.mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    engineMutex.recursive = recursive;
}

pthread_mutex_t *native(sqlite3_mutex *engineMutex)
{
    return &reinterpret_cast<EngineMutex *>(engineMutex)->mutex;
}

const sqlite3_mutex_methods SpinningMutexes = {
    [] {
        for (EngineMutex &engineMutex : StaticMutexes)
            initMutex(engineMutex, false);
        return SQLITE_OK;
    },
    [] { return SQLITE_OK; },
    [](int id) -> sqlite3_mutex * {
        if (id == SQLITE_MUTEX_FAST || id == SQLITE_MUTEX_RECURSIVE) {
            auto *created = new (std::nothrow) EngineMutex;
            if (created)
                initMutex(*created, id == SQLITE_MUTEX_RECURSIVE);
            return reinterpret_cast<sqlite3_mutex *>(created);
        }
        if (id < 0 || id >= StaticEngineMutexes)
            return nullptr;
        return reinterpret_cast<sqlite3_mutex *>(&StaticMutexes[id]);
    },
    [](sqlite3_mutex *engineMutex) {
        auto *owned = reinterpret_cast<EngineMutex *>(engineMutex);
        pthread_mutex_destroy(&owned->mutex);
        delete owned;
    },
    [](sqlite3_mutex *engineMutex) { lockSpinningFirst(*reinterpret_cast<EngineMutex *>(engineMutex)); },
    [](sqlite3_mutex *engineMutex) {
        return pthread_mutex_trylock(native(engineMutex)) == 0 ? SQLITE_OK : SQLITE_BUSY;
    },
    [](sqlite3_mutex *engineMutex) { pthread_mutex_unlock(native(engineMutex)); },
    nullptr,
    nullptr,
};

} // namespace

// The engine's count of its memory is off: it takes one process-wide mutex on every allocation
// and so makes the threads' connections wait for each other.
void ConfigureEngine()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        sqlite3_config(SQLITE_CONFIG_MUTEX, &SpinningMutexes);
        EngineMemoryCount::installAllocator();
    });
}

void checkResult(sqlite3 *handle, int rc)
{
    if (rc != SQLITE_OK)
        throw DbError::fromEngine(QString::fromUtf8(sqlite3_errmsg(handle)), sqlite3_extended_errcode(handle));
}

QString WritesUndoneText(const QString &reason)
{
    return InBothLanguages(
        QStringLiteral("The call's writes were undone (%1); nothing of it was stored.").arg(EnglishLineOf(reason)),
        QStringLiteral("تم التراجع عن كتابات الاستدعاء (%1)؛ ولم يُحفظ منه شيء.").arg(ArabicLineOf(reason)));
}

void Connection::Closer::operator()(sqlite3 *handle) const
{
    // The _v2 form defers the close until statements that are still alive are finalized.
    sqlite3_close_v2(handle);
}

Connection::Connection(const QString &path, const OpenOptions &options)
    : m_path(path), m_writeGate(options.writeGate), m_busyTimeoutMs(options.busyTimeoutMs)
{
    // No mutex of the engine's own: a connection is used by one thread at a time (the factory
    // gives every thread a connection of its own, and the others live inside one function), so
    // the engine's locking of each call would guard nothing.
    ConfigureEngine();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX;
    if (options.create)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3 *raw = nullptr;
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, options.vfs ? options.vfs : gatheredWalVfsName());
    m_handle.reset(raw);
    if (rc != SQLITE_OK) {
        const QString text = raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QString::fromUtf8(sqlite3_errstr(rc));
        throw DbError::fromEngine(text + QStringLiteral(": ") + path, rc);
    }

    sqlite3 *handle = m_handle.get();
    m_statements = std::make_unique<StatementCache>(handle);
    checkResult(handle, sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr));
    checkResult(handle, sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr));
    checkResult(handle, sqlite3_busy_timeout(handle, options.busyTimeoutMs));
    clientpolicy::noteTableFunctions(handle);
    checkResult(handle, sqlite3_set_authorizer(handle, &Connection::authorize, this));
    sqlite3_progress_handler(handle, 1000, &Connection::progress, this);
    registerArabicText(*this);
    registerTextFunctions(*this);
    registerPrintfFunctions(*this);
    // Past the write gate: a file already in WAL mode stays as it is, and a connection opens
    // while another writes. FULL is the engine's usual setting; it is what makes a commit durable,
    // so it is stated rather than left to how the library was built.
    checkResult(handle, sqlite3_exec(handle,
                                     "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; "
                                     "PRAGMA synchronous = FULL",
                                     nullptr, nullptr, nullptr));
}

Connection::~Connection()
{
    if (m_writing)
        m_writeGate->leave();
}

namespace {

int TableOperation(int action)
{
    switch (action) {
    case SQLITE_READ:
        return TableAccess::Read;
    case SQLITE_INSERT:
        return TableAccess::Insert;
    case SQLITE_UPDATE:
        return TableAccess::Update;
    case SQLITE_DELETE:
        return TableAccess::Delete;
    default:
        return 0;
    }
}

void NoteAccess(TableAccesses &accesses, const char *table, int operation)
{
    const QString name = QString::fromUtf8(table);
    for (TableAccess &access : accesses) {
        if (access.table.compare(name, Qt::CaseInsensitive) == 0) {
            access.operations |= operation;
            return;
        }
    }
    accesses.append({name, operation});
}

} // namespace

int Connection::authorize(void *connection, int action, const char *arg1, const char *arg2, const char *,
                          const char *trigger)
{
    auto *self = static_cast<Connection *>(connection);
    const bool writes = action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE;
    if (writes)
        self->m_preparedWatched |= tablecommits::watchedBit(arg1);
    if (self->m_clientDepth == 0)
        return SQLITE_OK;
    const int answer = clientpolicy::authorize(action, arg1, arg2);
    if (answer == SQLITE_DENY) {
        QString refusal = clientpolicy::refusalText(action, arg1);
        if (!refusal.isEmpty())
            self->m_refusalText = std::move(refusal);
    }
    const int operation = TableOperation(action);
    if (answer != SQLITE_DENY && operation && arg1 && (!writes || !trigger))
        NoteAccess(self->m_tableAccesses, arg1, operation);
    if (writes && self->m_checkedWrites && !self->m_checkedWrites->contains(QLatin1String(arg1), Qt::CaseInsensitive))
        return SQLITE_DENY;
    if (answer == SQLITE_OK && writes && !self->m_writtenTables.contains(QLatin1String(arg1), Qt::CaseInsensitive))
        self->m_writtenTables.append(QString::fromUtf8(arg1));
    return answer;
}

int Connection::progress(void *connection)
{
    return static_cast<Connection *>(connection)->stepMustStop() ? 1 : 0;
}

bool Connection::stepMustStop()
{
    const auto now = std::chrono::steady_clock::now();
    if (m_inBatchTurn && turnPassed(m_stepsClientText, now))
        return true;
    if (m_clientDepth == 0)
        return false;
    if (const StatementMemory *memory = m_steppingMemory; memory && memory->exceeded() != StatementMemory::Exceeded::No)
        return true;
    return now > m_clientDeadline || now > clientpolicy::clientStatementsEnd();
}

bool Connection::cutComparison()
{
    if (m_stepMayCut && !m_comparisonCut)
        m_comparisonCut =
            m_inBatchTurn ? turnPassed(m_stepsClientText, std::chrono::steady_clock::now()) : stepMustStop();
    return m_stepMayCut && m_comparisonCut;
}

bool Connection::turnPassed(bool client, std::chrono::steady_clock::time_point now)
{
    // A client's text at its bound is named as such, also when the call's bound is the same.
    if (client && now > m_clientTurnDeadline) {
        m_turnExpired = true;
        m_clientTurnExpired = true;
        return true;
    }
    if (now > m_turnDeadline) {
        m_turnExpired = true;
        return true;
    }
    return false;
}

QString Connection::expiredTurnText() const
{
    if (m_clientTurnExpired)
        return InBothLanguages(QStringLiteral(
                                   "The call's statements held the write turn for longer than %1 ms and were "
                                   "stopped; nothing of the call was stored."),
                               QStringLiteral("احتجزت عبارات الاستدعاء دور الكتابة أكثر من %1 مللي ثانية فأُوقفت؛ ولم "
                                              "يُحفظ شيء من الاستدعاء."))
            .arg(m_clientTurnBound.count());
    return InBothLanguages(QStringLiteral(
                               "The call wrote for longer than %1 ms and was stopped; nothing of it was stored."),
                           QStringLiteral("كتب الاستدعاء أكثر من %1 مللي ثانية فأُوقف؛ ولم يُحفظ منه شيء."))
        .arg(m_turnBound.count());
}

void Connection::beginBatchTurn(std::chrono::milliseconds bound)
{
    const auto now = std::chrono::steady_clock::now();
    m_inBatchTurn = true;
    m_turnExpired = false;
    m_clientTurnExpired = false;
    m_turnBound = bound;
    m_turnDeadline = now + bound;
    m_clientTurnBound = std::min(bound, std::chrono::milliseconds(clientpolicy::turnMilliseconds()));
    m_clientTurnDeadline = now + m_clientTurnBound;
}

void Connection::endBatchTurn()
{
    m_inBatchTurn = false;
}

void Connection::checkBatchTurn(bool client)
{
    if (!m_inBatchTurn)
        return;
    if (m_turnExpired || turnPassed(client, std::chrono::steady_clock::now())) {
        m_turnExpired = true;
        throw DbError(expiredTurnText(), SQLITE_INTERRUPT);
    }
    if (!inTransaction())
        throw DbError(WritesUndoneText(m_lastFailure), SQLITE_ABORT);
}

std::chrono::steady_clock::time_point Connection::preparationDeadline(bool text) const
{
    if (!m_inBatchTurn)
        return std::chrono::steady_clock::time_point::max();
    return text ? std::min(m_turnDeadline, m_clientTurnDeadline) : m_turnDeadline;
}

void Connection::refusePreparation(PreparationBudget::Exceeded exceeded, bool text)
{
    if (m_inBatchTurn && (m_turnExpired || turnPassed(text, std::chrono::steady_clock::now())))
        throw DbError(expiredTurnText(), SQLITE_INTERRUPT);
    if (exceeded == PreparationBudget::Exceeded::Memory)
        throw PreparationStopped(InBothLanguages(QStringLiteral("Preparing the statement took more than %1 MiB of the "
                                                                "server's memory and was stopped."),
                                                 QStringLiteral("استهلك تحضير العبارة أكثر من %1 ميغابايت من ذاكرة "
                                                                "الخادم فأُوقف."))
                                     .arg(clientpolicy::PrepareMemoryBytes / (1024 * 1024)),
                                 SQLITE_NOMEM);
    throw PreparationStopped(InBothLanguages(QStringLiteral("Preparing the statement took longer than %1 ms and was "
                                                            "stopped."),
                                             QStringLiteral("استغرق تحضير العبارة أكثر من %1 مللي ثانية فأُوقف."))
                                 .arg(clientpolicy::PrepareMilliseconds),
                             SQLITE_INTERRUPT);
}

ClientScope::ClientScope(Connection &connection) : m_connection(connection)
{
    if (m_connection.m_clientDepth++ > 0)
        return;
    sqlite3 *handle = m_connection.handle();
    m_connection.m_serverValueBytes = sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, clientpolicy::ValueBytes);
    m_connection.m_serverResultColumns = sqlite3_limit(handle, SQLITE_LIMIT_COLUMN, clientpolicy::ResultColumns);
}

ClientScope::~ClientScope()
{
    if (--m_connection.m_clientDepth > 0)
        return;
    sqlite3 *handle = m_connection.handle();
    sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, m_connection.m_serverValueBytes);
    sqlite3_limit(handle, SQLITE_LIMIT_COLUMN, m_connection.m_serverResultColumns);
}

Statement Connection::prepare(const QString &sql, Origin origin, Answer answer)
{
    return Statement(*this, sql, origin, answer);
}

void Connection::execute(const QString &sql, const QVariantList &parameters)
{
    Statement statement(*this, sql);
    statement.bind(parameters);
    statement.run();
}

QVariant Connection::scalar(const QString &sql, const QVariantList &parameters)
{
    Statement statement(*this, sql);
    statement.bind(parameters);
    return statement.next() ? statement.value(0) : QVariant();
}

void Connection::executeScript(const QString &script)
{
    enterWrite();
    char *error = nullptr;
    m_preparedWatched = 0;
    const int rc = sqlite3_exec(handle(), script.toUtf8().constData(), nullptr, nullptr, &error);
    m_writtenWatched |= m_preparedWatched;
    leaveWriteWhenIdle();
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(error ? error : sqlite3_errstr(rc));
        sqlite3_free(error);
        throw DbError::fromEngine(text, sqlite3_extended_errcode(handle()));
    }
}

void Connection::enterWrite()
{
    if (!m_writeGate || m_writing)
        return;
    if (!m_writeGate->enterAlone(std::chrono::steady_clock::now() + std::chrono::milliseconds(m_busyTimeoutMs)))
        throw DbError::fromEngine(QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY)), SQLITE_BUSY);
    m_writing = true;
}

void Connection::leaveWriteWhenIdle()
{
    if ((!m_writing && !m_writtenWatched) || inTransaction() || statementWriting(handle()))
        return;
    // Past its end, so that a reader that finds the new count finds the rows written.
    tablecommits::noteEnded(std::exchange(m_writtenWatched, 0));
    if (!m_writing)
        return;
    m_writing = false;
    m_writeGate->leave();
}

void Connection::executeQuietly(const char *sql)
{
    sqlite3_exec(handle(), sql, nullptr, nullptr, nullptr);
    leaveWriteWhenIdle();
}

namespace {

bool IsRowidName(const QString &column)
{
    for (const char *alias : {"rowid", "oid", "_rowid_"})
        if (column.compare(QLatin1String(alias), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

bool Connection::hasTable(const QString &table)
{
    // Without a column the engine only says whether the table exists in the schema it holds
    // (views are not found). A miss is asked again by a statement, which reads the schema anew
    // should another connection have changed it.
    if (!table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)
        && sqlite3_table_column_metadata(handle(), "main", table.toUtf8().constData(), nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr)
            == SQLITE_OK)
        return true;
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' "
                                 "AND substr(name, 1, 7) <> 'sqlite_' AND name = ?1 COLLATE NOCASE"),
                  {table})
               .toInt()
        > 0;
}

std::optional<QString> Connection::declaredType(const QString &table, const QString &column)
{
    // The engine answers for the rowid's names as if every table declared them, so those, and
    // misses (a view, a schema another connection changed), are asked by a statement.
    const char *type = nullptr;
    if (!IsRowidName(column)
        && sqlite3_table_column_metadata(handle(), "main", table.toUtf8().constData(), column.toUtf8().constData(),
                                         &type, nullptr, nullptr, nullptr, nullptr)
            == SQLITE_OK)
        return QString::fromUtf8(type ? type : "");
    const QVariant declared = scalar(
        QStringLiteral("SELECT type FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE"), {table, column});
    return declared.isValid() ? std::optional<QString>(declared.toString()) : std::nullopt;
}

void Connection::replaceTableDeclaration(const QString &table, const QString &text)
{
    if (!inTransaction())
        throw DbError(InBothLanguages(QStringLiteral("A table's declaration is replaced only inside a transaction."),
                                      QStringLiteral("لا يُستبدل تعريف جدول إلا داخل معاملة.")),
                      SQLITE_MISUSE);
    sqlite3 *engine = handle();
    checkResult(engine, sqlite3_db_config(engine, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr));
    const auto defend = qScopeGuard([engine] {
        sqlite3_exec(engine, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
        sqlite3_db_config(engine, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    });
    // The new version first: should anything after it fail, the rollback restores the old one,
    // and every connection, this one too, reads the schema again before its next statement.
    const qint64 version = scalar(QStringLiteral("PRAGMA schema_version")).toLongLong();
    execute(QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
    execute(QStringLiteral("PRAGMA writable_schema = ON"));
    execute(QStringLiteral("UPDATE sqlite_schema SET sql = ?1 WHERE type = 'table' AND name = ?2"), {text, table});
    if (changes() != 1)
        throw DbError::fromEngine(QStringLiteral("no such table: %1").arg(table), SQLITE_ERROR);
    // This connection reads the new text at once, inside the transaction. Reading it clears the
    // engine's mark of a changed schema, which a rollback needs to read the old one again: the
    // version is set once more, to the same number, to put the mark back.
    execute(QStringLiteral("PRAGMA writable_schema = RESET"));
    execute(QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
}

bool Connection::inTransaction() const
{
    return sqlite3_get_autocommit(handle()) == 0;
}

int Connection::changes() const
{
    return sqlite3_changes(handle());
}

} // namespace db
