/*
 * Writes a client's delta of row changes back to the base table of a provider's SQL. ResolveDelta
 * reads the table's columns, opens an immediate transaction and gives each change to DeltaWriter
 * inside a savepoint of its own. A failing change is thus rolled back alone and recorded with its
 * index, text and database code, while the other changes stand. DeltaWriter builds INSERT, UPDATE
 * or DELETE statements from quoted column names and bound values. Updates and deletes find their
 * row by the keys and old values, and fail with RecordChangedText when no row changed. The
 * transaction commits only while the number of errors stays within maxErrors; a negative maxErrors
 * sets no limit.
 */
#include "server/providers/ProviderResolver.h"

#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/core/Money.h"
#include "platform/db/ClientPolicy.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "server/providers/ProviderSql.h"
#include "server/providers/TableColumns.h"

#include <QDateTime>

namespace {

QString Quoted(const QString &identifier)
{
    // Doubles any embedded quote, so a"b becomes "a""b" and cannot end the identifier early.
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QVariant Bindable(const QVariant &value)
{
    // Money is bound as a double and a QDateTime as ISO text with milliseconds; other values are
    // bound unchanged.
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toDouble();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(Qt::ISODateWithMs);
    return value;
}

const QVariant *ValueOf(const FieldValues &values, const QString &field)
{
    // Returns the first match without regard to case. Null means the field is absent, which is
    // distinct from a field present with a null value.
    for (const FieldValue &v : values)
        if (v.field.compare(field, Qt::CaseInsensitive) == 0)
            return &v.value;
    return nullptr;
}

class DeltaWriter
{
public:
    DeltaWriter(db::Connection &connection, TableColumns table, const Delta &delta)
        : m_connection(connection), m_table(std::move(table)), m_delta(delta)
    {
    }

    void write(const RowChange &change)
    {
        // Checked before the change kind is dispatched, so no statement runs for a refused change.
        refuseProtectedWrites(change);
        switch (change.kind) {
        case ChangeKind::Insert:
            insert(change);
            break;
        case ChangeKind::Modify:
            modify(change);
            break;
        case ChangeKind::Delete:
            remove(change);
            break;
        }
    }

private:
    const TableColumn &column(const QString &field) const
    {
        // Only base-table columns can be written. The SQL uses the table's spelling of the name,
        // not the client's.
        const TableColumn *c = m_table.find(field);
        if (!c)
            throw AppError(InBothLanguages(QStringLiteral("Field %1 is not a column of %2 and cannot be written."),
                                           QStringLiteral("الحقل %1 ليس عموداً في %2 ولا يمكن كتابته."))
                               .arg(field, m_table.table));
        return *c;
    }

    bool isMoney(const QString &field) const
    {
        // The money type comes from the delta's field definitions, not from the table's declared
        // type.
        const qsizetype i = IndexOfFieldDef(m_delta.fields, field);
        return i >= 0 && m_delta.fields.at(i).type == FieldType::Money;
    }

    // "col IS ?", with money compared at its four decimals since the table keeps it in REAL.
    QString match(const QString &field) const
    {
        if (isMoney(field))
            return QStringLiteral("round(%1, 4) IS round(?, 4)").arg(Quoted(field));
        return Quoted(field) + QStringLiteral(" IS ?");
    }

    // The row's keys and the read values of the changed columns; keys of other tables' columns
    // (a joined query without key columns) play no part.
    void whereClause(const RowChange &change, QStringList &terms, QVariantList &values) const
    {
        auto add = [&](const FieldValue &v) {
            const TableColumn *c = m_table.find(v.field);
            // Fields that are not table columns add no term.
            if (!c)
                return;
            terms.append(match(c->name));
            values.append(Bindable(v.value));
        };
        for (const FieldValue &v : change.keys)
            add(v);
        // Old values of fields that are already keys are skipped, so each column is tested once;
        // keys come first.
        for (const FieldValue &v : change.oldValues)
            if (!ValueOf(change.keys, v.field))
                add(v);
        // Without terms the WHERE clause would be empty, so the change is refused instead.
        if (terms.isEmpty())
            throw AppError(InBothLanguages(QStringLiteral("The change names no column of %1 to find its row by."),
                                           QStringLiteral("لا يسمي التغيير أي عمود في %1 يُعرف به سطره."))
                               .arg(m_table.table));
    }

    void runExpectingOneRow(const QString &sql, const QVariantList &values)
    {
        db::Statement statement = m_connection.prepare(sql, db::Origin::ClientValues);
        statement.bind(values);
        statement.run();
        // No row changed means none matched the keys and old values: the row was deleted or its
        // read values changed.
        if (m_connection.changes() == 0)
            throw AppError(RecordChangedText());
    }

    void insert(const RowChange &change)
    {
        QStringList names;
        QStringList marks;
        QVariantList values;
        for (const FieldValue &v : change.newValues) {
            names.append(Quoted(column(v.field).name));
            marks.append(QStringLiteral("?"));
            values.append(Bindable(v.value));
        }
        db::Statement statement = m_connection.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                           .arg(Quoted(m_table.table), names.join(QStringLiteral(", ")),
                                                                marks.join(QStringLiteral(", "))),
                                                       db::Origin::ClientValues);
        statement.bind(values);
        statement.run();
    }

    void modify(const RowChange &change)
    {
        QStringList sets;
        QVariantList values;
        // The SET values are bound first and whereClause appends its values afterwards, the same
        // order in which the "?" marks appear in the UPDATE.
        for (const FieldValue &v : change.newValues) {
            sets.append(Quoted(column(v.field).name) + QStringLiteral(" = ?"));
            values.append(Bindable(v.value));
        }
        QStringList terms;
        whereClause(change, terms, values);
        runExpectingOneRow(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                               .arg(Quoted(m_table.table), sets.join(QStringLiteral(", ")),
                                    terms.join(QStringLiteral(" AND "))),
                           values);
    }

    void remove(const RowChange &change)
    {
        QStringList terms;
        QVariantList values;
        whereClause(change, terms, values);
        runExpectingOneRow(
            QStringLiteral("DELETE FROM %1 WHERE %2").arg(Quoted(m_table.table), terms.join(QStringLiteral(" AND "))),
            values);
    }

    // Passwords change only through their own method.
    void refuseProtectedWrites(const RowChange &change) const
    {
        // Only inserts and modifies of secUsers that carry User_pass are refused; deleting a user
        // still goes through.
        if (change.kind != ChangeKind::Delete
            && m_table.table.compare(QLatin1String("secUsers"), Qt::CaseInsensitive) == 0
            && ValueOf(change.newValues, QStringLiteral("User_pass")))
            throw AppError(db::clientpolicy::PasswordsByTheirMethodText());
    }

    db::Connection &m_connection;
    TableColumns m_table;
    const Delta &m_delta;
};

} // namespace

QString RecordChangedText()
{
    return InBothLanguages(QStringLiteral("Record not found or changed by another user"),
                           QStringLiteral("السجل غير موجود أو غيّره مستخدم آخر"));
}

ApplyResult ResolveDelta(db::Connection &connection, const QString &providerSql, const Delta &delta, int maxErrors)
{
    ApplyResult result;
    // An empty delta returns before the table is read or a transaction is opened.
    if (delta.isEmpty())
        return result;
    TableColumns table = ReadTableColumns(connection, BaseTableOf(providerSql));
    if (table.isEmpty())
        throw AppError(InBothLanguages(QStringLiteral("The provider's SQL names no table that its changes could be "
                                                      "written to."),
                                       QStringLiteral("لا تسمي عبارة SQL للمزود أي جدول تُكتب فيه تغييراته.")));

    db::Transaction transaction(connection, db::Transaction::Mode::Immediate);
    DeltaWriter writer(connection, std::move(table), delta);
    for (int i = 0; i < delta.changes.size(); ++i) {
        // One savepoint name serves every change; it is released after each change, so savepoints
        // never nest.
        connection.execute(QStringLiteral("SAVEPOINT change"));
        try {
            writer.write(delta.changes.at(i));
            connection.execute(QStringLiteral("RELEASE change"));
        } catch (const std::exception &error) {
            // ROLLBACK TO undoes the change but keeps the savepoint, so RELEASE follows to remove
            // it before the next change.
            connection.execute(QStringLiteral("ROLLBACK TO change"));
            connection.execute(QStringLiteral("RELEASE change"));
            const auto *dbError = dynamic_cast<const db::DbError *>(&error);
            // The code is the database's own for a db::DbError, and 0 for any other failure.
            result.errors.append({i, SentText(error), dbError ? dbError->code() : 0});
        }
    }
    // For example, with maxErrors 0 and one failed change, commit is not called here; the errors
    // still come back in the result.
    if (maxErrors < 0 || result.errors.size() <= maxErrors)
        transaction.commit();
    return result;
}
