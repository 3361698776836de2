#pragma once

#include "platform/db/ClientWriteCheck.h"
#include "platform/db/PreparationBudget.h"
#include "platform/db/StatementMemory.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <chrono>
#include <memory>
#include <optional>

struct sqlite3;

namespace db {

class Statement;
class StatementCache;
class WriteGate;

// Who chose what a statement does. Client texts, and the server's statements that write a
// client's values to the table the client named (a delta), run under the client policy
// (ClientPolicy.h) and the thread's write check (ClientWriteCheck.h); the server's own
// statements are not restricted.
enum class Origin { Server, Client, ClientValues };

// How the caller reads a query's answer. By position only (a one-value lookup): the query's
// integer and string literals may then become parameters as a write's do (ClientLiterals.h),
// so that lookups of one shape share one prepared statement; a column named by a literal would
// otherwise change its name.
enum class Answer { ByName, ByPosition };

// A statement's text and how it is prepared, for preparing it ahead of its use: a call's client
// texts are prepared before the call joins the write line.
struct StatementText {
    QString sql;
    Origin origin = Origin::Client;
    Answer answer = Answer::ByName;
};

struct OpenOptions {
    bool create = false;        // create the file when it is missing
    int busyTimeoutMs = 10000;  // how long a writer waits for its turn or for another connection's lock
    // Shared by the connections that write the file in turn (WriteGate.h); none: each writer
    // waits for the file's lock in SQLite's busy handler.
    std::shared_ptr<WriteGate> writeGate = nullptr;
    // The name of a registered VFS to open the file with; when null, the platform's own with the
    // write-ahead log's writes gathered (GatheredWalVfs.h).
    const char *vfs = nullptr;
};

// One SQLite connection, used by one thread at a time. Opened read-write in WAL mode with
// synchronous FULL (a commit returns once it is on disk), foreign keys on, extension loading off
// and the defensive flag on (no direct writes to the schema table or the file's pages), with the
// collation ARABIC_CI_AI and its like().
// Statements it prepares are kept, reset, for the next prepare of the same text (Statement.h).
// With a write gate, every statement that writes first waits for its turn at the gate, and the
// connection keeps the turn until its transaction ends.
// Errors throw DbError with the engine's text.
class Connection
{
public:
    explicit Connection(const QString &path, const OpenOptions &options = {});
    ~Connection();

    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    const QString &path() const { return m_path; }
    sqlite3 *handle() const { return m_handle.get(); }

    Statement prepare(const QString &sql, Origin origin = Origin::Server, Answer answer = Answer::ByName);

    // Runs one statement to its end with the values bound to ?1, ?2, ...
    void execute(const QString &sql, const QVariantList &parameters = {});
    // The first column of the first row; a null variant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &parameters = {});
    // Runs a script of several statements as the engine splits it. For the server's own
    // scripts only (the schema); it is never given client text.
    void executeScript(const QString &script);

    // Whether the main database has a table of that name (not a view, not one of the engine's
    // own sqlite_ tables), and a column's declared type ("" when it declares none; none when the
    // table or the column is missing). Names match without regard to case. A name that exists is
    // found in the schema the connection holds, without a statement: these are asked before
    // every numbered insert.
    bool hasTable(const QString &table);
    std::optional<QString> declaredType(const QString &table, const QString &column);

    // Puts text in place of a table's CREATE TABLE statement in the schema, inside the open
    // transaction, without reading or writing one of its rows: the engine's documented way to
    // change a table's declared schema for changes that leave how its rows are stored as it is
    // (a column's declared type of the same affinity). Only the server's upgrade calls it, with
    // the defensive flag lifted for the moment; the connection reads the new schema at once, and
    // any other connection before its next statement. Throws DbError, also when no table of that
    // name exists; the transaction's rollback then leaves the schema as it was.
    void replaceTableDeclaration(const QString &table, const QString &text);

    bool inTransaction() const;
    // Rows changed by the most recent INSERT, UPDATE or DELETE.
    int changes() const;

    int busyTimeoutMs() const { return m_busyTimeoutMs; }

    // The gate through which the connection takes its write turn; null when it has none.
    const std::shared_ptr<WriteGate> &writeGate() const { return m_writeGate; }

    // Whether the statement that steps now must stop: the write turn's bound has passed, or a
    // client statement's bound of time, or one of its allocations was refused at its bound of
    // memory. The progress handler asks between the engine's steps; the server's SQL functions
    // ask inside their own loops (FunctionBound.h), since one call of a function is one step.
    bool stepMustStop();
    // Whether a comparison of the collation ARABIC_CI_AI may answer at once, without comparing:
    // the engine sorts the rows it holds in memory within one step, and each of those comparisons
    // takes time linear in its texts. True once a bound of the statement that steps has passed
    // while its results, and whatever an order answered so cut left in its indexes, are thrown away
    // whole: it is a client's statement that only reads, or whose writes its failure undoes
    // (Statement.h), or it runs in a batch's turn whose bound has passed, which undoes the whole
    // call. The step then fails with that bound's text, whatever the engine answered for it.
    bool cutComparison();

private:
    friend class Statement;
    friend class ClientScope;
    friend class JoinedTransaction;
    friend class BatchWriter;

    struct Closer {
        void operator()(sqlite3 *handle) const;
    };

    static int authorize(void *connection, int action, const char *arg1, const char *arg2,
                         const char *database, const char *trigger);
    // Interrupts a client statement that runs past its deadline, or one of whose allocations
    // a bound of memory refused (StatementMemory.h).
    static int progress(void *connection);

    // Takes the write gate's turn unless this connection holds it; throws DbError (SQLITE_BUSY)
    // when the writers before it take longer than the busy timeout.
    void enterWrite();
    // Gives the turn back once nothing writes any more: no transaction is open and no statement
    // that writes is part way; then moves the counts of the watched tables written
    // (TableCommits.h).
    void leaveWriteWhenIdle();
    // Runs an undo (ROLLBACK) whose failure is of no use to anyone, then gives the turn back.
    void executeQuietly(const char *sql);

    // A writer's turn in a batch (BatchWriter.h): until endBatchTurn(), every statement is
    // stopped once the bound has passed, a client's text once clientpolicy::turnMilliseconds()
    // have (when that is shorter), and none runs once the batch's transaction is gone. The
    // server's statements that write a client's values (deltas) keep the call's bound.
    void beginBatchTurn(std::chrono::milliseconds bound);
    void endBatchTurn();
    // Whether a bound of the turn has passed at now for a statement (a client's or not); marks
    // the turn expired when it has.
    bool turnPassed(bool client, std::chrono::steady_clock::time_point now);
    // Whether the turn's bound stopped a statement, and the text that says so.
    bool batchTurnExpired() const { return m_turnExpired; }
    QString expiredTurnText() const;
    // Throws DbError before a statement of a batch turn that may not run any more (client says
    // whether its text came from a client), and after a client text's preparing that took it
    // past its bound.
    void checkBatchTurn(bool client);
    // When the preparing of a client statement that starts now must have ended by the wall clock:
    // the bound of the batch turn (text says whether the text itself came from a client); none
    // outside a turn, where only the preparing's work is bounded (clientpolicy::PrepareMilliseconds).
    std::chrono::steady_clock::time_point preparationDeadline(bool text) const;
    // Throws the DbError for a client statement whose preparing the budget stopped: the turn's
    // when its bound has passed, the preparing's own otherwise.
    [[noreturn]] void refusePreparation(PreparationBudget::Exceeded exceeded, bool text);

    QString m_path;
    std::unique_ptr<sqlite3, Closer> m_handle;
    // Declared after the handle so that its statements are finalized before the handle closes.
    std::unique_ptr<StatementCache> m_statements;
    std::shared_ptr<WriteGate> m_writeGate;
    int m_busyTimeoutMs = 0;
    bool m_writing = false;
    // The watched tables (TableCommits.h) that the statements prepared since the mark was last
    // cleared write, as the authorizer reported them, and those written since the last
    // transaction ended.
    quint64 m_preparedWatched = 0;
    quint64 m_writtenWatched = 0;
    // While a client statement steps: the tables it was checked for. A new prepare of its text,
    // which the engine makes after a schema change, may not write any other table.
    const QStringList *m_checkedWrites = nullptr;
    int m_clientDepth = 0;
    // The tables a client statement writes, as the authorizer reported them while it was prepared.
    QStringList m_writtenTables;
    // What it reads and writes, as the authorizer reported it while it was prepared.
    TableAccesses m_tableAccesses;
    std::chrono::steady_clock::time_point m_clientDeadline;
    // What the engine holds for the client statement that steps, while one does.
    StatementMemory *m_steppingMemory = nullptr;
    bool m_inBatchTurn = false;
    bool m_turnExpired = false;
    std::chrono::milliseconds m_turnBound{0};
    std::chrono::steady_clock::time_point m_turnDeadline;
    std::chrono::milliseconds m_clientTurnBound{0};
    std::chrono::steady_clock::time_point m_clientTurnDeadline;
    // The client statements' bound stopped the turn, not the call's.
    bool m_clientTurnExpired = false;
    // While a statement whose text came from a client steps.
    bool m_stepsClientText = false;
    // While a statement steps whose comparisons may be cut (cutComparison), and whether one was.
    bool m_stepMayCut = false;
    bool m_comparisonCut = false;
    // Why the authorizer refused the statement being prepared, when the engine's text would not say.
    QString m_refusalText;
    // The text of the last failure of a statement, for the answer of a batch it undid.
    QString m_lastFailure;
    int m_serverValueBytes = 0;
    int m_serverResultColumns = 0;
};

// While alive, everything the connection prepares or steps runs under the client policy and
// its value and column bounds.
class ClientScope
{
public:
    explicit ClientScope(Connection &connection);
    ~ClientScope();

    ClientScope(const ClientScope &) = delete;
    ClientScope &operator=(const ClientScope &) = delete;

private:
    Connection &m_connection;
};

// Throws DbError with the connection's current error text when rc is not SQLITE_OK.
void checkResult(sqlite3 *handle, int rc);

// The failure of a call whose writes were undone when a statement failed on the way and took
// the whole transaction with it; the reason (a text sent to a client) goes into each language's
// line.
QString WritesUndoneText(const QString &reason);

// Sets the engine up for the process: mutexes that spin before they sleep, and the allocator
// that counts what a client statement holds while it is prepared and while it steps
// (EngineMemory.h). Only the engine's first use can take them, so a program whose code may use
// the engine before its first Connection calls this first; every Connection calls it as well.
void ConfigureEngine();

} // namespace db
