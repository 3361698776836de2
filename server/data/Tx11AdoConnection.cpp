/*
 * Implements the server's database helpers over per-thread connections from two factories, both
 * configured by Open and cleared by Close. m_factory serves ordinary work, and
 * m_outsideTransaction serves reads kept out of an open transaction. DCount, DMax, DMin and DSum
 * build a Select through lookupSql and run it in DLookup, which catches each failure into this
 * thread's error text. Exec splits a script with SqlStatements and may wrap a client's pieces in
 * one transaction. GetNextID combines DMax, the KeyMarks table and the declared-type range of
 * NextNumber to choose the next key, and the settings methods read or write the first Settings row
 * of an id.
 */
#include "server/data/Tx11AdoConnection.h"

#include "foundation/common/SettingIds.h"
#include "foundation/utils/IniFile.h"
#include "foundation/utils/Log.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "server/data/DbValues.h"
#include "server/data/NextNumber.h"

#include <QThread>

#include <algorithm>

namespace {

enum class KeyKind { Number, Text, Unsupported };

// The declared type's name without its size, grouped into number and text key types.
KeyKind keyKind(const QString &declaredType)
{
    // Only the type name before any size decides the kind, so "VarChar(50)" counts as text and
    // "Decimal(10,2)" as a number.
    const QString base = declaredType.section(QLatin1Char('('), 0, 0).trimmed().toUpper();
    static const QStringList numbers = {
        QStringLiteral("INTEGER"), QStringLiteral("INT"),     QStringLiteral("SMALLINT"),
        QStringLiteral("TINYINT"), QStringLiteral("BIGINT"),  QStringLiteral("MONEY"),
        QStringLiteral("FLOAT"),   QStringLiteral("REAL"),    QStringLiteral("DECIMAL"),
        QStringLiteral("NUMERIC"), QStringLiteral("DOUBLE"),
    };
    if (numbers.contains(base))
        return KeyKind::Number;
    if (base == QLatin1String("VARCHAR") || base == QLatin1String("NVARCHAR"))
        return KeyKind::Text;
    return KeyKind::Unsupported;
}

QString maxExpression(const QString &fieldName)
{
    return QStringLiteral("Max (") + fieldName + QStringLiteral(") As The_Max_Value");
}

void setOk(bool *ok, bool value)
{
    if (ok)
        *ok = value;
}

// The helpers bind no values, so a parameter marker left in a text would silently read NULL;
// the statement fails instead, whoever wrote it.
db::Statement prepareText(db::Connection &connection, const QString &sql, db::Origin origin,
                          db::Answer answer = db::Answer::ByName)
{
    db::Statement statement = connection.prepare(sql, origin, answer);
    if (statement.parameterCount() > 0)
        throw db::DbError(
            InBothLanguages(QStringLiteral("The statement holds parameter markers, which are not accepted "
                                           "here: %1"),
                            QStringLiteral("تحمل العبارة علامات معاملات لا تُقبل هنا: %1"))
                .arg(sql));
    return statement;
}

// A missing, NULL or empty value reads as the default.
QVariant SettingOrDefault(const std::optional<QVariant> &value, const QVariant &defaultValue)
{
    // A stored 0 is kept because its text "0" is not empty; only a missing row, NULL or empty text
    // fall back to the default.
    if (!value || value->isNull() || value->toString().isEmpty())
        return defaultValue;
    return *value;
}

} // namespace

QString NextTextKey(const QString &maximum)
{
    // start stops at the first of the trailing digits: for "A09" it ends at 1, and for "X" it
    // stays at the size, so no digit exists.
    qsizetype start = maximum.size();
    while (start > 0 && maximum.at(start - 1) >= QLatin1Char('0') && maximum.at(start - 1) <= QLatin1Char('9'))
        --start;
    if (start == maximum.size())
        return maximum + QLatin1Char('1');

    QString key = maximum;
    qsizetype i = key.size() - 1;
    // Nines turn into zeros from the right. "A19" becomes "A10" here, then the 1 at index 1 is
    // raised to 2, giving "A20".
    while (i >= start && key.at(i) == QLatin1Char('9'))
        key[i--] = QLatin1Char('0');
    // Every trailing digit was a nine, so the carry has no place to go; the original text with "0"
    // appended still sorts after it, so "99" gives "990".
    if (i < start)
        return maximum + QLatin1Char('0');
    key[i] = QChar(key.at(i).unicode() + 1);
    return key;
}

void Tx11AdoConnection::Open(const QString &path)
{
    // The path is set first because connection() opens against it; if that open throws, the path
    // is cleared again so that Connected() stays false.
    m_factory.setPath(path);
    try {
        m_factory.connection();
    } catch (...) {
        m_factory.setPath({});
        throw;
    }
    // The second factory gets the path only after the first open has succeeded.
    m_outsideTransaction.setPath(path);
}

void Tx11AdoConnection::Close()
{
    m_factory.setPath({});
    m_outsideTransaction.setPath({});
    // The main factory's connection is not released here; RestoreSQLDataBase releases it itself
    // after Close.
    m_outsideTransaction.releaseConnection();
}

bool Tx11AdoConnection::Connected() const
{
    return m_factory.hasPath();
}

std::shared_ptr<db::Connection> Tx11AdoConnection::connection()
{
    return m_factory.connection();
}

std::shared_ptr<db::Connection> Tx11AdoConnection::connectionOutsideTransaction()
{
    return m_outsideTransaction.connection();
}

QString Tx11AdoConnection::ErrorMessage() const
{
    QMutexLocker locker(&m_errorMutex);
    // Keyed by the calling thread's id, so a thread that has never failed reads an empty text.
    return m_errorMessages.value(QThread::currentThreadId());
}

void Tx11AdoConnection::setErrorMessage(const QString &text)
{
    QMutexLocker locker(&m_errorMutex);
    m_errorMessages.insert(QThread::currentThreadId(), text);
}

QString Tx11AdoConnection::lookupSql(const QString &tableName, const QString &fieldExpression, const QString &criteria)
{
    QString sql = QStringLiteral("Select ") + fieldExpression + QStringLiteral(" From ") + tableName;
    // Blank or whitespace-only criteria add no Where clause. For example, ("Items", "Count (*) As
    // The_Total_Count", "Qty > 0") gives "Select Count (*) As The_Total_Count From Items Where
    // (Qty > 0)".
    if (!criteria.trimmed().isEmpty())
        sql += QStringLiteral(" Where (") + criteria + QLatin1Char(')');
    return sql;
}

QVariant Tx11AdoConnection::DLookup(const QString &tableName, const QString &fieldName, const QString &criteria,
                                    db::Origin origin, bool *ok)
{
    // ok starts false, so every early exit, not being connected included, reports failure; only
    // the path that finishes the read sets it true.
    setOk(ok, false);
    if (!Connected())
        return {};
    try {
        const auto connection = m_factory.connection();
        // Only the first column's value is read, so lookups that differ in their literals alone
        // share a statement.
        db::Statement statement =
            prepareText(*connection, lookupSql(tableName, fieldName, criteria), origin, db::Answer::ByPosition);
        // The answer defaults to 0, so no row, no column and a NULL value all read as 0 with ok
        // true.
        QVariant result = 0;
        if (statement.next() && statement.columnCount() > 0 && !statement.isNull(0))
            result = ColumnValue(statement, 0);
        setOk(ok, true);
        return result;
    } catch (const std::exception &error) {
        // The failure text is kept for this thread's ErrorMessage; the answer is 0 and ok stays
        // false.
        setErrorMessage(SentText(error));
        return 0;
    }
}

int Tx11AdoConnection::DCount(const QString &tableName, const QString &criteria, db::Origin origin, bool *ok)
{
    // Count always yields a row, so 0 here means no matching rows, a failure or not being
    // connected; only ok tells them apart.
    return DLookup(tableName, QStringLiteral("Count (*) As The_Total_Count"), criteria, origin, ok).toInt();
}

QVariant Tx11AdoConnection::DMax(const QString &tableName, const QString &fieldName, const QString &criteria,
                                 db::Origin origin, bool *ok)
{
    return DLookup(tableName, maxExpression(fieldName), criteria, origin, ok);
}

QString Tx11AdoConnection::MaxSql(const QString &tableName, const QString &fieldName, const QString &criteria)
{
    return lookupSql(tableName, maxExpression(fieldName), criteria);
}

QVariant Tx11AdoConnection::DMin(const QString &tableName, const QString &fieldName, const QString &criteria,
                                 db::Origin origin, bool *ok)
{
    return DLookup(tableName, QStringLiteral("Min (") + fieldName + QStringLiteral(") As The_Min_Value"), criteria,
                   origin, ok);
}

QVariant Tx11AdoConnection::DSum(const QString &tableName, const QString &fieldName, const QString &criteria,
                                 db::Origin origin, bool *ok)
{
    const QVariant sum = DLookup(tableName, QStringLiteral("Sum (") + fieldName + QStringLiteral(") As The_Sum_Amount"),
                                 criteria, origin, ok);
    // A sum over no rows is NULL, which DLookup already turns into 0. The "0" text therefore
    // answers the invalid variant of not being connected, whose DbValueText is empty.
    return DbValueText(sum).trimmed().isEmpty() ? QVariant(QStringLiteral("0")) : sum;
}

QStringList SqlStatements(const QString &sql)
{
    QStringList statements;
    QChar quote; // the quote of the literal or name the scan is in; null outside
    qsizetype start = 0;
    // take cuts the text from start up to end, keeps it when it is not blank, and moves start past
    // the ';'.
    const auto take = [&](qsizetype end) {
        const QString statement = sql.mid(start, end - start).trimmed();
        if (!statement.isEmpty())
            statements.append(statement);
        start = end + 1;
    };
    // For example, "INSERT INTO T VALUES ('a;b'); ;SELECT 1" gives two statements: "INSERT INTO T
    // VALUES ('a;b')" and "SELECT 1".
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            // A doubled quote inside stays inside; it closes and opens again.
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            take(i);
        }
    }
    // The text after the last ';' is taken too, so a script without a final ';' loses nothing, and
    // empty text gives an empty list.
    take(sql.size());
    return statements;
}

bool Tx11AdoConnection::Exec(const QString &sql, db::Origin origin)
{
    if (!Connected())
        return false;
    try {
        const auto connection = m_factory.connection();
        const QStringList statements = SqlStatements(sql);
        // A client's text of several statements is stored whole or not at all: an answer false
        // means that nothing of it was stored. (It holds no transaction control; the server's
        // own texts may.) Its transaction opens at its first statement that writes, so that a text
        // that only reads never takes the write turn.
        std::optional<db::JoinedTransaction> whole;
        for (const QString &statement : statements) {
            db::Statement prepared = prepareText(*connection, statement, origin);
            // Pieces that only read and run before the first write stay outside the transaction;
            // they change nothing, so nothing of theirs needs undoing.
            if (!whole && origin != db::Origin::Server && statements.size() > 1 && !prepared.readsOnly())
                whole.emplace(*connection, QStringLiteral("exec_text"));
            prepared.run();
        }
        // The commit is reached only after every piece has run; a throw from any piece skips it.
        if (whole)
            whole->commit();
        return true;
    } catch (const std::exception &error) {
        setErrorMessage(SentText(error));
        return false;
    }
}

QVariant Tx11AdoConnection::GetNextID(const QString &tableName, const QString &fieldName, const QString &criteria,
                                      db::Origin origin)
{
    if (!Connected())
        return {};
    // The table and column are checked first, so a missing one throws rather than reading as an
    // empty maximum and giving a key of 1.
    if (!TableExists(tableName))
        throw db::DbError::fromEngine(QStringLiteral("no such table: %1").arg(tableName));
    const std::optional<QString> declaredType = connection()->declaredType(tableName, fieldName);
    if (!declaredType)
        throw db::DbError::fromEngine(QStringLiteral("no such column: %1").arg(fieldName));

    // DMax swallows its failures; ok turns one back into a DbError that carries the caught text.
    bool ok = false;
    const QVariant maximum = DMax(tableName, fieldName, criteria, origin, &ok);
    if (!ok)
        throw db::DbError(ErrorMessage());
    QString text = DbValueText(maximum);
    // No rows give 0 from DLookup, and the empty text of an invalid variant also counts as 0, so
    // the first key is 1 for both number and text keys.
    if (text.isEmpty())
        text = QStringLiteral("0");

    switch (keyKind(*declaredType)) {
    case KeyKind::Number: {
        // The maximum is read back from its text, so 12.5 gives 13.5; a text that is not a number
        // throws.
        const double number = text.toDouble(&ok);
        if (!ok)
            throw db::DbError::fromEngine(QStringLiteral("'%1' is not a valid floating point value").arg(text));
        // The mark lifts the key above numbers given earlier, whatever the criteria: a maximum of
        // 7 and a mark of 10 give 11.
        const double mark = keyMark(tableName, fieldName);
        const double largest = std::max(number, mark);
        const std::optional<IntegerRange> range = DeclaredIntegerRange(*declaredType);
        // Only integer types have a range, so Money, Real and the like are never refused here; a
        // SMALLINT at 32767 throws rather than giving 32768.
        if (range && largest >= double(range->high))
            throw AppError(NoNumberLeftText(tableName, fieldName, qint64(largest)));
        return largest + 1.0;
    }
    case KeyKind::Text:
        return NextTextKey(text);
    case KeyKind::Unsupported:
        break;
    }
    WriteLogLine(QStringLiteral("GetNextID error: Unsupported field data type."));
    return {};
}

double Tx11AdoConnection::keyMark(const QString &tableName, const QString &fieldName)
{
    // Without a KeyMarks table no key has a mark, and 0 leaves any non-negative maximum unchanged.
    if (!TableExists(QStringLiteral("KeyMarks")))
        return 0.0;
    return connection()
        ->scalar(QStringLiteral("SELECT Last_key FROM KeyMarks WHERE Table_name = ?1 COLLATE NOCASE "
                                "AND Field_name = ?2 COLLATE NOCASE"),
                 {tableName, fieldName})
        .toDouble();
}

bool Tx11AdoConnection::TableExists(const QString &tableName)
{
    return Connected() && connection()->hasTable(tableName);
}

bool Tx11AdoConnection::FieldExists(const QString &tableName, const QString &fieldName)
{
    if (!Connected())
        return false;
    return connection()
               ->scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE"),
                        {tableName, fieldName})
               .toInt()
        > 0;
}

std::optional<RecordSet> Tx11AdoConnection::OpenRecordSet(const QString &sql, db::Origin origin)
{
    if (!Connected())
        return std::nullopt;
    try {
        const auto connection = m_factory.connection();
        db::Statement statement = prepareText(*connection, sql, origin);
        RecordSet records;
        // Names and declared types come from the prepared statement before any row is stepped, so
        // a query that returns no rows still reports its columns.
        for (int column = 0; column < statement.columnCount(); ++column) {
            records.fieldNames.append(statement.columnName(column));
            records.declaredTypes.append(statement.declaredType(column));
        }
        while (statement.next()) {
            QVariantList row;
            row.reserve(statement.columnCount());
            for (int column = 0; column < statement.columnCount(); ++column)
                row.append(ColumnValue(statement, column));
            records.rows.append(row);
        }
        return records;
    } catch (const std::exception &error) {
        // The SQL follows the failure text after CR LF, so the stored text shows which statement
        // failed.
        setErrorMessage(SentText(error) + QStringLiteral("\r\n") + sql);
        return std::nullopt;
    }
}

std::optional<QVariant> Tx11AdoConnection::storedSetting(int settingId)
{
    // Ordering by Dept_ID and then User_ID puts the lowest pair first, so the shared row comes
    // ahead of per-user rows.
    db::Statement statement = connection()->prepare(QStringLiteral(
        "SELECT Setting_value FROM Settings WHERE Setting_id = ?1 ORDER BY Dept_ID, User_ID LIMIT 1"));
    statement.bind(1, settingId);
    if (!statement.next())
        return std::nullopt;
    return statement.value(0);
}

QVariant Tx11AdoConnection::ReadSetting(int settingId, const QVariant &defaultValue)
{
    if (!Connected())
        return defaultValue;
    const std::optional<QVariant> value = storedSetting(settingId);
    // The insert goes through SaveSetting, so a failed insert throws out of the read too; when it
    // succeeds, the default is what is returned.
    if (!value)
        SaveSetting(settingId, QString(), defaultValue);
    return SettingOrDefault(value, defaultValue);
}

QVariant Tx11AdoConnection::LookUpSetting(int settingId, const QVariant &defaultValue)
{
    if (!Connected())
        return defaultValue;
    return SettingOrDefault(storedSetting(settingId), defaultValue);
}

void Tx11AdoConnection::SaveSetting(int settingId, const QVariant &value)
{
    SaveSetting(settingId, SettingName(settingId), value);
}

void Tx11AdoConnection::SaveSetting(int settingId, const QString &settingName, const QVariant &value)
{
    const auto connection = m_factory.connection();
    // The row is found and then written; the write lock taken first keeps another thread from
    // inserting the same row in between.
    std::optional<db::Transaction> transaction;
    // Only a connection with no transaction of its own open starts one here; inside a caller's
    // transaction, the find and the write join it and the caller commits.
    if (!connection->inTransaction())
        transaction.emplace(*connection);

    db::Statement find = connection->prepare(QStringLiteral(
        "SELECT Dept_ID, User_ID FROM Settings WHERE Setting_id = ?1 ORDER BY Dept_ID, User_ID LIMIT 1"));
    find.bind(1, settingId);
    // The row found keeps its Dept_ID and User_ID, so the update writes the same row that
    // storedSetting would read.
    if (find.next()) {
        connection->execute(QStringLiteral("UPDATE Settings SET "
                                           "Setting_name = CASE WHEN ifnull(Setting_name, '') = '' THEN ?4 "
                                           "ELSE Setting_name END, Setting_value = ?5 "
                                           "WHERE Setting_id = ?1 AND Dept_ID = ?2 AND User_ID = ?3"),
                            {settingId, find.value(0), find.value(1), settingName, IniText(value)});
    } else {
        // Dept_ID and User_ID are not given, so the new row takes the table's values for them.
        connection->execute(
            QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value) VALUES (?1, ?2, ?3)"),
            {settingId, settingName, IniText(value)});
    }
    // The commit runs only when nothing threw; an exception leaves it uncommitted.
    if (transaction)
        transaction->commit();
}
