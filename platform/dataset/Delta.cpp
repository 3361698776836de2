/*
 * Writes a Delta and an ApplyResult to JSON and reads them back, checking the input on the way in.
 * Each change becomes an object with a kind and optional keys, old and new members, each a map
 * from field name to value. On reading, the field list is parsed first and every value map is
 * resolved against it, so names and types must match the delta's own field definitions. Anything
 * out of shape throws AppError, through malformed for deltas and directly for apply results.
 */
#include "platform/dataset/Delta.h"

#include "platform/core/Errors.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString FieldsKey = QStringLiteral("fields");
const QString ChangesKey = QStringLiteral("changes");
const QString KindKey = QStringLiteral("kind");
const QString KeysKey = QStringLiteral("keys");
const QString OldKey = QStringLiteral("old");
const QString NewKey = QStringLiteral("new");
const QString ErrorsKey = QStringLiteral("errors");
const QString ChangeKey = QStringLiteral("change");
const QString MessageKey = QStringLiteral("message");
const QString CodeKey = QStringLiteral("code");

// A value outside the three kinds gets an empty name, which fromJsonObject refuses as an unknown
// kind.
const char *kindName(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::Insert:
        return "insert";
    case ChangeKind::Modify:
        return "modify";
    case ChangeKind::Delete:
        return "delete";
    }
    return "";
}

[[noreturn]] void malformed(const QString &why)
{
    throw AppError(QStringLiteral("Malformed delta: %1").arg(why));
}

QJsonObject valuesToJson(const FieldDefs &defs, const FieldValues &values)
{
    QJsonObject object;
    for (const FieldValue &value : values) {
        const qsizetype index = IndexOfFieldDef(defs, value.field);
        if (index < 0)
            malformed(QStringLiteral("field '%1' is not defined.").arg(value.field));
        // The value is written under the definition's own name, not the name carried in the value,
        // so the JSON key always matches the field list's spelling.
        object.insert(defs[index].name, FieldValueToJson(defs[index].type, value.value));
    }
    return object;
}

// In the order of the field list, so that a delta reads back exactly as it was written.
FieldValues valuesFromJson(const FieldDefs &defs, const QJsonValue &json, const QString &what)
{
    // An absent member gives no values; a member that is present but not an object is refused.
    if (json.isUndefined())
        return {};
    if (!json.isObject())
        malformed(QStringLiteral("'%1' must be an object.").arg(what));
    const QJsonObject object = json.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const qsizetype index = IndexOfFieldDef(defs, it.key());
        // The exact-name check refuses a key that IndexOfFieldDef accepts but that is not spelled
        // exactly as the definition. The second pass looks names up exactly and would otherwise
        // drop such a value silently.
        if (index < 0 || defs[index].name != it.key())
            malformed(QStringLiteral("field '%1' is not defined.").arg(it.key()));
    }
    FieldValues values;
    for (const FieldDef &def : defs) {
        if (object.contains(def.name))
            values.append({def.name, FieldValueFromJson(def, object.value(def.name))});
    }
    return values;
}

} // namespace

QJsonObject Delta::toJsonObject() const
{
    QJsonArray jsonChanges;
    for (const RowChange &change : changes) {
        QJsonObject object{{KindKey, QString::fromLatin1(kindName(change.kind))}};
        // Empty lists are left out rather than written as empty objects; valuesFromJson reads an
        // absent member back as an empty list, so the round trip holds.
        if (!change.keys.isEmpty())
            object.insert(KeysKey, valuesToJson(fields, change.keys));
        if (!change.oldValues.isEmpty())
            object.insert(OldKey, valuesToJson(fields, change.oldValues));
        if (!change.newValues.isEmpty())
            object.insert(NewKey, valuesToJson(fields, change.newValues));
        jsonChanges.append(object);
    }
    return QJsonObject{{FieldsKey, FieldDefsToJson(fields)}, {ChangesKey, jsonChanges}};
}

QByteArray Delta::toJson() const
{
    return QJsonDocument(toJsonObject()).toJson(QJsonDocument::Compact);
}

Delta Delta::fromJsonObject(const QJsonObject &json)
{
    Delta delta;
    delta.fields = FieldDefsFromJson(json.value(FieldsKey));
    const QJsonValue changes = json.value(ChangesKey);
    // A missing or non-array change list is refused; an empty array gives an empty delta.
    if (!changes.isArray())
        malformed(QStringLiteral("the change list is missing."));
    for (const QJsonValue &item : changes.toArray()) {
        if (!item.isObject())
            malformed(QStringLiteral("a change must be an object."));
        const QJsonObject object = item.toObject();
        RowChange change;
        // A missing or non-string kind reads as an empty string and fails as unknown.
        const QString kind = object.value(KindKey).toString();
        if (kind == QLatin1String("insert"))
            change.kind = ChangeKind::Insert;
        else if (kind == QLatin1String("modify"))
            change.kind = ChangeKind::Modify;
        else if (kind == QLatin1String("delete"))
            change.kind = ChangeKind::Delete;
        else
            malformed(QStringLiteral("unknown change kind '%1'.").arg(kind));
        change.keys = valuesFromJson(delta.fields, object.value(KeysKey), KeysKey);
        change.oldValues = valuesFromJson(delta.fields, object.value(OldKey), OldKey);
        change.newValues = valuesFromJson(delta.fields, object.value(NewKey), NewKey);
        // The number is 1-based, so the third change of a delta is reported as 3.
        const int number = int(delta.changes.size()) + 1;
        if (change.kind == ChangeKind::Insert && change.newValues.isEmpty())
            malformed(QStringLiteral("insert %1 carries no values.").arg(number));
        // A delete needs only keys; its old and new members may be absent. An insert needs no
        // keys.
        if (change.kind != ChangeKind::Insert && change.keys.isEmpty())
            malformed(QStringLiteral("change %1 carries no keys.").arg(number));
        if (change.kind == ChangeKind::Modify && change.newValues.isEmpty())
            malformed(QStringLiteral("modify %1 carries no new values.").arg(number));
        delta.changes.append(std::move(change));
    }
    return delta;
}

Delta Delta::fromJson(const QByteArray &json)
{
    return fromJsonObject(ParseJsonObject(json, QStringLiteral("delta")));
}

QJsonObject ApplyResult::toJsonObject() const
{
    QJsonArray array;
    for (const UpdateError &error : errors)
        array.append(QJsonObject{{ChangeKey, error.change}, {MessageKey, error.message}, {CodeKey, error.code}});
    return QJsonObject{{ErrorsKey, array}};
}

ApplyResult ApplyResult::fromJsonObject(const QJsonObject &json)
{
    const QJsonValue errors = json.value(ErrorsKey);
    if (!errors.isArray())
        throw AppError(QStringLiteral("Malformed apply result: the error list is missing."));
    ApplyResult result;
    for (const QJsonValue &item : errors.toArray()) {
        const QJsonObject object = item.toObject();
        // The change must be a JSON number and the message a string. The code is optional and
        // reads as 0 when missing. For a non-object item, object is empty, and the isObject test
        // refuses it.
        if (!item.isObject() || !object.value(ChangeKey).isDouble() || !object.value(MessageKey).isString())
            throw AppError(QStringLiteral("Malformed apply result: an error needs a change and a message."));
        result.errors.append({object.value(ChangeKey).toInt(), object.value(MessageKey).toString(), object.value(CodeKey).toInt()});
    }
    return result;
}
