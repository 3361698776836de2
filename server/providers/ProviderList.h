#pragma once

#include "platform/dataset/DataPacket.h"
#include "platform/dataset/Delta.h"
#include "server/providers/SpillBudget.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace db {
class Connection;
}
class Tx11AdoConnection;

// Receives each binary page of a provider's rows (PacketPage.h) as soon as it is full. The bytes
// are valid until the sink returns; the next page is written over them.
using PacketPageSink = std::function<void(QByteArrayView)>;

// One named provider of a session: the SQL its client gave it and whether it is open. It keeps
// no rows: they go to the client as they are read. No statement stays open between calls: a
// session's next call may run on another thread.
class Tx11ProviderItem
{
public:
    explicit Tx11ProviderItem(QString name, QString commandText = {}, QString defaultValues = {});

    const QString &Name() const { return m_name; }
    // The SQL as last set, before any parameter substitution.
    const QString &OriginalCommandText() const { return m_originalCommandText; }
    // The SQL that runs: the provider's text with its markers replaced by the values SetParams was
    // given last, else by the default values.
    const QString &CommandText() const { return m_commandText; }
    // Throws AppError for a text longer than a client statement may be
    // (db::clientpolicy::StatementTextCharacters), keeping the text it had.
    void SetCommandText(const QString &sql);
    const QString &DefaultValues() const { return m_defaultValues; }

    bool isOpen() const { return m_open; }
    // Runs the SQL (its markers replaced by the values SetParams was given last, else by the
    // default values) and answers its rows. Throws AppError for SQL that fails or that still
    // holds a marker.
    DataPacket Open(db::Connection &connection);
    // The same, the rows sent as binary pages as they are read (a null sink drops them), those
    // that wait for a slow sink on disk counted by the claim; answers the number of pages.
    int OpenPages(db::Connection &connection, const PacketPageSink &sink, SpillBudget::Claim spill = {});
    void Close() { m_open = false; }
    // Builds the SQL from the original text and the ';'-separated values and opens it.
    void SetParams(db::Connection &connection, const QString &params);
    // Takes the values for the SQL that runs, as SetParams does before it opens.
    void SetParamValues(const QString &params);

    // What the item keeps in the server's memory: itself and its texts, each block of text once.
    qint64 heldBytes() const;

private:
    // The SQL to run, with the current parameters.
    const QString &prepareOpen();

    QString m_name;
    QString m_originalCommandText;
    QString m_commandText;
    QString m_defaultValues;
    QString m_params;
    bool m_open = false;
};

// The providers of one session, found by name without regard to letter case. It starts with
// the static providers every session has; the provider-control methods add the others.
class Tx11ProviderList
{
public:
    Tx11ProviderList();

    // -1 when no provider has the name.
    int IndexOf(const QString &name) const;
    Tx11ProviderItem &Items(int index) { return *m_items.at(index); }
    int Count() const { return int(m_items.size()); }
    // Throws AppError for a name that is not a valid provider name.
    Tx11ProviderItem &Add(const QString &name);
    // Takes back the item added last.
    void RemoveLast() { m_items.removeLast(); }
    // The provider of that name; AppError when there is none.
    Tx11ProviderItem &Find(const QString &name);

    // Requeries the open providers of that name; an unknown name changes nothing.
    void Refresh(db::Connection &connection, const QString &providerName);
    // Writes the trace line for an unknown name and for a failure; never throws.
    void SetParams(db::Connection &connection, const QString &providerName, const QString &params);

    // What the providers keep in the server's memory, the static ones included.
    qint64 heldBytes() const;

private:
    QList<std::shared_ptr<Tx11ProviderItem>> m_items;
};

// The SQL with the values put in the place of the markers :P1, :P2, ... of the original text
// (in upper case, the form in which the provider runs it).
QString SubstituteParams(const QString &originalSql, const QString &params);

// The refusal of a provider name that the session has no provider of, in both languages.
QString ProviderNotFoundText(const QString &name);

// The rows of a client's query with its column definitions. Columns of the query's base table
// (the first after FROM) carry the table's types, sizes, NOT NULL and key; other columns are
// read-only and typed by their first value that is not null (Memo when all are null). Throws
// AppError for SQL that fails, and for rows that would take more than a client statement's answer
// may (db::clientpolicy::AnswerBytes) of the server's memory: they are counted as they are read.
DataPacket ReadDataPacket(db::Connection &connection, const QString &sql);
// The packet's JSON text as GetProviderData answers it, the packet given up before the text is
// made: throws AppError (db::clientpolicy::AnswerTooLargeText) when the JSON would pass the
// answer's bound, where the writing stops.
QString DataPacketAnswer(DataPacket packet);
// The same rows as binary pages, each handed to the sink once full, so that no answer size
// limits the rows; always at least one page. The pages start small and grow to a quarter of a
// megabyte. The sink gets them on a thread of its own, one at a time, in order, and all of them
// before this returns; the rows are read meanwhile at the database's own speed into a queue
// (PageSender.h), so the read ends as soon as the last row is read, however slowly the sink
// takes them, and its whole read is one statement under the client's time bound. The pages that
// wait on disk are counted by the claim: past one of its bounds the call fails at once. Expression
// columns are typed by the first ExpressionTypingRows rows, as far as they hold no more than
// ExpressionTypingBytes of the server's memory (db::Statement::rowBytes): they are held as values
// until the columns' types are known. Answers the number of pages.
inline constexpr int ExpressionTypingRows = 4096;
inline constexpr qint64 ExpressionTypingBytes = 16 * 1024 * 1024;
int SendPacketPages(db::Connection &connection, const QString &sql, const PacketPageSink &sink,
                    SpillBudget::Claim spill = {});
