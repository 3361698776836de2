/*
 * Converts a DataPacket, meaning its column definitions and rows of values, to JSON and back. The
 * writer first passes each value through ConvertFieldValue and then gives it the JSON shape of its
 * type. The reader checks each shape strictly and throws AppError naming the field. toJson writes
 * the text by hand one row at a time, with an optional size limit checked as it goes.
 * fromJsonObject reads and checks the field list first, because each row value is read against the
 * definition at the same index.
 */
#include "platform/dataset/DataPacket.h"

#include "platform/core/Errors.h"
#include "platform/core/Money.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <cmath>

namespace {

// The writer and the reader use these same key names.
const QString NameKey = QStringLiteral("name");
const QString TypeKey = QStringLiteral("type");
const QString SizeKey = QStringLiteral("size");
const QString RequiredKey = QStringLiteral("required");
const QString ReadOnlyKey = QStringLiteral("readOnly");
const QString KeyKey = QStringLiteral("key");
const QString FieldsKey = QStringLiteral("fields");
const QString RowsKey = QStringLiteral("rows");

[[noreturn]] void badValue(const FieldDef &def, const QJsonValue &json)
{
    // A string is shown as it is. Any other value is written as compact JSON inside a one-element
    // array, and the brackets are cut off; for example 1.5 gives "[1.5]" and then "1.5".
    const QString shown = json.isString() ? json.toString()
                                          : QString::fromUtf8(QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    throw AppError(QStringLiteral("Invalid value %1 for field '%2' of type %3.").arg(shown, def.name, FieldTypeName(def.type)));
}

bool isMoneyText(const QString &text)
{
    const qsizetype point = text.indexOf(u'.');
    // Exactly four digits must follow the point: "12.5000" has its point at 2 of 7 characters, and
    // 7 - 2 - 1 = 4 passes, while "12.5" gives 1 and fails.
    if (point < 0 || text.size() - point - 1 != 4)
        return false;
    try {
        Money::fromString(text);
    } catch (const AppError &) {
        return false;
    }
    // These checks run after parsing, so text that Money::fromString accepted is still refused if
    // it starts with '+' or has blanks around it.
    return !text.startsWith(u'+') && text.trimmed() == text;
}

bool boolMember(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    // A missing member means false; any other non-Boolean, null included, is an error.
    if (value.isUndefined())
        return false;
    if (!value.isBool())
        throw AppError(QStringLiteral("Malformed field definition: '%1' must be true or false.").arg(key));
    return value.toBool();
}

} // namespace

qsizetype IndexOfFieldDef(const FieldDefs &defs, const QString &name)
{
    for (qsizetype i = 0; i < defs.size(); ++i) {
        // The first match wins, so "ID" finds a column named "id".
        if (defs[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QJsonValue FieldValueToJson(FieldType type, const QVariant &value)
{
    const QVariant v = ConvertFieldValue(type, value);
    // A null value, an invalid QVariant after conversion, becomes JSON null for every type.
    if (!v.isValid())
        return QJsonValue(QJsonValue::Null);
    switch (type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt:
        return QJsonValue(qint64(v.toLongLong()));
    case FieldType::Float:
        return QJsonValue(v.toDouble());
    case FieldType::Money:
        return QJsonValue(v.value<Money>().toString());
    case FieldType::String:
    case FieldType::Memo:
        return QJsonValue(v.toString());
    case FieldType::Boolean:
        return QJsonValue(v.toBool());
    case FieldType::DateTime:
        return QJsonValue(v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    case FieldType::Blob:
        // Base64 output is plain ASCII, so reading it as Latin-1 loses nothing.
        return QJsonValue(QString::fromLatin1(v.toByteArray().toBase64()));
    }
    return QJsonValue(QJsonValue::Null);
}

QVariant FieldValueFromJson(const FieldDef &def, const QJsonValue &json)
{
    // JSON null is accepted for every type, whatever the required flag says.
    if (json.isNull())
        return QVariant();
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt: {
        // Numbers in strings, such as "5", are refused.
        if (!json.isDouble())
            badValue(def, json);
        // Qt keeps JSON integers exact up to 64 bits; a fraction is no integer.
        const qint64 n = json.toInteger(std::numeric_limits<qint64>::min());
        // toInteger returns the given default when the value is not an exact integer, and that
        // default is also a real value. 1.5 returns the minimum, and 1.5 differs from it as a
        // double, so it is refused; the true minimum compares equal and is accepted.
        if (n == std::numeric_limits<qint64>::min() && json.toDouble() != double(n))
            badValue(def, json);
        try {
            // Any AppError from the conversion, such as a number the column's type cannot hold, is
            // turned into the message that names the field.
            return ConvertFieldValue(def.type, QVariant(qlonglong(n)));
        } catch (const AppError &) {
            badValue(def, json);
        }
    }
    case FieldType::Float:
        // NaN and infinities are refused even when the JSON value holds them.
        if (!json.isDouble() || !std::isfinite(json.toDouble()))
            badValue(def, json);
        return QVariant(json.toDouble());
    case FieldType::Money:
        if (!json.isString() || !isMoneyText(json.toString()))
            badValue(def, json);
        return QVariant::fromValue(Money::fromString(json.toString()));
    case FieldType::String:
    case FieldType::Memo:
        if (!json.isString())
            badValue(def, json);
        return QVariant(json.toString());
    case FieldType::Boolean:
        if (!json.isBool())
            badValue(def, json);
        return QVariant(json.toBool());
    case FieldType::DateTime: {
        // A non-string gives an invalid QDateTime, so one validity check covers both wrong shapes.
        const QDateTime dt = json.isString() ? QDateTime::fromString(json.toString(), Qt::ISODateWithMs) : QDateTime();
        if (!dt.isValid())
            badValue(def, json);
        return ConvertFieldValue(def.type, QVariant(dt));
    }
    case FieldType::Blob: {
        if (!json.isString())
            badValue(def, json);
        // With AbortOnBase64DecodingErrors, any character outside Base64 gives an empty result
        // instead of skipped bytes.
        auto decoded = QByteArray::fromBase64Encoding(json.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            badValue(def, json);
        return QVariant(*decoded);
    }
    }
    // This is reached only for a type outside the enumerators; badValue never returns, so no
    // return is needed.
    badValue(def, json);
}

QJsonObject FieldDefToJson(const FieldDef &def)
{
    QJsonObject object{{NameKey, def.name}, {TypeKey, FieldTypeName(def.type)}};
    // Members at their defaults are left out, and FieldDefFromJson restores those defaults when
    // they are absent.
    if (def.size != 0)
        object.insert(SizeKey, def.size);
    if (def.required)
        object.insert(RequiredKey, true);
    if (def.readOnly)
        object.insert(ReadOnlyKey, true);
    if (def.key)
        object.insert(KeyKey, true);
    return object;
}

FieldDef FieldDefFromJson(const QJsonValue &json)
{
    if (!json.isObject())
        throw AppError(QStringLiteral("Malformed field definition: an object is expected."));
    const QJsonObject object = json.toObject();
    FieldDef def;
    def.name = object.value(NameKey).toString();
    // A blank name is refused, but the name is kept as written, blanks included.
    if (def.name.trimmed().isEmpty())
        throw AppError(QStringLiteral("Malformed field definition: the name is missing."));
    const auto type = FieldTypeFromName(object.value(TypeKey).toString());
    if (!type)
        throw AppError(QStringLiteral("Field '%1' has an unknown type '%2'.").arg(def.name, object.value(TypeKey).toString()));
    def.type = *type;
    const QJsonValue size = object.value(SizeKey);
    if (!size.isUndefined()) {
        // The size must be a whole number from 0 to 1e9. For example 12.5 truncates to 12, which
        // differs, so it is refused; any value that passes fits in an int.
        if (!size.isDouble() || size.toDouble() != std::trunc(size.toDouble()) || size.toDouble() < 0 || size.toDouble() > 1e9)
            throw AppError(QStringLiteral("Field '%1' has an invalid size.").arg(def.name));
        def.size = size.toInt();
    }
    def.required = boolMember(object, RequiredKey);
    def.readOnly = boolMember(object, ReadOnlyKey);
    def.key = boolMember(object, KeyKey);
    return def;
}

QJsonValue FieldDefsToJson(const FieldDefs &defs)
{
    QJsonArray array;
    for (const FieldDef &def : defs)
        array.append(FieldDefToJson(def));
    return array;
}

FieldDefs FieldDefsFromJson(const QJsonValue &json)
{
    if (!json.isArray())
        throw AppError(QStringLiteral("Malformed data: the field list is missing."));
    FieldDefs defs;
    for (const QJsonValue &item : json.toArray())
        defs.append(FieldDefFromJson(item));
    // Names are checked only once every definition has been read.
    CheckUniqueFieldNames(defs);
    return defs;
}

void CheckUniqueFieldNames(const FieldDefs &defs)
{
    QSet<QString> names;
    for (const FieldDef &def : defs) {
        // Lowercased names make "Id" and "ID" count as the same column, matching IndexOfFieldDef's
        // case-insensitive lookup.
        if (names.contains(def.name.toLower()))
            throw AppError(QStringLiteral("Field '%1' appears twice.").arg(def.name));
        names.insert(def.name.toLower());
    }
}

namespace {

QJsonArray RowToJson(const FieldDefs &fields, const QList<QVariant> &row)
{
    // A row of the wrong width is refused, not padded.
    if (row.size() != fields.size())
        throw AppError(QStringLiteral("A row holds %1 values for %2 fields.").arg(row.size()).arg(fields.size()));
    QJsonArray jsonRow;
    for (qsizetype i = 0; i < row.size(); ++i)
        jsonRow.append(FieldValueToJson(fields[i].type, row[i]));
    return jsonRow;
}

} // namespace

QJsonObject DataPacket::toJsonObject() const
{
    QJsonArray jsonRows;
    for (const QList<QVariant> &row : rows)
        jsonRows.append(RowToJson(fields, row));
    return QJsonObject{{FieldsKey, FieldDefsToJson(fields)}, {RowsKey, jsonRows}};
}

QByteArray DataPacket::toJson() const
{
    // -1 turns the limit off, so the optional always holds a value here.
    return *toJson(-1);
}

std::optional<QByteArray> DataPacket::toJson(qsizetype largestBytes) const
{
    // The text of the whole document, written a row at a time: the JSON model of every row at
    // once took two and a half times what the rows themselves hold.
    const auto compact = [](const QJsonArray &array) { return QJsonDocument(array).toJson(QJsonDocument::Compact); };
    // The braces, key names and separators are written by hand, giving text of the shape
    // {"fields":[...],"rows":[[...],[...]]}.
    QByteArray json = "{\"" + FieldsKey.toUtf8() + "\":" + compact(FieldDefsToJson(fields).toArray()) + ",\""
                      + RowsKey.toUtf8() + "\":[";
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (r > 0)
            json += ',';
        json += compact(RowToJson(fields, rows.at(r)));
        // The limit is checked after each row, so writing stops at the first row that goes past
        // it.
        if (largestBytes >= 0 && json.size() > largestBytes)
            return std::nullopt;
    }
    json += "]}";
    // The closing "]}" alone can still take the text past the limit.
    if (largestBytes >= 0 && json.size() > largestBytes)
        return std::nullopt;
    return json;
}

DataPacket DataPacket::fromJsonObject(const QJsonObject &json)
{
    DataPacket packet;
    packet.fields = FieldDefsFromJson(json.value(FieldsKey));
    const QJsonValue rows = json.value(RowsKey);
    if (!rows.isArray())
        throw AppError(QStringLiteral("Malformed data: the row list is missing."));
    const QJsonArray rowArray = rows.toArray();
    packet.rows.reserve(rowArray.size());
    for (const QJsonValue &row : rowArray) {
        // toArray gives an empty array for a non-array, so the isArray check is needed; without
        // it, a scalar would pass as a row when there are no fields.
        const QJsonArray values = row.toArray();
        if (!row.isArray() || values.size() != packet.fields.size())
            throw AppError(QStringLiteral("Malformed data: row %1 does not hold one value per field.").arg(packet.rows.size() + 1));
        QList<QVariant> converted;
        converted.reserve(values.size());
        for (qsizetype i = 0; i < values.size(); ++i)
            converted.append(FieldValueFromJson(packet.fields[i], values[i]));
        // The row is added only once all of its values have converted; a throw drops the local
        // packet as a whole.
        packet.rows.append(std::move(converted));
    }
    return packet;
}

DataPacket DataPacket::fromJson(const QByteArray &json)
{
    return fromJsonObject(ParseJsonObject(json, QStringLiteral("data packet")));
}

QJsonObject ParseJsonObject(const QByteArray &json, const QString &what)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // The message gives Qt's parse error text and the byte offset where it occurred.
    if (error.error != QJsonParseError::NoError)
        throw AppError(QStringLiteral("Malformed %1: %2 at offset %3.").arg(what, error.errorString()).arg(error.offset));
    // A document whose top level is an array is refused.
    if (!document.isObject())
        throw AppError(QStringLiteral("Malformed %1: an object is expected.").arg(what));
    return document.object();
}
