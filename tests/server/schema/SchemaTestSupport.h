#pragma once

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

#include <QString>
#include <QStringList>

// A connection to a database under test that answers rows as the engine prints them
// (a REAL 100 as "100.0", NULL as "NULL"), so that stored types show in the expectations.
class DatabaseProbe
{
public:
    explicit DatabaseProbe(const QString &path) : m_connection(path) {}

    db::Connection &connection() { return m_connection; }

    void exec(const QString &sql) { m_connection.execute(sql); }

    bool tryExec(const QString &sql)
    {
        try {
            m_connection.execute(sql);
            return true;
        } catch (const db::DbError &) {
            return false;
        }
    }

    // The first row's values joined by '|'; empty when there is no row.
    QString row(const QString &sql)
    {
        db::Statement statement(m_connection, sql);
        if (!statement.next())
            return QString();
        QStringList values;
        for (int column = 0; column < statement.columnCount(); ++column)
            values << (statement.isNull(column) ? QStringLiteral("NULL") : statement.toText(column));
        return values.join('|');
    }

    // The first column of every row.
    QStringList column(const QString &sql)
    {
        db::Statement statement(m_connection, sql);
        QStringList values;
        while (statement.next())
            values << statement.toText(0);
        return values;
    }

private:
    db::Connection m_connection;
};
