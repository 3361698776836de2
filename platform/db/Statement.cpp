/*
 * Wraps one prepared statement of a connection and runs it under the client policy when its origin
 * is not the server. The constructor bounds a client's text, takes its literals out and binds them
 * back as parameters when it can, and falls back to the text as given otherwise. open reuses a
 * statement kept in the connection's cache under the same key, or prepareNew prepares one within a
 * budget and checks it holds a single, allowed statement. next runs a client statement's first
 * step after schema, time and access checks, with watched writes in a savepoint. step swaps the
 * connection's per-step state in and restores it afterwards. finalize hands a healthy statement
 * back to the cache and destroys a failed one.
 */
#include "platform/db/Statement.h"

#include "platform/core/BothLanguages.h"
#include "platform/db/ClientLiterals.h"
#include "platform/db/ClientPolicy.h"
#include "platform/db/ClientWriteCheck.h"
#include "platform/db/DbError.h"
#include "platform/db/PreparationBudget.h"
#include "platform/db/StatementCache.h"
#include "platform/db/Transaction.h"

#include <sqlite3.h>

#include <QScopeGuard>

#include <optional>
#include <utility>

namespace db {
namespace {

// Only these six ASCII blanks count, and an empty string is blank; a comment is not, and
// holdsMoreText handles it by preparing.
bool isBlank(const char *text)
{
    for (; *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n' && *text != '\f' && *text != '\v')
            return false;
    }
    return true;
}

// True when the text after the first statement holds another statement (or anything that is
// not a statement at all); ';', blanks and comments alone are allowed.
bool holdsMoreText(sqlite3 *handle, const char *tail)
{
    // A tail of only ';' or comments prepares to a null statement and moves rest past it. A real
    // statement, an error, or no progress (rest == tail, which would loop forever) means more
    // text. For "SELECT 1; -- x", the tail " -- x" prepares to nothing and the loop then sees a
    // blank rest.
    while (!isBlank(tail)) {
        sqlite3_stmt *next = nullptr;
        const char *rest = nullptr;
        const int rc = sqlite3_prepare_v2(handle, tail, -1, &next, &rest);
        sqlite3_finalize(next);
        if (rc != SQLITE_OK || next != nullptr || rest == tail)
            return true;
        tail = rest;
    }
    return false;
}

// The cache key's first character: the origin, and past the origins' own the origin of a text
// with its literals taken out, so that a server's statement is never handed to a client.
QChar keyMark(Origin origin, bool literalsTakenOut)
{
    // Marks stay distinct while every origin's value is below Origins: origin 1 gives mark 1, or 4
    // with literals taken out.
    constexpr int Origins = 3;
    return QChar(char16_t(int(origin) + (literalsTakenOut ? Origins : 0)));
}

} // namespace

Statement::Statement(Connection &connection, const QString &sql, Origin origin, Answer answer)
    : m_connection(&connection), m_origin(origin)
{
    // Server texts have no length bound; other origins are refused with SQLITE_TOOBIG before any
    // preparing.
    if (origin != Origin::Server && sql.size() > clientpolicy::StatementTextCharacters)
        throw DbError(clientpolicy::StatementTextTooLongText(sql.size()), SQLITE_TOOBIG);
    const bool byPosition = answer == Answer::ByPosition;
    // Clients have their writes' literals taken out; any origin asking for an answer by position
    // has its queries' literals taken out too.
    if (origin == Origin::Client || byPosition) {
        const LiteralStatements statements =
            byPosition ? LiteralStatements::WritesAndQueries : LiteralStatements::Writes;
        if (std::optional<ClientLiterals> literals = TakeOutLiterals(sql, statements)) {
            try {
                m_literals = std::move(literals->values);
                // Keying on the literal-free text lets statements that differ only in their
                // literals share one cached prepared statement.
                open(keyMark(origin, true) + literals->text, literals->text);
                bindLiterals();
                return;
            } catch (const PreparationStopped &) {
                throw; // the text as it came would cost as much again
            } catch (const DbError &) {
                if (m_connection->batchTurnExpired())
                    throw;
                // The engine takes no parameter where a literal stood (a name written as a
                // string): the text as it came, which fails the same way as before or runs.
                finalize();
                m_failed = false;
                m_literals.clear();
            }
        }
    }
    open(keyMark(origin, false) + sql, sql);
}

void Statement::open(const QString &cacheKey, const QString &sql)
{
    m_cacheKey = cacheKey;
    // A kept entry brings the schema version it was prepared at; m_schemaChecked false makes
    // checkSchema compare versions before its columns are read or it writes.
    if (std::optional<StatementCache::Entry> kept = m_connection->m_statements->take(m_cacheKey)) {
        m_statement = kept->statement;
        m_schemaVersion = kept->schemaVersion;
        m_writtenTables = std::move(kept->writtenTables);
        m_tableAccesses = std::move(kept->tableAccesses);
        m_watchedWrites = kept->watchedWrites;
        m_schemaChecked = false;
        return;
    }
    m_schemaVersion = m_connection->m_statements->schemaVersion();
    prepareNew(sql);
}

void Statement::bindLiterals()
{
    std::optional<ClientScope> scope;
    if (isClient())
        scope.emplace(*m_connection);
    for (int i = 0; i < m_literals.size(); ++i)
        bind(i + 1, m_literals.at(i));
}

void Statement::prepareNew(const QString &sql)
{
    sqlite3 *handle = m_connection->handle();
    const QByteArray text = sql.toUtf8();
    std::optional<ClientScope> scope;
    if (isClient()) {
        scope.emplace(*m_connection);
        // Cleared so that what checkClientStatement copies afterwards was gathered during this
        // preparation alone.
        m_connection->m_writtenTables.clear();
        m_connection->m_tableAccesses.clear();
    }

    const bool clientText = m_origin == Origin::Client;
    if (clientText)
        m_connection->checkBatchTurn(true);

    // A client's text, and the rest of it that holdsMoreText prepares, is prepared within a
    // budget of work and memory; the server's own texts are not.
    std::optional<PreparationBudget> budget;
    if (isClient())
        budget.emplace(m_connection->preparationDeadline(clientText),
                       std::chrono::milliseconds(clientpolicy::PrepareMilliseconds), clientpolicy::PrepareMemoryBytes);
    // Marks the statement failed so finalize destroys it rather than caching it, and ends the
    // budget before refusePreparation is called.
    const auto stopWhenOverBudget = [&] {
        if (!budget || budget->exceeded() == PreparationBudget::Exceeded::No)
            return;
        const PreparationBudget::Exceeded exceeded = budget->exceeded();
        budget.reset();
        m_failed = true;
        finalize();
        m_connection->refusePreparation(exceeded, clientText);
    };

    const char *tail = nullptr;
    // Reset first, so the refusal text and the watched count come from this preparation only.
    m_connection->m_refusalText.clear();
    m_connection->m_preparedWatched = 0;
    // The length counts the terminating NUL that QByteArray keeps, which the engine accepts.
    const int rc = sqlite3_prepare_v2(handle, text.constData(), static_cast<int>(text.size()) + 1, &m_statement, &tail);
    m_watchedWrites = m_connection->m_preparedWatched;
    stopWhenOverBudget();
    // A refusal recorded during preparation replaces the engine's message and becomes SQLITE_AUTH.
    if (rc != SQLITE_OK && !m_connection->m_refusalText.isEmpty())
        throw DbError(m_connection->m_refusalText, SQLITE_AUTH);
    checkResult(handle, rc);
    try {
        if (clientText)
            m_connection->checkBatchTurn(true); // preparing counts in the turn's bound
        // Preparing the rest of the text also counts in the budget, which ends once it is checked.
        const bool moreText = holdsMoreText(handle, tail);
        stopWhenOverBudget();
        budget.reset();
        // "SELECT 1; DELETE FROM t" throws here; "SELECT 1;;" does not.
        if (moreText)
            throw DbError(InBothLanguages(QStringLiteral("Only one statement may be run at a time: %1"),
                                          QStringLiteral("لا تُنفذ إلا عبارة واحدة في كل مرة: %1"))
                              .arg(sql));
        // Blank or comment-only text leaves no statement, and the client checks are skipped.
        if (isClient() && m_statement)
            checkClientStatement(sql);
    } catch (...) {
        // A statement that failed a check is destroyed, never cached.
        m_failed = true;
        finalize();
        throw;
    }
}

void Statement::checkClientStatement(const QString &sql)
{
    // Parameters beyond the literals' count are markers written in the client's text: with 2
    // literals and 3 parameters this throws.
    if (m_origin == Origin::Client && sqlite3_bind_parameter_count(m_statement) > m_literals.size())
        throw DbError(
            InBothLanguages(QStringLiteral("The statement holds parameter markers, which are not accepted here: %1"),
                            QStringLiteral("تحمل العبارة علامات معاملات لا تُقبل هنا: %1"))
                .arg(sql));
    if (clientpolicy::isVacuum(sqlite3_sql(m_statement)))
        throw DbError::fromEngine(QStringLiteral("not authorized"), SQLITE_AUTH);
    if (clientpolicy::usesRollback(sqlite3_sql(m_statement)))
        throw DbError(clientpolicy::TransactionControlText(), SQLITE_AUTH);
    // A writing statement with result columns is one with RETURNING.
    if (!sqlite3_stmt_readonly(m_statement) && sqlite3_column_count(m_statement) > 0)
        throw DbError(InBothLanguages(QStringLiteral("A statement that writes may not answer rows (RETURNING): %1"),
                                      QStringLiteral("لا يجوز لعبارة تكتب أن تجيب بصفوف (RETURNING): %1"))
                          .arg(sql),
                      SQLITE_AUTH);
    // The tables and accesses gathered on the connection stay with the statement and go into the
    // cache with it.
    m_writtenTables = m_connection->m_writtenTables;
    m_tableAccesses = m_connection->m_tableAccesses;
    // REPLACE deletes the rows in its way and writes its own over them: in every table it
    // writes, it changes and deletes rows as well as adding them.
    if (clientpolicy::usesReplace(sqlite3_sql(m_statement))) {
        // For REPLACE INTO t, an access of Insert becomes Insert | Update | Delete.
        for (TableAccess &access : m_tableAccesses) {
            if (access.operations & (TableAccess::Insert | TableAccess::Update))
                access.operations |= TableAccess::Update | TableAccess::Delete;
        }
    }
}

Statement::~Statement()
{
    finalize();
}

Statement::Statement(Statement &&other) noexcept
    : m_connection(other.m_connection),
      m_statement(std::exchange(other.m_statement, nullptr)),
      m_origin(other.m_origin),
      m_cacheKey(std::move(other.m_cacheKey)),
      m_schemaVersion(other.m_schemaVersion),
      m_schemaChecked(other.m_schemaChecked),
      m_failed(other.m_failed),
      m_writtenTables(std::move(other.m_writtenTables)),
      m_tableAccesses(std::move(other.m_tableAccesses)),
      m_watchedWrites(other.m_watchedWrites),
      m_literals(std::move(other.m_literals)),
      m_started(other.m_started),
      m_streamed(other.m_streamed),
      m_answerBytes(other.m_answerBytes),
      m_engineMemory(std::exchange(other.m_engineMemory, {}))
{
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        // The statement held here is given back or destroyed before the other's is taken.
        finalize();
        m_connection = other.m_connection;
        m_statement = std::exchange(other.m_statement, nullptr);
        m_origin = other.m_origin;
        m_cacheKey = std::move(other.m_cacheKey);
        m_schemaVersion = other.m_schemaVersion;
        m_schemaChecked = other.m_schemaChecked;
        m_failed = other.m_failed;
        m_writtenTables = std::move(other.m_writtenTables);
        m_tableAccesses = std::move(other.m_tableAccesses);
        m_watchedWrites = other.m_watchedWrites;
        m_literals = std::move(other.m_literals);
        m_started = other.m_started;
        m_streamed = other.m_streamed;
        m_answerBytes = other.m_answerBytes;
        m_engineMemory = std::exchange(other.m_engineMemory, {});
    }
    return *this;
}

void Statement::finalize()
{
    // Memory is released even when there is no statement.
    StatementMemory::release(m_engineMemory);
    if (!m_statement)
        return;
    // A failed statement is destroyed. A healthy one is reset, its bindings cleared, and handed to
    // the cache under its key with its records, so it is no longer this object's to finalize.
    if (m_failed) {
        sqlite3_finalize(m_statement);
    } else {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        m_connection->m_statements->put(m_cacheKey, {m_statement, m_schemaVersion, std::move(m_writtenTables),
                                                     std::move(m_tableAccesses), m_watchedWrites});
    }
    m_statement = nullptr;
    m_connection->leaveWriteWhenIdle();
}

bool Statement::readsOnly() const
{
    // No statement (blank text) counts as reading only.
    return !m_statement || sqlite3_stmt_readonly(m_statement);
}

int Statement::parameterCount() const
{
    // Literal parameters are hidden: 3 in the engine with 2 literals gives 1.
    return m_statement ? sqlite3_bind_parameter_count(m_statement) - int(m_literals.size()) : 0;
}

void Statement::bind(int index, const QVariant &value)
{
    if (!m_statement)
        throw DbError(InBothLanguages(QStringLiteral("No parameter %1 in an empty statement"),
                                      QStringLiteral("لا معامل %1 في عبارة فارغة"))
                          .arg(index),
                      SQLITE_RANGE);
    int rc = SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        rc = sqlite3_bind_null(m_statement, index);
        break;
    case QMetaType::Bool:
        rc = sqlite3_bind_int64(m_statement, index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        rc = sqlite3_bind_int64(m_statement, index, value.toLongLong());
        break;
    case QMetaType::ULong:
    // Unsigned 64-bit values above the signed maximum fail to convert; 2^63 throws SQLITE_RANGE.
    case QMetaType::ULongLong: {
        bool fits = false;
        const qint64 number = value.toLongLong(&fits);
        if (!fits || number < 0)
            throw DbError(InBothLanguages(QStringLiteral("The value %1 is too large for a database integer"),
                                          QStringLiteral("القيمة %1 أكبر من أن يحملها عدد صحيح في قاعدة البيانات"))
                              .arg(value.toString()),
                          SQLITE_RANGE);
        rc = sqlite3_bind_int64(m_statement, index, number);
        break;
    }
    case QMetaType::Float:
    case QMetaType::Double:
        rc = sqlite3_bind_double(m_statement, index, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes the engine copy the bytes, since bytes is a local.
        rc = sqlite3_bind_blob64(m_statement, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                 SQLITE_TRANSIENT);
        break;
    }
    default: {
        // Any other type binds NULL when null; otherwise its string form binds as UTF-8 text.
        // QString itself takes this path.
        if (value.isNull()) {
            rc = sqlite3_bind_null(m_statement, index);
            break;
        }
        if (!value.canConvert<QString>())
            throw DbError(InBothLanguages(QStringLiteral("A value of type %1 cannot be stored"),
                                          QStringLiteral("لا تُحفظ قيمة من النوع %1"))
                              .arg(QString::fromLatin1(value.typeName())),
                          SQLITE_MISMATCH);
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text64(m_statement, index, text.constData(), static_cast<sqlite3_uint64>(text.size()),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    }
    // One check for every branch; an index out of range surfaces here as SQLITE_RANGE.
    checkResult(m_connection->handle(), rc);
}

void Statement::bind(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
}

bool Statement::next()
{
    if (!m_statement)
        return false;
    // Server statements step with no bounds, checks or answer counting.
    if (!isClient())
        return step();
    // After the first row, each further row counts against the answer's size.
    if (m_started) {
        const bool row = step();
        if (row)
            countAnswer();
        return row;
    }
    m_started = true;
    // Only a writing statement is checked before its first step; a reading one is prepared anew by
    // the engine at its step when the schema changed.
    if (!sqlite3_stmt_readonly(m_statement))
        checkSchema(); // the tables it writes are checked before it runs
    // The time bound starts at the first step, so it covers the whole statement rather than each
    // row.
    restartBounds();
    ClientWriteCheck *check = ClientWriteCheckScope::current();
    if (check)
        check->checkAccess(*m_connection, m_tableAccesses);
    QStringList watched;
    for (const QString &table : std::as_const(m_writtenTables)) {
        if (check && check->watches(table))
            watched.append(table);
    }
    // In a batch's turn, a write that its bound stops is undone with its whole call.
    if (watched.isEmpty() && (sqlite3_stmt_readonly(m_statement) || m_connection->m_inBatchTurn)) {
        const bool row = step();
        if (row)
            countAnswer();
        return row;
    }
    if (!watched.isEmpty() && clientpolicy::usesReplace(sqlite3_sql(m_statement)))
        throw DbError(InBothLanguages(QStringLiteral("REPLACE may not write %1: it deletes rows without their "
                                                     "triggers."),
                                      QStringLiteral("لا يجوز لـ REPLACE أن يكتب %1: فهو يحذف صفوفاً دون مشغلاتها."))
                          .arg(watched.join(QStringLiteral(", "))),
                      SQLITE_AUTH);
    // A statement that writes answers no rows, so its first step does all its writing, in a
    // transaction of its own (a savepoint inside the caller's) that its failure undoes.
    JoinedTransaction transaction(*m_connection, QStringLiteral("client_write"));
    if (!watched.isEmpty())
        check->before(*m_connection, watched);
    // True only during this step, which lets step allow cutting; the guard clears it even when
    // step throws.
    m_undoneOnFailure = true;
    const auto undone = qScopeGuard([this] { m_undoneOnFailure = false; });
    const bool row = step();
    if (!watched.isEmpty())
        check->after(*m_connection);
    // Reached only when the step and the after-check did not throw.
    transaction.commit();
    return row;
}

bool Statement::step()
{
    std::optional<ClientScope> scope;
    if (isClient())
        scope.emplace(*m_connection); // the engine may prepare the statement again while stepping
    const bool writes = !sqlite3_stmt_readonly(m_statement);
    if (writes)
        m_connection->enterWrite();
    const bool clientText = m_origin == Origin::Client;
    m_connection->checkBatchTurn(clientText);
    // Each exchange saves an enclosing step's value on the connection; all are restored after
    // sqlite3_step so a nested step leaves the outer one's state intact.
    const QStringList *outer = std::exchange(m_connection->m_checkedWrites, isClient() ? &m_writtenTables : nullptr);
    const bool outerText = std::exchange(m_connection->m_stepsClientText, clientText);
    const bool outerMayCut =
        std::exchange(m_connection->m_stepMayCut,
                      m_connection->m_inBatchTurn || (isClient() && (!writes || m_undoneOnFailure)));
    const bool outerCut = std::exchange(m_connection->m_comparisonCut, false);
    // Zeroed so that a preparation done during the step reports the watched tables it writes.
    if (writes)
        m_connection->m_preparedWatched = 0;
    int rc = SQLITE_OK;
    StatementMemory::Exceeded memoryExceeded = StatementMemory::Exceeded::No;
    if (isClient()) {
        // Counted on the thread of this step, on top of what the statement held after its last.
        StatementMemory memory(m_engineMemory, [connection = m_connection] { return connection->stepMustStop(); });
        // The memory counter is made visible to the engine's callbacks for this step only, then
        // the outer one is put back.
        StatementMemory *outerMemory = std::exchange(m_connection->m_steppingMemory, &memory);
        rc = sqlite3_step(m_statement);
        m_connection->m_steppingMemory = outerMemory;
        memoryExceeded = memory.exceeded();
    } else {
        rc = sqlite3_step(m_statement);
    }
    if (writes) {
        // The engine prepares the statement anew at a step after the schema changed.
        m_watchedWrites |= m_connection->m_preparedWatched;
        m_connection->m_writtenWatched |= m_watchedWrites;
    }
    // A step whose comparisons were cut answered what it may not: it fails at the bound that
    // passed.
    const bool cut = std::exchange(m_connection->m_comparisonCut, outerCut);
    m_connection->m_stepMayCut = outerMayCut;
    m_connection->m_stepsClientText = outerText;
    m_connection->m_checkedWrites = outer;
    m_schemaChecked = true; // the engine prepared it anew at this step if the schema had changed
    // A cut step fails even when the engine answered a row or finished.
    if (rc == SQLITE_ROW && !cut)
        return true;
    if (rc == SQLITE_DONE && !cut) {
        m_connection->leaveWriteWhenIdle();
        return false;
    }
    // The failure marks the statement for destruction. The error is built before sqlite3_reset so
    // it reads the engine's message for this step.
    m_failed = true;
    const int code = cut ? SQLITE_INTERRUPT : sqlite3_extended_errcode(m_connection->handle());
    const DbError failure = refusal(code, memoryExceeded);
    sqlite3_reset(m_statement);
    m_connection->m_lastFailure = SentText(failure);
    m_connection->leaveWriteWhenIdle();
    throw failure;
}

qint64 Statement::rowBytes() const
{
    using namespace clientpolicy;
    // A row costs AnswerRowBytes, plus AnswerValueBytes per column, plus for each non-empty text
    // or blob AnswerBlockBytes and its length, a text's counted twice. For an integer and a 3-byte
    // text: AnswerRowBytes + 2·AnswerValueBytes + AnswerBlockBytes + 6.
    qint64 bytes = AnswerRowBytes;
    for (int column = 0; column < sqlite3_column_count(m_statement); ++column) {
        bytes += AnswerValueBytes;
        const int type = sqlite3_column_type(m_statement, column);
        if (type != SQLITE_TEXT && type != SQLITE_BLOB)
            continue;
        // An empty text or blob has no block of its own.
        if (const qint64 length = sqlite3_column_bytes(m_statement, column); length > 0)
            bytes += AnswerBlockBytes + (type == SQLITE_TEXT ? 2 * length : length);
    }
    return bytes;
}

void Statement::countAnswer()
{
    // A streamed answer is not counted.
    if (m_streamed)
        return;
    m_answerBytes += rowBytes();
    // The running total starts again at zero only in reset.
    if (m_answerBytes > clientpolicy::AnswerBytes)
        throw DbError(clientpolicy::AnswerTooLargeText(), SQLITE_TOOBIG);
}

void Statement::run()
{
    // Rows are dropped, yet a client's still count against the answer bound.
    while (next()) {
    }
}

void Statement::reset()
{
    // Bindings stay; m_started false makes the next call of next repeat its first-step checks.
    StatementMemory::release(m_engineMemory);
    if (m_statement) {
        sqlite3_reset(m_statement);
        m_connection->leaveWriteWhenIdle();
    }
    m_started = false;
    m_answerBytes = 0;
}

void Statement::checkSchema() const
{
    if (m_schemaChecked)
        return;
    // Only a kept statement that has not stepped yet may be of an older schema; a lookup of a
    // kept statement's rows pays nothing for this.
    auto *self = const_cast<Statement *>(this);
    self->m_schemaChecked = true;
    const int version = m_connection->m_statements->schemaVersion();
    if (version == m_schemaVersion)
        return;
    // The key without its mark is the text that was prepared. The stale statement is destroyed
    // rather than cached, prepared anew and its literals bound again.
    const QString sql = m_cacheKey.mid(1);
    self->m_failed = true;
    self->finalize();
    self->m_failed = false;
    self->m_schemaVersion = version;
    self->prepareNew(sql);
    self->bindLiterals();
}

int Statement::columnCount() const
{
    // A kept statement's columns may be of an older schema until checked.
    checkSchema();
    return m_statement ? sqlite3_column_count(m_statement) : 0;
}

QString Statement::columnName(int column) const
{
    checkSchema();
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

QString Statement::declaredType(int column) const
{
    checkSchema();
    return QString::fromUtf8(sqlite3_column_decltype(m_statement, column));
}

bool Statement::isNull(int column) const
{
    // The readers of a row skip checkSchema, since a step already marked the schema checked.
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 Statement::toInt64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double Statement::toDouble(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QString Statement::toText(int column) const
{
    // The length is asked after the text, so it is the UTF-8 byte count.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column));
}

QByteArray Statement::toBlob(int column) const
{
    const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
    return QByteArray(bytes, sqlite3_column_bytes(m_statement, column));
}

QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(toInt64(column));
    case SQLITE_FLOAT:
        return toDouble(column);
    case SQLITE_TEXT:
        return toText(column);
    case SQLITE_BLOB:
        return toBlob(column);
    default:
        // NULL gives an invalid variant here, unlike RowWatch's nullptr-typed one.
        return {};
    }
}

void Statement::restartBounds()
{
    m_connection->m_clientDeadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(clientpolicy::statementMilliseconds());
    StatementMemory::release(m_engineMemory);
}

DbError Statement::refusal(int code, StatementMemory::Exceeded memory) const
{
    constexpr qint64 MiB = 1024 * 1024;
    // Time ran out either as an interrupt or as the memory counter's stop for time.
    const bool stoppedForTime = code == SQLITE_INTERRUPT || memory == StatementMemory::Exceeded::Time;
    // An expired batch turn's message takes precedence over every other reason.
    if (stoppedForTime && m_connection->batchTurnExpired())
        return DbError(m_connection->expiredTurnText(), code);
    // Refused at an allocation (SQLITE_NOMEM), or interrupted after one was refused.
    if (memory == StatementMemory::Exceeded::Statement)
        return DbError(InBothLanguages(QStringLiteral("The statement took more than %1 MiB of the server's memory and "
                                                      "was stopped."),
                                       QStringLiteral("استهلك الاستعلام أكثر من %1 ميغابايت من ذاكرة الخادم فأُوقف."))
                           .arg(clientpolicy::StatementMemoryBytes / MiB),
                       code);
    if (memory == StatementMemory::Exceeded::AllStatements)
        return DbError(InBothLanguages(QStringLiteral("The users' statements together took more than %1 MiB of the "
                                                      "server's memory, so this one was stopped; try again shortly."),
                                       QStringLiteral("استهلكت استعلامات المستخدمين معاً أكثر من %1 ميغابايت من ذاكرة "
                                                      "الخادم، فأُوقف هذا الاستعلام؛ أعد المحاولة بعد قليل."))
                           .arg(clientpolicy::AllStatementsMemoryBytes / MiB),
                       code);
    // Only a client statement gets the time message; a server's interrupt falls through to the
    // engine's message.
    if (stoppedForTime && isClient())
        return DbError(InBothLanguages(QStringLiteral("The statement ran longer than %1 ms and was stopped."),
                                       QStringLiteral("استغرقت العبارة أكثر من %1 مللي ثانية فأُوقفت."))
                           .arg(clientpolicy::statementMilliseconds()),
                       code);
    return DbError::fromEngine(QString::fromUtf8(sqlite3_errmsg(m_connection->handle())), code);
}

Cell Statement::cell(int column) const
{
    // The value belongs to the engine and holds only until the statement steps, resets or is
    // finalized.
    return Cell(sqlite3_column_value(m_statement, column));
}

Stored Cell::stored() const
{
    switch (sqlite3_value_type(m_value)) {
    case SQLITE_INTEGER:
        return Stored::Integer;
    case SQLITE_FLOAT:
        return Stored::Float;
    case SQLITE_TEXT:
        return Stored::Text;
    case SQLITE_BLOB:
        return Stored::Blob;
    default:
        return Stored::Null;
    }
}

qint64 Cell::toInt64() const
{
    return sqlite3_value_int64(m_value);
}

double Cell::toDouble() const
{
    return sqlite3_value_double(m_value);
}

QByteArrayView Cell::textBytes() const
{
    // A view into the engine's memory, valid only until the value is converted again or the
    // statement moves on.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(m_value));
    return QByteArrayView(text, sqlite3_value_bytes(m_value));
}

QByteArrayView Cell::blobBytes() const
{
    const auto *bytes = static_cast<const char *>(sqlite3_value_blob(m_value));
    return QByteArrayView(bytes, sqlite3_value_bytes(m_value));
}

} // namespace db
