#include "server/providers/ProviderList.h"

#include "foundation/utils/Log.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "server/providers/ProviderSql.h"
#include "server/providers/TableColumns.h"

#include <QDateTime>

namespace {

const QString Marker = QStringLiteral(":P");

struct StaticProvider
{
    const char *name;
    const char *sql;
    const char *defaultValues;
};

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
    FieldDef def;
    def.name = name;
    def.readOnly = true;
    for (const QVariantList &row : rows) {
        const QVariant &value = row.at(column);
        if (value.isNull())
            continue;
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
            def.type = FieldType::Memo;
            break;
        }
        return def;
    }
    def.type = FieldType::Memo;
    return def;
}

QVariant PacketValue(const FieldDef &def, const QVariant &stored)
{
    if (stored.isNull())
        return {};
    if (def.type == FieldType::DateTime && stored.typeId() == QMetaType::QString) {
        const QDateTime moment = QDateTime::fromString(stored.toString(), Qt::ISODateWithMs);
        if (!moment.isValid())
            throw AppError(QStringLiteral("The value \"%1\" of field %2 is no date and time.")
                               .arg(stored.toString(), def.name));
        return moment;
    }
    try {
        return ConvertFieldValue(def.type, stored);
    } catch (const AppError &error) {
        throw AppError(QStringLiteral("Field %1: %2").arg(def.name, error.message()));
    }
}

} // namespace

Tx11ProviderItem::Tx11ProviderItem(QString name, QString commandText, QString defaultValues)
    : m_name(std::move(name)), m_defaultValues(std::move(defaultValues))
{
    SetCommandText(commandText);
}

void Tx11ProviderItem::SetCommandText(const QString &sql)
{
    m_originalCommandText = sql;
    m_commandText = sql;
    m_params = m_defaultValues;
}

const DataPacket &Tx11ProviderItem::Open(db::Connection &connection)
{
    m_rows.reset();
    if (m_originalCommandText.toUpper().contains(Marker))
        m_commandText = SubstituteParams(m_originalCommandText, m_params);
    if (m_commandText.toUpper().contains(Marker))
        throw AppError(QStringLiteral("Incorrect parameters values.\r\nPlease check [DefaultValues] property."));
    if (m_commandText.trimmed().isEmpty())
        throw AppError(QStringLiteral("Provider %1 has no SQL.").arg(m_name));
    m_rows = ReadDataPacket(connection, m_commandText);
    return *m_rows;
}

void Tx11ProviderItem::SetParams(db::Connection &connection, const QString &params)
{
    m_params = params;
    Open(connection);
}

Tx11ProviderList::Tx11ProviderList()
{
    for (const StaticProvider &p : StaticProviders)
        m_items.append(std::make_shared<Tx11ProviderItem>(QString::fromLatin1(p.name), QString::fromLatin1(p.sql),
                                                          QString::fromLatin1(p.defaultValues)));
}

int Tx11ProviderList::IndexOf(const QString &name) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i)->Name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Tx11ProviderItem &Tx11ProviderList::Add(const QString &name)
{
    if (!IsValidProviderName(name))
        throw AppError(QStringLiteral("\"%1\" is not a valid provider name.").arg(name));
    m_items.append(std::make_shared<Tx11ProviderItem>(name));
    return *m_items.last();
}

Tx11ProviderItem &Tx11ProviderList::Find(const QString &name)
{
    const int index = IndexOf(name);
    if (index < 0)
        throw AppError(QStringLiteral("Provider name (%1) not found.").arg(name));
    return Items(index);
}

void Tx11ProviderList::Refresh(db::Connection &connection, const QString &providerName)
{
    for (const auto &item : m_items)
        if (item->isOpen() && item->Name().compare(providerName, Qt::CaseInsensitive) == 0)
            item->Open(connection);
}

void Tx11ProviderList::SetParams(db::Connection &connection, const QString &providerName, const QString &params)
{
    const int index = IndexOf(providerName);
    if (index < 0) {
        WriteTraceLine(QStringLiteral("\r\nSetParams: Provider name (%1) not found.").arg(providerName));
        return;
    }
    try {
        Items(index).SetParams(connection, params);
    } catch (const std::exception &error) {
        WriteTraceLine(QStringLiteral("\r\nSetParams ('%1', '%2')\r\n%3")
                           .arg(providerName, params, QString::fromUtf8(error.what())));
    }
}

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
    db::Statement query = connection.prepare(sql, db::Origin::Client);
    if (query.parameterCount() > 0)
        throw AppError(QStringLiteral("Incorrect parameters values."));
    QStringList names;
    QStringList declared;
    for (int c = 0; c < query.columnCount(); ++c) {
        names.append(query.columnName(c));
        declared.append(query.declaredType(c));
    }
    QList<QVariantList> stored;
    while (query.next()) {
        QVariantList row;
        row.reserve(names.size());
        for (int c = 0; c < names.size(); ++c)
            row.append(query.value(c));
        stored.append(std::move(row));
    }

    const TableColumns table = ReadTableColumns(connection, BaseTableOf(sql));
    DataPacket packet;
    for (int c = 0; c < names.size(); ++c) {
        const TableColumn *column = declared.at(c).isEmpty() ? nullptr : table.find(names.at(c));
        if (!column) {
            packet.fields.append(ExpressionField(names.at(c), stored, c));
            continue;
        }
        FieldDef def = FieldDefOfDeclaredType(names.at(c), declared.at(c));
        def.required = column->notNull;
        def.key = column->key;
        packet.fields.append(def);
    }
    packet.rows.reserve(stored.size());
    for (const QVariantList &row : stored) {
        QList<QVariant> values;
        values.reserve(row.size());
        for (int c = 0; c < row.size(); ++c)
            values.append(PacketValue(packet.fields.at(c), row.at(c)));
        packet.rows.append(std::move(values));
    }
    return packet;
}
