#pragma once

#include <QString>
#include <QVariant>

#include <memory>

namespace db {
class Connection;
}

// The database of the oldest library generation's value lookups: a SQLite file, opened when a
// lookup first needs it.
class LookupConnection
{
public:
    explicit LookupConnection(QString path);
    ~LookupConnection();

    bool connected() const { return m_connection != nullptr; }
    // Throws the engine's error when the file cannot be opened.
    void open();
    void close();
    db::Connection &connection() const { return *m_connection; }

private:
    QString m_path;
    std::unique_ptr<db::Connection> m_connection;
};

// The connection the lookups run on; none until the program assigns one.
void SetLookupConnection(LookupConnection *connection);

// The first column of the first row of "Select <expression> From <table> Where (<criteria>);"
// (without the Where clause for blank criteria); 0 when there is no row or the value is Null.
// No connection assigned raises "Database not specified."; one that cannot be opened shows
// "Can't open database." and answers an empty value. A statement that fails is shown with its
// text and answers 0. The text runs under the rules for SQL that comes from a client: one
// statement that reads, no schema changes, no attached files, no password column.
QVariant SelectValue(const QString &table, const QString &expression, const QString &criteria);
// SelectValue of "Sum (<field>) As The_Sum_Amount"; a blank answer becomes the text 0.
QVariant SumValue(const QString &table, const QString &field, const QString &criteria);
