#include "server/providers/TableColumns.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "server/providers/ProviderSql.h"

#include <QRegularExpression>

const TableColumn *TableColumns::find(const QString &name) const
{
    // A linear search that returns the first column matching regardless of letter case. The
    // pointer stays valid only while columns is unchanged.
    for (const TableColumn &column : columns)
        if (column.name.compare(name, Qt::CaseInsensitive) == 0)
            return &column;
    return nullptr;
}

TableColumns ReadTableColumns(db::Connection &connection, const QString &table)
{
    TableColumns result;
    // An invalid name returns before any query, leaving both the table and the columns empty.
    if (!IsValidProviderName(table))
        return result;
    db::Statement info = connection.prepare(QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)"));
    info.bind(1, table);
    while (info.next()) {
        // pk is the column's 1-based place in the primary key, so every column of a composite key
        // is marked as a key.
        result.columns.append({info.toText(0), info.toText(1), info.toInt64(2) != 0, info.toInt64(3) > 0});
    }
    // An unknown table yields no rows but still records its name.
    result.table = table;
    return result;
}

FieldDef FieldDefOfDeclaredType(const QString &name, const QString &declaredType)
{
    // Captures the first word and an optional "(n)". For "decimal(18,2)" the size group fails but
    // the base is still "decimal", giving Float.
    static const QRegularExpression sized(QStringLiteral("^\\s*(\\w+)\\s*(?:\\(\\s*(\\d+)\\s*\\))?"));
    const QRegularExpressionMatch match = sized.match(declaredType);
    // An empty declared type leaves base empty and falls through to Memo.
    const QString base = match.captured(1).toLower();
    FieldDef def;
    def.name = name;
    // The tests run in order. "smalldatetime" and "timestamp" match the date/time test;
    // "varbinary(16)" is a Blob.
    if (base == QLatin1String("integer") || base == QLatin1String("int"))
        def.type = FieldType::Integer;
    else if (base == QLatin1String("smallint") || base == QLatin1String("tinyint"))
        def.type = FieldType::SmallInt;
    else if (base == QLatin1String("bigint"))
        def.type = FieldType::LargeInt;
    else if (base == QLatin1String("real") || base == QLatin1String("money") || base == QLatin1String("smallmoney"))
        def.type = FieldType::Money;
    else if (base == QLatin1String("float") || base == QLatin1String("double") || base == QLatin1String("decimal")
             || base == QLatin1String("numeric"))
        def.type = FieldType::Float;
    else if (base == QLatin1String("bit"))
        def.type = FieldType::Boolean;
    else if (base.contains(QLatin1String("date")) || base.contains(QLatin1String("time")))
        def.type = FieldType::DateTime;
    else if (base == QLatin1String("blob") || base == QLatin1String("image") || base.contains(QLatin1String("binary")))
        def.type = FieldType::Blob;
    else if (base.contains(QLatin1String("char")) && !match.captured(2).isEmpty()) {
        // "VarChar(50)" gives a String of size 50. A "char" type without a numeric size, such as
        // "nvarchar(max)", becomes Memo.
        def.type = FieldType::String;
        def.size = match.captured(2).toInt();
    } else
        def.type = FieldType::Memo;
    return def;
}
