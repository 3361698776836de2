/*
 * Runs the SQL of a session's named providers and turns the rows into a client's answer: either
 * one DataPacket held whole (ReadDataPacket) or binary pages streamed through a PageSender
 * (SendPacketPages). Tx11ProviderItem keeps the SQL as set, the values and the SQL with its :P
 * markers replaced. prepareOpen clears the open flag and refuses SQL that is empty or still holds
 * a marker, so Open and OpenPages mark an item open only after its read succeeds. Tx11ProviderList
 * starts from the static providers, finds items by name without regard to case, and reopens or
 * re-parameterizes them. QueryColumns types the columns: base-table columns take their declared
 * types, the others take the type of their first value that is not null.
 */
#include "server/providers/ProviderList.h"

#include "foundation/utils/Log.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/CallerText.h"
#include "platform/core/Errors.h"
#include "platform/core/Money.h"
#include "platform/dataset/PacketPage.h"
#include "platform/db/ClientPolicy.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "server/providers/PageSender.h"
#include "server/providers/ProviderSql.h"
#include "server/providers/TableColumns.h"

#include <QDateTime>

#include <algorithm>
#include <optional>

namespace {

// Searched for in the upper-cased SQL, so ":p1" counts as a marker as well; SubstituteParams
// appends 1, 2, ... to it.
const QString Marker = QStringLiteral(":P");
// Pages grow by doubling from this size up to LargestPageBytes: 64, 128, then 256 KiB for every
// page after that.
constexpr qsizetype FirstPageBytes = 64 * 1024;
constexpr qsizetype LargestPageBytes = 256 * 1024;

struct StaticProvider
{
    const char *name;
    const char *sql;
    const char *defaultValues;
};

// Every list starts with these items, in this order. An empty sql leaves the item with no SQL, and
// prepareOpen refuses it until a client sets some.
const StaticProvider StaticProviders[] = {
    {"Cust", "", ""},
    {"CommonDS", "", ""},
    {"SecUser", "Select * From secUsers", "1"},
    {"User_log",
     "Select secLog.Log_date, secLog.Log_time, secLog.User_id, secLog.Sec_ID, secLog.OP_Remarks, secUsers.User_name "
     "From secLog Inner Join secUsers On secLog.User_id = secUsers.User_id",
     "1"},
    {"GeneralSearch", "", ""},
    {"GeneralDetails", "", ""},
    {"GeneralDetails2", "", ""},
    {"MasterData", "", ""},
    {"GeneralDetails3", "", ""},
    {"GeneralSearch3", "", ""},
    {"List_Names", "", ""},
    {"Lists", "", ""},
};

// The type of an expression column, from its first value that is not null.
FieldDef ExpressionField(const QString &name, const QList<QVariantList> &rows, int column)
{
    // Starts as a read-only Memo, so a column with no rows, or with only nulls, stays Memo.
    FieldDef def;
    def.name = name;
    def.readOnly = true;
    def.type = FieldType::Memo;
    for (const QVariantList &row : rows) {
        const QVariant &value = row.at(column);
        if (value.isNull())
            continue;
        // Only the first value that is not null decides. For example, null then 5 (LongLong) gives
        // LargeInt, while a text value leaves the column Memo.
        switch (value.typeId()) {
        case QMetaType::LongLong:
            def.type = FieldType::LargeInt;
            break;
        case QMetaType::Double:
            def.type = FieldType::Float;
            break;
        case QMetaType::QByteArray:
            def.type = FieldType::Blob;
            break;
        default:
            break;
        }
        return def;
    }
    return def;
}

db::Statement PrepareClientQuery(db::Connection &connection, const QString &sql)
{
    // The client's SQL runs with no values bound, so a leftover "?" or named parameter is refused
    // here instead of failing when the statement runs.
    db::Statement query = connection.prepare(sql, db::Origin::Client);
    if (query.parameterCount() > 0)
        throw AppError(InBothLanguages(QStringLiteral("Incorrect parameters values."),
                                       QStringLiteral("قيم المعاملات غير صحيحة.")));
    return query;
}

QVariantList StoredRow(const db::Statement &query)
{
    // Each column's value in its stored form; PacketValue converts it later, once the fields are
    // typed.
    QVariantList row;
    row.reserve(query.columnCount());
    for (int c = 0; c < query.columnCount(); ++c)
        row.append(query.value(c));
    return row;
}

// The columns of a query and, for those of its base table, the table's definitions.
class QueryColumns
{
public:
    // Reads the base table's definitions (the table BaseTableOf finds in the SQL) and, for each
    // result column, its name and declared type.
    QueryColumns(db::Connection &connection, const QString &sql, const db::Statement &query)
        : m_table(ReadTableColumns(connection, BaseTableOf(sql)))
    {
        for (int c = 0; c < query.columnCount(); ++c) {
            m_names.append(query.columnName(c));
            m_declared.append(query.declaredType(c));
        }
    }

    // The columns that are not of the base table, typed by their values.
    QList<int> expressionColumns() const
    {
        QList<int> columns;
        for (int c = 0; c < m_names.size(); ++c)
            if (!tableColumn(c))
                columns.append(c);
        return columns;
    }

    // Expression columns take the type of their first value that is not null among the rows.
    FieldDefs fields(const QList<QVariantList> &rows) const
    {
        FieldDefs fields;
        for (int c = 0; c < m_names.size(); ++c) {
            const TableColumn *column = tableColumn(c);
            if (!column) {
                fields.append(ExpressionField(m_names.at(c), rows, c));
                continue;
            }
            // The declared type gives the field's type; NOT NULL and key come from the table's own
            // definition of the column.
            FieldDef def = FieldDefOfDeclaredType(m_names.at(c), m_declared.at(c));
            def.required = column->notNull;
            def.key = column->key;
            fields.append(def);
        }
        return fields;
    }

private:
    const TableColumn *tableColumn(int c) const
    {
        // A column with an empty declared type is never matched to the table, even when a table
        // column has its name. A declared column that the table's find does not return, such as a
        // joined table's column, is also typed as an expression.
        return m_declared.at(c).isEmpty() ? nullptr : m_table.find(m_names.at(c));
    }

    TableColumns m_table;
    QStringList m_names;
    QStringList m_declared;
};

// A null stays an invalid QVariant. A DateTime stored as text must parse as ISO with optional
// milliseconds, or the value and the field are named in the refusal. The conversion's AppError is
// raised again with the field's name put before each language's line.
QVariant PacketValue(const FieldDef &def, const QVariant &stored)
{
    if (stored.isNull())
        return {};
    if (def.type == FieldType::DateTime && stored.typeId() == QMetaType::QString) {
        const QDateTime moment = QDateTime::fromString(stored.toString(), Qt::ISODateWithMs);
        if (!moment.isValid())
            throw AppError(InBothLanguages(QStringLiteral("The value \"%1\" of field %2 is no date and time."),
                                           QStringLiteral("القيمة \"%1\" للحقل %2 ليست تاريخاً ووقتاً."))
                               .arg(stored.toString(), def.name));
        return moment;
    }
    try {
        return ConvertFieldValue(def.type, stored);
    } catch (const AppError &error) {
        const QString reason = SentText(error);
        throw AppError(InBothLanguages(QStringLiteral("Field %1: %2").arg(def.name, EnglishLineOf(reason)),
                                       QStringLiteral("الحقل %1: %2").arg(def.name, ArabicLineOf(reason))));
    }
}

// Milliseconds since 1970 of a text "yyyy-MM-ddTHH:mm:ss" or "yyyy-MM-ddTHH:mm:ss.zzz"; none
// for any other text, which the general conversion then reads.
std::optional<qint64> IsoDateTimeMsecs(QByteArrayView text)
{
    // Only texts of 19 or 23 characters qualify. Each position whose Shape character is not '0' is
    // a separator that must match and moves on to the next part: year, month, day, hour, minute,
    // second, milliseconds. A 19-character text stops before the '.', so its milliseconds stay 0.
    if (text.size() != 19 && text.size() != 23)
        return std::nullopt;
    static constexpr char Shape[] = "0000-00-00T00:00:00.000";
    int parts[7] = {};
    int part = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (Shape[i] != '0') {
            if (c != Shape[i])
                return std::nullopt;
            ++part;
        } else if (c < '0' || c > '9') {
            return std::nullopt;
        } else {
            parts[part] = parts[part] * 10 + (c - '0');
        }
    }
    const QDate date(parts[0], parts[1], parts[2]);
    // A month of 13, a 30 February, or an hour of 24 gives none, and the text goes to the general
    // conversion instead.
    if (!date.isValid() || parts[3] > 23 || parts[4] > 59 || parts[5] > 59)
        return std::nullopt;
    constexpr qint64 EpochJulianDay = 2440588;
    // For example, "1970-01-02T00:00:01" has a Julian day one above EpochJulianDay: (1 × 86400 +
    // 1) × 1000 = 86401000 milliseconds.
    return ((date.toJulianDay() - EpochJulianDay) * 86400 + parts[3] * 3600 + parts[4] * 60 + parts[5]) * 1000 + parts[6];
}

// Writes the value of one column of the current row in the field's type: the common stored
// forms directly, everything else through the conversion that ReadDataPacket uses.
void WriteCell(PacketPage::Writer &writer, const FieldDef &def, const db::Statement &query, int c)
{
    using db::Stored;
    // Each case writes directly only when the stored form matches. Every other case breaks out to
    // the general path at the end, which also names the field when the conversion fails.
    const db::Cell cell = query.cell(c);
    const Stored stored = cell.stored();
    if (stored == Stored::Null) {
        writer.appendNull();
        return;
    }
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt:
        if (stored == Stored::Integer) {
            const qint64 n = cell.toInt64();
            // LargeInt takes any integer; Integer takes one that survives qint32, SmallInt one
            // that survives qint16. For example, 40000 in a SmallInt column fails the check and is
            // left to the general conversion.
            if (def.type == FieldType::LargeInt || (def.type == FieldType::Integer ? n == qint32(n) : n == qint16(n))) {
                writer.appendInteger(n);
                return;
            }
        }
        break;
    case FieldType::Float:
        if (stored == Stored::Integer || stored == Stored::Float) {
            writer.appendFloat(cell.toDouble());
            return;
        }
        break;
    case FieldType::Money:
        try {
            if (stored == Stored::Float) {
                writer.appendMoney(Money::fromDouble(cell.toDouble()).units());
                return;
            }
            if (stored == Stored::Integer) {
                writer.appendMoney(Money::fromInteger(cell.toInt64()).units());
                return;
            }
        } catch (const AppError &) {
            // Out of range: the general conversion names the field.
        }
        break;
    case FieldType::String:
    case FieldType::Memo:
        if (stored == Stored::Text) {
            // Only valid UTF-8 is copied as it is; other bytes are read back as a QVariant and
            // converted.
            if (const QByteArrayView text = cell.textBytes(); text.isValidUtf8()) {
                writer.appendText(text);
                return;
            }
        }
        break;
    case FieldType::Boolean:
        if (stored == Stored::Integer) {
            writer.appendBoolean(cell.toInt64() != 0);
            return;
        }
        break;
    case FieldType::DateTime:
        if (stored == Stored::Text) {
            if (const std::optional<qint64> msecs = IsoDateTimeMsecs(cell.textBytes())) {
                writer.appendDateTime(*msecs);
                return;
            }
        }
        break;
    case FieldType::Blob:
        if (stored == Stored::Blob) {
            writer.appendBlob(cell.blobBytes());
            return;
        }
        break;
    }
    // The general path reads the column again through query.value, as ReadDataPacket's rows were
    // read.
    writer.appendValue(PacketValue(def, query.value(c)));
}

} // namespace

// The default values are in place before SetCommandText runs, because it substitutes them. An
// overlong text therefore throws from the constructor.
Tx11ProviderItem::Tx11ProviderItem(QString name, QString commandText, QString defaultValues)
    : m_name(std::move(name)), m_defaultValues(std::move(defaultValues))
{
    SetCommandText(commandText);
}

void Tx11ProviderItem::SetCommandText(const QString &sql)
{
    // The bound is checked before anything is assigned, so a refused text leaves the item's text
    // and values as they were.
    if (sql.size() > db::clientpolicy::StatementTextCharacters)
        throw AppError(db::clientpolicy::StatementTextTooLongText(sql.size()));
    m_originalCommandText = sql;
    // Resets the values to the defaults: values that SetParams gave earlier are dropped along with
    // the old SQL.
    SetParamValues(m_defaultValues);
}

void Tx11ProviderItem::SetParamValues(const QString &params)
{
    m_params = params;
    // SQL without a marker runs as set and ignores the values. SQL with a marker runs as
    // SubstituteParams returns it, in upper case.
    m_commandText = m_originalCommandText.toUpper().contains(Marker) ? SubstituteParams(m_originalCommandText, m_params)
                                                                     : m_originalCommandText;
}

const QString &Tx11ProviderItem::prepareOpen()
{
    // Cleared first, so a failed open leaves the item closed, and Refresh then passes it by.
    m_open = false;
    // A marker remains when there are fewer values than markers. For example, ":P1 and :P2" with
    // the values "5" leaves ":P2". A marker also remains when a value itself holds ":P".
    if (m_commandText.toUpper().contains(Marker))
        throw AppError(
            InBothLanguages(QStringLiteral("Incorrect parameters values. Please check [DefaultValues] property."),
                            QStringLiteral("قيم المعاملات غير صحيحة. راجع الخاصية [DefaultValues].")));
    if (m_commandText.trimmed().isEmpty())
        throw AppError(
            InBothLanguages(QStringLiteral("Provider %1 has no SQL."), QStringLiteral("لا عبارة SQL للمزود %1."))
                .arg(m_name));
    return m_commandText;
}

DataPacket Tx11ProviderItem::Open(db::Connection &connection)
{
    DataPacket packet = ReadDataPacket(connection, prepareOpen());
    m_open = true;
    return packet;
}

// The item is marked open only after every page has reached the sink.
int Tx11ProviderItem::OpenPages(db::Connection &connection, const PacketPageSink &sink, SpillBudget::Claim spill)
{
    const int pages = SendPacketPages(connection, prepareOpen(), sink, std::move(spill));
    m_open = true;
    return pages;
}

void Tx11ProviderItem::SetParams(db::Connection &connection, const QString &params)
{
    SetParamValues(params);
    // A null sink: the rows are read, paged and counted but sent nowhere. This checks that the SQL
    // runs and marks the item open.
    OpenPages(connection, {});
}

qint64 Tx11ProviderItem::heldBytes() const
{
    // An item lives in a block of its own beside its list's pointer to it.
    constexpr qint64 ItemBytes = sizeof(Tx11ProviderItem) + 64;
    // A text's block: its header and its UTF-16 characters. Texts share their blocks when one was
    // set from another (the SQL that runs and the one set, the values and the default values).
    constexpr qint64 TextHeaderBytes = 40;
    // Texts are told apart by their data pointer, so implicitly shared texts count once. For
    // example, a 100-character SQL with no markers is both the original and the running text: 40 +
    // 200 bytes, counted once.
    QList<const QChar *> counted;
    qint64 bytes = ItemBytes;
    for (const QString *text : {&m_name, &m_originalCommandText, &m_commandText, &m_defaultValues, &m_params}) {
        // Empty texts are skipped.
        if (text->isEmpty() || counted.contains(text->constData()))
            continue;
        counted.append(text->constData());
        bytes += TextHeaderBytes + 2 * qint64(text->capacity());
    }
    return bytes;
}

QString ProviderNotFoundText(const QString &name)
{
    return InBothLanguages(QStringLiteral("Provider name (%1) not found."), QStringLiteral("المزود (%1) غير موجود."))
        .arg(CallerText(name));
}

Tx11ProviderList::Tx11ProviderList()
{
    // The static table is Latin-1 text; each item gets its SQL and default values through the
    // constructor, with substitution.
    for (const StaticProvider &p : StaticProviders)
        m_items.append(std::make_shared<Tx11ProviderItem>(QString::fromLatin1(p.name), QString::fromLatin1(p.sql),
                                                          QString::fromLatin1(p.defaultValues)));
}

int Tx11ProviderList::IndexOf(const QString &name) const
{
    // Add does not refuse a name that is already present, so for duplicate names the earliest item
    // is found.
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i)->Name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Tx11ProviderItem &Tx11ProviderList::Add(const QString &name)
{
    // The length is checked first, so an overlong name gets the message with the counts instead of
    // the one about validity.
    if (name.size() > LongestProviderName)
        throw AppError(InBothLanguages(QStringLiteral("A provider's name holds at most %1 characters, not %2."),
                                       QStringLiteral("يحمل اسم المزود %1 حرفاً على الأكثر، لا %2."))
                           .arg(LongestProviderName)
                           .arg(name.size()));
    if (!IsValidProviderName(name))
        throw AppError(InBothLanguages(QStringLiteral("\"%1\" is not a valid provider name."),
                                       QStringLiteral("\"%1\" ليس اسم مزود صحيحاً."))
                           .arg(CallerText(name)));
    m_items.append(std::make_shared<Tx11ProviderItem>(name));
    // The item lives in its own heap block behind a shared_ptr, so this reference stays valid when
    // the list grows.
    return *m_items.last();
}

Tx11ProviderItem &Tx11ProviderList::Find(const QString &name)
{
    const int index = IndexOf(name);
    if (index < 0)
        throw AppError(ProviderNotFoundText(name));
    return Items(index);
}

qint64 Tx11ProviderList::heldBytes() const
{
    qint64 bytes = 0;
    for (const auto &item : m_items)
        bytes += item->heldBytes();
    return bytes;
}

void Tx11ProviderList::Refresh(db::Connection &connection, const QString &providerName)
{
    // Every open item with the name is reopened, not only the first; closed items stay closed. The
    // rows are read and dropped, and a failure propagates, leaving the item closed.
    for (const auto &item : m_items)
        if (item->isOpen() && item->Name().compare(providerName, Qt::CaseInsensitive) == 0)
            item->OpenPages(connection, {});
}

void Tx11ProviderList::SetParams(db::Connection &connection, const QString &providerName, const QString &params)
{
    const int index = IndexOf(providerName);
    if (index < 0) {
        WriteTraceLine(QStringLiteral("SetParams: Provider name (%1) not found.").arg(CallerText(providerName)));
        return;
    }
    try {
        // The values are set before the open runs, so they stay set even when the open fails and
        // the failure only reaches the trace.
        Items(index).SetParams(connection, params);
    } catch (const std::exception &error) {
        WriteTraceLine(
            QStringLiteral("SetParams ('%1', '%2'): %3")
                .arg(CallerText(providerName), CallerText(params), CallerText(QString::fromUtf8(error.what()))));
    }
}

// The SQL is upper-cased, but the values are put in as written, and each replaces only the first
// occurrence of its marker. For example, "where a=:p1 and b=:p2" with "5;x" gives "WHERE A=5 AND
// B=x". An empty value between two ';' fills its marker with nothing.
QString SubstituteParams(const QString &originalSql, const QString &params)
{
    QString text = originalSql.toUpper();
    QString rest = params;
    int n = 0;
    while (!rest.isEmpty()) {
        if (rest.startsWith(QLatin1Char(';')))
            rest.remove(0, 1);
        const qsizetype end = rest.indexOf(QLatin1Char(';'));
        const QString token = end < 0 ? rest : rest.left(end);
        rest = end < 0 ? QString() : rest.mid(end);
        ++n;
        const QString marker = Marker + QString::number(n);
        const qsizetype at = text.indexOf(marker);
        if (at >= 0)
            text.replace(at, marker.size(), token);
    }
    return text;
}

DataPacket ReadDataPacket(db::Connection &connection, const QString &sql)
{
    db::Statement query = PrepareClientQuery(connection, sql);
    const QueryColumns columns(connection, sql, query);
    DataPacket packet;
    while (query.next())
        packet.rows.append(StoredRow(query));
    // Expression columns are typed over all the rows here, not only the first rows as in the paged
    // path.
    packet.fields = columns.fields(packet.rows);
    // Each value becomes the packet's in its place: the answer's bound counts the rows once.
    for (QList<QVariant> &row : packet.rows) {
        for (int c = 0; c < row.size(); ++c)
            row[c] = PacketValue(packet.fields.at(c), row.at(c));
    }
    return packet;
}

QString DataPacketAnswer(DataPacket packet)
{
    std::optional<QByteArray> json = packet.toJson(db::clientpolicy::AnswerBytes);
    // The rows are given up before the UTF-16 text is built from the JSON, so the rows, the JSON
    // and the text are never all held at once.
    packet = {};
    if (!json)
        throw AppError(db::clientpolicy::AnswerTooLargeText());
    return QString::fromUtf8(*json);
}

int SendPacketPages(db::Connection &connection, const QString &sql, const PacketPageSink &sink,
                    SpillBudget::Claim spill)
{
    // Made before the statement, so that a failed answer ends its read of the database before it
    // waits for the page under way.
    PageSender sender(sink, std::move(spill));
    db::Statement query = PrepareClientQuery(connection, sql);
    query.streamAnswer();
    const QueryColumns columns(connection, sql, query);

    // The rows that type the expression columns are read as values; the rest straight from
    // the statement into the page. A row that would take the typing rows past their bound is
    // the first of the rest.
    QList<int> untyped = columns.expressionColumns();
    QList<QVariantList> typingRows;
    qint64 typingBytes = 0;
    bool more = true;
    bool rowReady = false;
    // Stops as soon as every expression column has had a non-null value, so a query without
    // expression columns holds no typing rows. When next() ends the loop, more stays false and the
    // later loop does not call next() again.
    while (!untyped.isEmpty() && typingRows.size() < ExpressionTypingRows && (more = query.next())) {
        typingBytes += query.rowBytes();
        // The row that passes the bound is not stored; it stays the statement's current row. For
        // example, with rows of 5 MiB, three are kept (15 MiB) and the fourth (20 MiB) is written
        // from the statement.
        if (typingBytes > ExpressionTypingBytes) {
            rowReady = true;
            break;
        }
        typingRows.append(StoredRow(query));
        // A column drops out once the row just stored gives it a value that is not null.
        untyped.removeIf([&](int c) { return !typingRows.last().at(c).isNull(); });
    }
    // The first pages are small, so that the client starts reading early; they double up to a
    // size whose buffer stays in the processor's cache while it is written and sent.
    PacketPage::Writer writer(columns.fields(typingRows), FirstPageBytes);
    const FieldDefs &fields = writer.fields();
    int pages = 0;
    qsizetype pageBytes = FirstPageBytes;
    // Each full page is counted and the next target doubles, up to the largest size. With a null
    // sink, a full page is cleared without being sent, but it is still counted.
    const auto sendIfFull = [&] {
        if (!writer.isFull())
            return;
        ++pages;
        pageBytes = std::min(2 * pageBytes, LargestPageBytes);
        writer.setTargetBytes(pageBytes);
        if (sink)
            sender.send(writer.finishPage());
        writer.clearPage();
    };
    // These rows were already taken out of the statement, so they are written from their values
    // through PacketValue.
    for (const QVariantList &row : std::as_const(typingRows)) {
        writer.beginRow();
        for (int c = 0; c < row.size(); ++c)
            writer.appendValue(PacketValue(fields.at(c), row.at(c)));
        sendIfFull();
    }
    typingRows.clear();
    const auto writeReadyRow = [&] {
        writer.beginRow();
        for (int c = 0; c < fields.size(); ++c)
            WriteCell(writer, fields.at(c), query, c);
        sendIfFull();
    };
    // The ready row is the statement's current row; it must be written before next() moves past
    // it.
    if (rowReady)
        writeReadyRow();
    while (more && query.next())
        writeReadyRow();
    // Every row is read: the read of the database ends here, before the wait for a slow peer.
    query.reset();
    std::optional<QByteArrayView> lastPage;
    // A last page goes out when it holds rows, or when no page has gone yet, so an empty result
    // still gives one page. A result that exactly fills its pages sends no empty extra page.
    if (writer.rowCount() > 0 || pages == 0) {
        ++pages;
        lastPage = writer.finishPage();
    }
    // finish waits until the queued pages have reached the sink, then sends the last page from
    // this thread, while the writer that holds its bytes is still alive.
    if (sink)
        sender.finish(lastPage);
    return pages;
}
