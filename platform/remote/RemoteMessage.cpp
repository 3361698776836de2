#include "platform/remote/RemoteMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>
#include <limits>

namespace {

const QString IdKey = QStringLiteral("id");
const QString ClassKey = QStringLiteral("class");
const QString MethodKey = QStringLiteral("method");
const QString ArgsKey = QStringLiteral("args");
const QString ResultKey = QStringLiteral("result");
const QString OutKey = QStringLiteral("out");
const QString ErrorKey = QStringLiteral("error");
const QString ProgressKey = QStringLiteral("progress");
const QString DataKey = QStringLiteral("data");
const QString KindKey = QStringLiteral("kind");
const QString MessageKey = QStringLiteral("message");
const QString ErrorKind = QStringLiteral("error");
const QString AbortKind = QStringLiteral("abort");

[[noreturn]] void fail(const QString &message)
{
    throw RemoteProtocolError(message);
}

QJsonObject parseObject(QByteArrayView json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        fail(QStringLiteral("The message is no valid JSON: %1 at offset %2.")
                 .arg(error.errorString())
                 .arg(error.offset));
    if (!document.isObject())
        fail(QStringLiteral("The message is not a JSON object."));
    return document.object();
}

void requireOnlyKeys(const QJsonObject &object, std::initializer_list<QString> allowed, const QString &what)
{
    for (auto it = object.begin(); it != object.end(); ++it)
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
            fail(QStringLiteral("Unknown field \"%1\" in %2.").arg(it.key(), what));
}

std::optional<qint64> readId(const QJsonObject &object, bool required, const QString &what)
{
    const QJsonValue id = object.value(IdKey);
    if (id.isUndefined()) {
        if (required)
            fail(QStringLiteral("The field \"id\" is missing in %1.").arg(what));
        return std::nullopt;
    }
    if (!id.isDouble() || id.toVariant().typeId() != QMetaType::LongLong)
        fail(QStringLiteral("The field \"id\" of %1 must be an integer.").arg(what));
    return id.toInteger();
}

QString readName(const QJsonObject &object, const QString &key)
{
    const QJsonValue name = object.value(key);
    if (!name.isString() || name.toString().isEmpty())
        fail(QStringLiteral("The field \"%1\" of a call must be a non-empty text.").arg(key));
    return name.toString();
}

QList<RemoteValue> readValues(const QJsonObject &object, const QString &key, const QString &what)
{
    const QJsonValue values = object.value(key);
    if (!values.isArray())
        fail(QStringLiteral("The field \"%1\" of %2 must be an array.").arg(key, what));
    QList<RemoteValue> result;
    const QJsonArray array = values.toArray();
    result.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        try {
            result.append(RemoteValue::fromJson(array.at(i)));
        } catch (const RemoteProtocolError &error) {
            fail(QStringLiteral("Value %1 of \"%2\": %3").arg(i + 1).arg(key, error.message()));
        }
    }
    return result;
}

RemoteValue readValue(const QJsonObject &object, const QString &key, const QString &what)
{
    if (!object.contains(key))
        fail(QStringLiteral("The field \"%1\" is missing in %2.").arg(key, what));
    try {
        return RemoteValue::fromJson(object.value(key));
    } catch (const RemoteProtocolError &error) {
        fail(QStringLiteral("Field \"%1\": %2").arg(key, error.message()));
    }
}

QJsonArray toJsonArray(const QList<RemoteValue> &values)
{
    QJsonArray array;
    for (const RemoteValue &value : values)
        array.append(value.toJson());
    return array;
}

QByteArray toText(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

RemoteFailure readFailure(const QJsonValue &json)
{
    if (!json.isObject())
        fail(QStringLiteral("The field \"error\" of a reply must be an object."));
    const QJsonObject object = json.toObject();
    requireOnlyKeys(object, {KindKey, MessageKey}, QStringLiteral("an error"));
    const QJsonValue kind = object.value(KindKey);
    const QJsonValue message = object.value(MessageKey);
    if (!message.isString())
        fail(QStringLiteral("The field \"message\" of an error must be a text."));
    if (kind == ErrorKind)
        return {RemoteFailure::Kind::Error, message.toString()};
    if (kind == AbortKind)
        return {RemoteFailure::Kind::Abort, message.toString()};
    fail(QStringLiteral("The field \"kind\" of an error must be \"error\" or \"abort\"."));
}

RemoteReply readReply(const QJsonObject &object, RemoteTransport transport)
{
    const QString what = QStringLiteral("a reply");
    const bool http = transport == RemoteTransport::Http;
    RemoteReply reply;
    reply.id = readId(object, !http, what);
    if (http && object.contains(ProgressKey))
        reply.progress = readValues(object, ProgressKey, what);
    if (object.contains(ErrorKey)) {
        if (http)
            requireOnlyKeys(object, {IdKey, ErrorKey, ProgressKey}, what);
        else
            requireOnlyKeys(object, {IdKey, ErrorKey}, what);
        reply.failure = readFailure(object.value(ErrorKey));
        return reply;
    }
    if (http)
        requireOnlyKeys(object, {IdKey, ResultKey, OutKey, ProgressKey}, what);
    else
        requireOnlyKeys(object, {IdKey, ResultKey, OutKey}, what);
    reply.result = readValue(object, ResultKey, what);
    reply.out = readValues(object, OutKey, what);
    return reply;
}

} // namespace

namespace RemoteWire {

QByteArray encodeCall(const RemoteCall &call)
{
    QJsonObject object{{ClassKey, call.className}, {MethodKey, call.methodName}, {ArgsKey, toJsonArray(call.args)}};
    if (call.id)
        object.insert(IdKey, *call.id);
    return toText(object);
}

RemoteCall decodeCall(QByteArrayView json, RemoteTransport transport)
{
    const QString what = QStringLiteral("a call");
    const QJsonObject object = parseObject(json);
    requireOnlyKeys(object, {IdKey, ClassKey, MethodKey, ArgsKey}, what);
    RemoteCall call;
    call.id = readId(object, transport == RemoteTransport::Tcp, what);
    call.className = readName(object, ClassKey);
    call.methodName = readName(object, MethodKey);
    const QJsonValue args = object.value(ArgsKey);
    if (args.isArray() && args.toArray().size() > MaxCallArguments)
        fail(QStringLiteral("A call carries at most %1 arguments.").arg(MaxCallArguments));
    call.args = readValues(object, ArgsKey, what);
    return call;
}

QByteArray encodeReply(const RemoteReply &reply)
{
    QJsonObject object;
    if (reply.id)
        object.insert(IdKey, *reply.id);
    if (reply.failure) {
        const bool abort = reply.failure->kind == RemoteFailure::Kind::Abort;
        object.insert(ErrorKey,
                      QJsonObject{{KindKey, abort ? AbortKind : ErrorKind}, {MessageKey, reply.failure->message}});
    } else {
        object.insert(ResultKey, reply.result.toJson());
        object.insert(OutKey, toJsonArray(reply.out));
    }
    if (!reply.progress.isEmpty())
        object.insert(ProgressKey, toJsonArray(reply.progress));
    return toText(object);
}

QByteArray encodeProgress(const RemoteProgress &progress)
{
    return toText(QJsonObject{{IdKey, progress.id}, {ProgressKey, progress.value.toJson()}});
}

QByteArray encodeDataHeader(const RemoteDataHeader &header)
{
    QJsonObject object{{DataKey, header.size}};
    if (header.id)
        object.insert(IdKey, *header.id);
    return toText(object);
}

RemoteServerMessage decodeServerMessage(QByteArrayView json, RemoteTransport transport)
{
    const QJsonObject object = parseObject(json);
    if (transport == RemoteTransport::Tcp && object.contains(ProgressKey)) {
        const QString what = QStringLiteral("a progress message");
        requireOnlyKeys(object, {IdKey, ProgressKey}, what);
        return RemoteProgress{*readId(object, true, what), readValue(object, ProgressKey, what)};
    }
    if (object.contains(DataKey)) {
        const QString what = QStringLiteral("a data message");
        requireOnlyKeys(object, {IdKey, DataKey}, what);
        const QJsonValue size = object.value(DataKey);
        if (!size.isDouble() || size.toVariant().typeId() != QMetaType::LongLong || size.toInteger() < 1
            || size.toInteger() > std::numeric_limits<quint32>::max())
            fail(QStringLiteral("The field \"data\" of a data message must be a frame length."));
        return RemoteDataHeader{readId(object, transport == RemoteTransport::Tcp, what), size.toInteger()};
    }
    return readReply(object, transport);
}

RemoteReply errorReply(std::optional<qint64> id, const QString &message)
{
    RemoteReply reply;
    reply.id = id;
    reply.failure = RemoteFailure{RemoteFailure::Kind::Error, message};
    return reply;
}

} // namespace RemoteWire
