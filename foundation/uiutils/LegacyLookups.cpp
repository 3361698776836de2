/*
 * Runs single-value queries on one global connection that the program assigns and keeps owning.
 * Each lookup checks the connection and opens it when needed. It then builds a Select text from
 * the table, expression and criteria, and reads the first column of the first row.
 */
#include "foundation/uiutils/LegacyLookups.h"

#include "foundation/uiutils/LegacyErrorBox.h"
#include "foundation/utils/LegacyBase.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace {

LookupConnection *lookupConnection = nullptr;

// True when the lookups may run: the connection is assigned and open, opened here when it is not.
bool CheckConnection()
{
    if (!lookupConnection)
        RaiseErrorText(QStringLiteral("Database not specified."));
    if (!lookupConnection->connected()) {
        // An AppError from the open is swallowed here; the connected() check below turns the
        // failure into the shown message.
        try {
            lookupConnection->open();
        } catch (const AppError &) {
        }
    }
    if (lookupConnection->connected())
        return true;
    ShowErrorText(QStringLiteral("Can't open database."));
    return false;
}

} // namespace

LookupConnection::LookupConnection(QString path) : m_path(std::move(path))
{
}

LookupConnection::~LookupConnection()
{
    // Clears the global only when it points here, so destroying a connection that is not assigned
    // leaves the assigned one in place.
    if (lookupConnection == this)
        lookupConnection = nullptr;
}

void LookupConnection::open()
{
    if (!m_connection)
        m_connection = std::make_unique<db::Connection>(m_path);
}

void LookupConnection::close()
{
    m_connection.reset();
}

void SetLookupConnection(LookupConnection *connection)
{
    lookupConnection = connection;
}

QVariant SelectValue(const QString &table, const QString &expression, const QString &criteria)
{
    if (!CheckConnection())
        return {};
    // Preset to 0 so that no row or a Null value answers 0. For example, table Orders, expression
    // Name and criteria "Id = 5" give "Select Name From Orders Where (Id = 5);", and criteria of
    // blanks only give "Select Name From Orders;".
    QVariant result = 0;
    QString sql = QStringLiteral("Select ") + expression + QStringLiteral(" From ") + table;
    sql += criteria.trimmed().isEmpty() ? QStringLiteral(";")
                                        : QStringLiteral(" Where (") + criteria + QStringLiteral(");");
    try {
        db::Statement query(lookupConnection->connection(), sql, db::Origin::Client);
        if (query.next() && !query.isNull(0))
            result = query.value(0);
    } catch (const std::exception &error) {
        ShowErrorText(ExceptionText(error) + QStringLiteral("\r\n") + sql);
    }
    return result;
}

QVariant SumValue(const QString &table, const QString &field, const QString &criteria)
{
    const QVariant sum =
        SelectValue(table, QStringLiteral("Sum (") + field + QStringLiteral(") As The_Sum_Amount"), criteria);
    // Only an empty answer (the connection could not be opened) or a blank text becomes "0". A Sum
    // over no rows is Null, which SelectValue already answers with the number 0.
    return sum.toString().trimmed().isEmpty() ? QVariant(QStringLiteral("0")) : sum;
}
