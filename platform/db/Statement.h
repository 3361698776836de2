#pragma once

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QByteArray>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3_stmt;
struct sqlite3_value;

namespace db {

// The storage class of a value.
enum class Stored { Null, Integer, Float, Text, Blob };

// One column's value of a statement's current row, valid until the next step. Reading a row
// cell by cell through it asks the engine for the column once instead of once for its type and
// again for its value, which counts when a page of thousands of rows is written.
class Cell
{
public:
    explicit Cell(sqlite3_value *value) : m_value(value) {}

    Stored stored() const;
    qint64 toInt64() const;
    double toDouble() const;
    // The bytes of a text (UTF-8) or blob value.
    QByteArrayView textBytes() const;
    QByteArrayView blobBytes() const;

private:
    sqlite3_value *m_value;
};

// A prepared statement. A client's text (Origin::Client or ClientValues) longer than
// clientpolicy::StatementTextCharacters is refused before anything is made of it. A text may hold
// one statement, optionally followed by ';', blanks and comments; more text after it is refused,
// so nothing is silently left unrun.
// When it ends, the statement goes back to its connection's cache, reset and with its values
// unbound, for the next prepare of the same text and origin; one that failed is finalized.
// A client statement (Origin::Client or ClientValues) is prepared and stepped under the client
// policy and its bounds, and its writes of tables that the thread's write check watches are
// checked (ClientWriteCheck.h). A client text (Origin::Client) must not contain parameters:
// with no values to bind they would read as NULL. A client's write, and any query read by
// position (Answer::ByPosition), is kept and found again by its text with the literals taken
// out (ClientLiterals.h), which the statement binds itself.
class Statement
{
public:
    Statement(Connection &connection, const QString &sql, Origin origin = Origin::Server,
              Answer answer = Answer::ByName);
    ~Statement();

    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // True when the text held only blanks or comments; such a statement runs and returns nothing.
    bool isEmpty() const { return m_statement == nullptr; }
    // True when running it writes nothing to the database (an empty statement's included).
    bool readsOnly() const;

    int parameterCount() const;
    // index counts from 1. A null or invalid variant binds NULL, a Boolean 0 or 1.
    void bind(int index, const QVariant &value);
    // Binds the values to ?1, ?2, ... in order.
    void bind(const QVariantList &values);

    // Steps once: true while a row is ready.
    bool next();
    // Steps to the end, discarding rows.
    void run();
    // Back to the start; bound values stay.
    void reset();
    // The caller passes the rows on as it reads them and keeps none, so the bound on the size of
    // a client statement's answer does not apply; the bounds of time and of the engine's memory
    // apply to the whole read.
    void streamAnswer() { m_streamed = true; }
    // What a reader that keeps the current row as Qt's values holds for it: the row's part of a
    // client statement's answer (clientpolicy::AnswerRowBytes and the bytes after it).
    qint64 rowBytes() const;

    int columnCount() const;
    QString columnName(int column) const;
    // The type written for the column in CREATE TABLE ("Integer", "VarChar(50)", "Bit");
    // empty for an expression.
    QString declaredType(int column) const;

    bool isNull(int column) const;
    qint64 toInt64(int column) const;
    double toDouble(int column) const;
    QString toText(int column) const;
    QByteArray toBlob(int column) const;
    // By the stored value's type: qint64, double, QString, QByteArray, or a null variant.
    QVariant value(int column) const;

    // The column's value, for reading its storage class and then its number or bytes. The
    // connection is used by one thread at a time, so the engine's value needs none of its own
    // protection.
    Cell cell(int column) const;

private:
    bool isClient() const { return m_origin != Origin::Server; }
    // Takes the statement kept for the key, or prepares the text.
    void open(const QString &cacheKey, const QString &sql);
    void prepareNew(const QString &sql);
    // Binds the client's literals, which the text holds as parameters, under the client's bounds.
    void bindLiterals();
    // Prepares a kept statement anew when the schema changed since it was prepared, so that
    // its columns and the tables a client statement writes are the current schema's before
    // its first step.
    void checkSchema() const;
    void checkClientStatement(const QString &sql);
    // Starts the client's time and memory bounds at the first step.
    void restartBounds();
    // The refusal of a client statement that a bound stopped, once its step has failed.
    DbError refusal(int code, StatementMemory::Exceeded memory) const;
    bool step();
    // Adds the ready row to the answer's memory; throws when the answer grows past its bound.
    void countAnswer();
    // Gives the statement back to the cache, or finalizes one that failed.
    void finalize();

    Connection *m_connection;
    sqlite3_stmt *m_statement = nullptr;
    Origin m_origin;
    QString m_cacheKey;
    int m_schemaVersion = 0; // of the schema the statement was prepared for
    bool m_schemaChecked = true;
    bool m_failed = false;
    QStringList m_writtenTables;
    TableAccesses m_tableAccesses;
    // The watched tables it writes (TableCommits.h), by the authorizer at its preparing.
    quint64 m_watchedWrites = 0;
    // The values of the parameters that stand for the client's literals, the first ones.
    QVariantList m_literals;
    bool m_started = false;
    bool m_streamed = false;
    // While a client's write steps in a transaction of its own that its failure undoes.
    bool m_undoneOnFailure = false;
    qint64 m_answerBytes = 0;
    // What the engine held for a client statement after its last step, and took of the total.
    StatementMemory::Carried m_engineMemory;
};

} // namespace db
