#pragma once

#include "platform/dataset/DataPacket.h"

#include <QList>
#include <QString>

namespace db {
class Connection;
}

struct TableColumn
{
    QString name;
    QString declaredType;
    bool notNull = false;
    bool key = false;
};

// The columns of one table as the schema declares them.
struct TableColumns
{
    QString table;
    QList<TableColumn> columns;

    bool isEmpty() const { return columns.isEmpty(); }
    // Ignoring letter case; null when the table has no such column.
    const TableColumn *find(const QString &name) const;
};

// Empty for a blank or unknown table name.
TableColumns ReadTableColumns(db::Connection &connection, const QString &table);

// The dataset type of a declared column type: the integer family by its width, REAL and Money
// as money (the schema keeps amounts in REAL), VarChar(n) as a string of n characters, Text as
// memo, Bit as Boolean.
FieldDef FieldDefOfDeclaredType(const QString &name, const QString &declaredType);
