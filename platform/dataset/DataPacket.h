#pragma once

#include "platform/dataset/FieldType.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// One column of a data packet.
struct FieldDef
{
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // characters of a string column; 0 for other types and for unlimited text
    bool required = false;
    bool readOnly = false;
    bool key = false;

    friend bool operator==(const FieldDef &, const FieldDef &) = default;
};

using FieldDefs = QList<FieldDef>;

// The index of the column of that name, ignoring letter case; -1 when there is none.
qsizetype IndexOfFieldDef(const FieldDefs &defs, const QString &name);

// A value as it travels: integers and floats as JSON numbers, money as the decimal text with
// exactly four decimals, text as text, Booleans as true/false, date-times as ISO text, blobs
// as Base64 text, null as null. The writer converts with ConvertFieldValue; the reader is
// strict and throws AppError naming the field for a value of the wrong shape.
QJsonValue FieldValueToJson(FieldType type, const QVariant &value);
QVariant FieldValueFromJson(const FieldDef &def, const QJsonValue &json);

QJsonObject FieldDefToJson(const FieldDef &def);
FieldDef FieldDefFromJson(const QJsonValue &json);
QJsonValue FieldDefsToJson(const FieldDefs &defs);
// Throws AppError for a malformed list, an unknown type or two columns of one name.
FieldDefs FieldDefsFromJson(const QJsonValue &json);
// Throws AppError "Field 'x' appears twice." when two columns share a name ignoring letter case.
void CheckUniqueFieldNames(const FieldDefs &defs);

// The rows of a query with their column definitions: what a provider sends when a dataset
// opens. Each row holds one value per column, in column order, in the canonical form of the
// column's type.
struct DataPacket
{
    FieldDefs fields;
    QList<QList<QVariant>> rows;

    QJsonObject toJsonObject() const;
    QByteArray toJson() const;
    // The same text, none when it would pass largestBytes: the writing stops there.
    std::optional<QByteArray> toJson(qsizetype largestBytes) const;
    // Throw AppError for anything malformed; nothing is half read.
    static DataPacket fromJsonObject(const QJsonObject &json);
    static DataPacket fromJson(const QByteArray &json);
};

// The object of a JSON text, or AppError saying what is wrong with it.
QJsonObject ParseJsonObject(const QByteArray &json, const QString &what);
