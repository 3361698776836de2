// Tx11AdoConnection: the server's connections to its SQLite database file and the SQL helpers over them.
#pragma once

#include "platform/db/ConnectionFactory.h"
#include "server/data/RecordSet.h"

#include <QHash>
#include <QStringList>
#include <QMutex>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

// The server's database connection with its one-value lookups, script runner, next-key
// generator, schema probes, record sets and Settings rows.
//
// One object serves every thread: each thread works on a connection of its own to the
// configured file (ConnectionFactory), and ErrorMessage is kept per thread, so one session's
// failure text is never another's. Until a file is configured (Open) the helpers behave as
// not connected and answer their neutral result.
//
// SQL is put together from the texts given, as callers have always used these helpers;
// texts that come from clients must be passed with db::Origin::Client so that they run under
// the client policy. No text may hold parameter markers. The lookups swallow a failure, keep
// its text in ErrorMessage and answer 0; pass ok to learn that the answer is not the data's
// (ok is false after a failure and when not connected).
// The statements of a ';'-separated text, each trimmed, blanks left out. A ';' inside a quoted
// literal ('...') or name ("...") belongs to it; a doubled quote stays inside.
QStringList SqlStatements(const QString &sql);

class Tx11AdoConnection
{
public:
    Tx11AdoConnection() = default;

    // Configures the database file and opens this thread's connection to it at once, so that
    // a file that cannot be opened is reported here. Throws DbError; then nothing is configured.
    void Open(const QString &path);
    void Close();
    bool Connected() const;

    // Hooks run on every connection as it opens (the server's SQL functions).
    db::ConnectionFactory &factory() { return m_factory; }
    // This thread's connection. Throws DbError when not connected.
    std::shared_ptr<db::Connection> connection();
    // A second connection of this thread to the same file, for reads that must stay outside a
    // transaction that connection() has open: a first read inside a transaction that has not
    // read yet would pin its snapshot, and its first write would then fail once another
    // session had written. Throws DbError when not connected.
    std::shared_ptr<db::Connection> connectionOutsideTransaction();

    // The first column of the first row of "Select <field> From <table> [Where (<criteria>)]":
    // 0 when there is no row, the value is NULL or the statement fails; an invalid variant
    // when not connected.
    QVariant DLookup(const QString &tableName, const QString &fieldName, const QString &criteria,
                     db::Origin origin = db::Origin::Server, bool *ok = nullptr);
    int DCount(const QString &tableName, const QString &criteria, db::Origin origin = db::Origin::Server,
               bool *ok = nullptr);
    QVariant DMax(const QString &tableName, const QString &fieldName, const QString &criteria,
                  db::Origin origin = db::Origin::Server, bool *ok = nullptr);
    QVariant DMin(const QString &tableName, const QString &fieldName, const QString &criteria,
                  db::Origin origin = db::Origin::Server, bool *ok = nullptr);
    // The statement that DMax runs.
    static QString MaxSql(const QString &tableName, const QString &fieldName, const QString &criteria);
    // 0 for no rows; "0" as text when not connected.
    QVariant DSum(const QString &tableName, const QString &fieldName, const QString &criteria,
                  db::Origin origin = db::Origin::Server, bool *ok = nullptr);

    // Cuts the text at every ';' outside quoted literals and names (SqlStatements) and runs the
    // pieces in turn, a client's several pieces in one savepoint. The first failing piece stops
    // the run: its text goes to ErrorMessage and the answer is false; the pieces of a client's
    // text before it are undone, those of the server's own stay done. False when not connected.
    bool Exec(const QString &sql, db::Origin origin = db::Origin::Server);

    // The maximum of the key column (over the rows matching criteria) plus one. Numeric columns
    // (Integer, Smallint, Tinyint, Money and the other number types) give a double; VarChar keys
    // increase their trailing number so that the new key sorts after the maximum. Any other
    // column type is logged and gives an invalid variant, as does not being connected. A numeric
    // key that KeyMarks lists (an order's number) also comes after its mark, the largest number it
    // was ever given, whatever the criteria: a number once given is never given again.
    // Throws DbError for a missing table or column or a maximum that cannot be read, and
    // AppError when the next number is beyond what an integer column holds (NextNumber.h).
    QVariant GetNextID(const QString &tableName, const QString &fieldName, const QString &criteria,
                       db::Origin origin = db::Origin::Server);

    // Names compare without letter case. False when not connected.
    bool TableExists(const QString &tableName);
    bool FieldExists(const QString &tableName, const QString &fieldName);

    // The query's rows, or nothing when not connected or the query fails; then ErrorMessage holds
    // the failure text, CR LF and the SQL.
    std::optional<RecordSet> OpenRecordSet(const QString &sql, db::Origin origin = db::Origin::Server);

    // The value of the first Settings row with the id (the shared row before per-user ones). A
    // missing row is inserted with the default and an empty name; a NULL or empty value reads as
    // the default. The default when not connected; a database failure throws.
    QVariant ReadSetting(int settingId, const QVariant &defaultValue);
    // As ReadSetting, but a missing row stays missing: for readers that leave a row to its
    // writers.
    QVariant LookUpSetting(int settingId, const QVariant &defaultValue);
    // Writes the first row with the id, or inserts one (department and user 0). A row keeps a
    // name it has. Booleans are stored as "True"/"False". Throws on failure or when not connected.
    void SaveSetting(int settingId, const QString &settingName, const QVariant &value);
    // As SaveSetting, under the name that the table of setting ids (SettingIds.h) gives the id.
    void SaveSetting(int settingId, const QVariant &value);

    // The text of this thread's most recent failure caught by DLookup, the aggregates, Exec or
    // OpenRecordSet. No helper clears it.
    QString ErrorMessage() const;

private:
    void setErrorMessage(const QString &text);
    // The stored value of the first row with the id; nothing for a missing row.
    std::optional<QVariant> storedSetting(int settingId);
    // The KeyMarks mark of the key, 0 when the key has none.
    double keyMark(const QString &tableName, const QString &fieldName);
    // Statement text of a lookup of fieldExpression in tableName.
    static QString lookupSql(const QString &tableName, const QString &fieldExpression, const QString &criteria);

    db::ConnectionFactory m_factory;
    db::ConnectionFactory m_outsideTransaction;
    mutable QMutex m_errorMutex;
    QHash<Qt::HANDLE, QString> m_errorMessages;
};

// The key after a VarChar maximum: the trailing number goes up by one with carry ("A09" gives
// "A10", "19" gives "20"); a text without one gets "1" ("X" gives "X1"); when the number is all
// nines the text takes another digit at its end ("A9" gives "A90"), so that the new key still
// sorts after the maximum and the next call moves on.
QString NextTextKey(const QString &maximum);
