/*
 * Reads and writes the JSON texts of calls, replies, progress messages and data headers through
 * WireJson, for both transports. The decoders check that the root is an object and refuse any
 * member not allowed for that message. Each value's RemoteProtocolError is wrapped in a text that
 * names its field, and every failure is thrown through fail. decodeCall bounds a call's cost
 * before it decodes its texts, by a cap on JSON values, a cap on arguments and length bounds
 * judged from byte counts. CallIdScanner finds a call's id in streamed bytes without keeping them.
 */
#include "platform/remote/RemoteMessage.h"

#include "platform/core/BothLanguages.h"
#include "platform/core/CallerText.h"
#include "platform/remote/WireJson.h"

#include <limits>

namespace {

using WireJson::Value;

constexpr QLatin1StringView IdKey("id");
constexpr QLatin1StringView ClassKey("class");
constexpr QLatin1StringView MethodKey("method");
constexpr QLatin1StringView ArgsKey("args");
constexpr QLatin1StringView ResultKey("result");
constexpr QLatin1StringView OutKey("out");
constexpr QLatin1StringView ErrorKey("error");
constexpr QLatin1StringView ProgressKey("progress");
constexpr QLatin1StringView DataKey("data");
constexpr QLatin1StringView KindKey("kind");
constexpr QLatin1StringView MessageKey("message");
constexpr QLatin1StringView ErrorKind("error");
constexpr QLatin1StringView AbortKind("abort");

// A message that is not one of the protocol's: the detail in English in both texts.
[[noreturn]] void fail(const QString &detail)
{
    throw RemoteProtocolError(detail, QStringLiteral("الرسالة ليست من رسائل البروتوكول: %1").arg(detail));
}

Value rootObject(const WireJson::Document &document)
{
    const Value root = document.root();
    if (!root.isObject())
        fail(QStringLiteral("The message is not a JSON object."));
    return root;
}

// Fails on the first member whose name is not in allowed. Allowed members may still be missing;
// the readers check those themselves.
void requireOnlyKeys(const Value &object, std::initializer_list<QLatin1StringView> allowed, const QString &what)
{
    for (qsizetype i = 0; i < object.size(); ++i) {
        const Value key = object.keyAt(i);
        if (std::none_of(allowed.begin(), allowed.end(), [&key](QLatin1StringView name) { return key.equals(name); }))
            fail(QStringLiteral("Unknown field \"%1\" in %2.").arg(CallerText(key.toString()), what));
    }
}

// A missing id fails only when required. A present id that is not an integer, such as a text or
// 1.5, fails either way and is never taken as none.
std::optional<qint64> readId(const Value &object, bool required, const QString &what)
{
    const Value id = object.value(IdKey);
    if (id.isUndefined()) {
        if (required)
            fail(QStringLiteral("The field \"id\" is missing in %1.").arg(what));
        return std::nullopt;
    }
    if (!id.isInteger())
        fail(QStringLiteral("The field \"id\" of %1 must be an integer.").arg(what));
    return id.toInteger();
}

// Whether the string holds more characters than the bound; it is decoded only when its bytes in
// the text leave it in doubt.
bool holdsMoreThan(const Value &string, qsizetype bound)
{
    const qsizetype bytes = string.textBytes();
    if (bytes <= bound)
        return false;
    return bytes > 6 * bound || string.toString().size() > bound;
}

// A call's class or method; empty when it is longer than a name may be.
QString readName(const Value &object, QLatin1StringView key)
{
    const Value name = object.value(key);
    // A name of zero bytes fails outright. One over MaxNameCharacters comes back empty, which
    // decodeCall answers with a refusal and not a protocol error.
    if (!name.isString() || name.textBytes() == 0)
        fail(QStringLiteral("The field \"%1\" of a call must be a non-empty text.").arg(key));
    return holdsMoreThan(name, RemoteWire::MaxNameCharacters) ? QString() : name.toString();
}

QString TooLongArgumentText(qsizetype argument, const QString &callName, qsizetype bound)
{
    // argument counts from 0; the text shows it from 1.
    return InBothLanguages(QStringLiteral("Argument %1 of %2 holds more than %3 characters, the most it takes; the "
                                          "call was not run."),
                           QStringLiteral("المعامل %1 من %2 يحمل أكثر من %3 حرفاً، وهو أقصى ما يأخذه؛ ولم يُنفذ "
                                          "الاستدعاء."))
        .arg(argument + 1)
        .arg(callName)
        .arg(bound);
}

QList<RemoteValue> readValues(const Value &object, QLatin1StringView key, const QString &what)
{
    const Value values = object.value(key);
    if (!values.isArray())
        fail(QStringLiteral("The field \"%1\" of %2 must be an array.").arg(key, what));
    QList<RemoteValue> result;
    result.reserve(values.size());
    // Elements are reached by stepping from each one to the next, starting at the first; an empty
    // array takes no step.
    Value element = values.at(0);
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            element = element.following();
        try {
            result.append(RemoteValue::readJson(element));
        } catch (const RemoteProtocolError &error) {
            fail(QStringLiteral("Value %1 of \"%2\": %3").arg(i + 1).arg(key, error.message()));
        }
    }
    return result;
}

RemoteValue readValue(const Value &object, QLatin1StringView key, const QString &what)
{
    const Value value = object.value(key);
    // Only an absent member fails here; whatever is present is left to RemoteValue::readJson to
    // accept or refuse.
    if (value.isUndefined())
        fail(QStringLiteral("The field \"%1\" is missing in %2.").arg(key, what));
    try {
        return RemoteValue::readJson(value);
    } catch (const RemoteProtocolError &error) {
        fail(QStringLiteral("Field \"%1\": %2").arg(key, error.message()));
    }
}

void writeValues(WireJson::Writer &writer, QLatin1StringView key, const QList<RemoteValue> &values)
{
    writer.key(key);
    writer.beginArray();
    for (const RemoteValue &value : values)
        value.writeJson(writer);
    writer.endArray();
}

void writeId(WireJson::Writer &writer, std::optional<qint64> id)
{
    // With no id no member is written, since an HTTP call and its reply may go without one.
    if (id) {
        writer.key(IdKey);
        writer.integer(*id);
    }
}

RemoteFailure readFailure(const Value &object)
{
    if (!object.isObject())
        fail(QStringLiteral("The field \"error\" of a reply must be an object."));
    requireOnlyKeys(object, {KindKey, MessageKey}, QStringLiteral("an error"));
    const Value kind = object.value(KindKey);
    const Value message = object.value(MessageKey);
    if (!message.isString())
        fail(QStringLiteral("The field \"message\" of an error must be a text."));
    // A missing kind equals neither text, so it fails below like any other kind.
    if (kind.equals(ErrorKind))
        return {RemoteFailure::Kind::Error, message.toString()};
    if (kind.equals(AbortKind))
        return {RemoteFailure::Kind::Abort, message.toString()};
    fail(QStringLiteral("The field \"kind\" of an error must be \"error\" or \"abort\"."));
}

RemoteReply readReply(const Value &object, RemoteTransport transport)
{
    const QString what = QStringLiteral("a reply");
    const bool http = transport == RemoteTransport::Http;
    RemoteReply reply;
    // The id is required on TCP and optional on HTTP. Progress is part of a reply only on HTTP, so
    // on TCP a progress member is refused as unknown.
    reply.id = readId(object, !http, what);
    if (http && object.contains(ProgressKey))
        reply.progress = readValues(object, ProgressKey, what);
    // A reply with an error allows neither result nor out. One without an error must have result,
    // and out must be an array.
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

// Members go out in the order of their names, as the wire has always written them.
QByteArray encodeCall(const RemoteCall &call)
{
    WireJson::Writer writer;
    writer.beginObject();
    writeValues(writer, ArgsKey, call.args);
    writer.key(ClassKey);
    writer.string(call.className);
    writeId(writer, call.id);
    writer.key(MethodKey);
    writer.string(call.methodName);
    writer.endObject();
    return writer.take();
}

RemoteCall decodeCall(QByteArrayView json, RemoteTransport transport, const RemoteTextBounds &textBounds)
{
    const QString what = QStringLiteral("a call");
    // A text with more than MaxCallValues JSON values is refused while it is parsed, before any
    // value is built.
    const WireJson::Document document(json, MaxCallValues);
    const Value object = rootObject(document);
    requireOnlyKeys(object, {IdKey, ClassKey, MethodKey, ArgsKey}, what);
    RemoteCall call;
    call.id = readId(object, transport == RemoteTransport::Tcp, what);
    // NoticeId is 0, so a call with id 0 fails. An HTTP call with no id passes, because an empty
    // optional never equals 0.
    if (call.id == NoticeId)
        fail(QStringLiteral("The id %1 is reserved for the server's notices; a call takes 1, 2, 3, ...").arg(NoticeId));
    call.className = readName(object, ClassKey);
    call.methodName = readName(object, MethodKey);
    const Value args = object.value(ArgsKey);
    // The count is checked before any argument is decoded or read.
    if (args.size() > MaxCallArguments)
        fail(QStringLiteral("A call carries at most %1 arguments.").arg(MaxCallArguments));
    // A name over its bound refuses the call here, before any argument is bounded or read; args
    // stays empty.
    if (call.className.isEmpty() || call.methodName.isEmpty()) {
        call.refusal = InBothLanguages(QStringLiteral("A call names its class and its method in at most %1 characters "
                                                      "each; the call was not run."),
                                       QStringLiteral("يسمي الاستدعاء صنفه وطريقته بما لا يزيد على %1 حرفاً لكل منهما؛ "
                                                      "ولم يُنفذ الاستدعاء."))
                           .arg(MaxNameCharacters);
        return call;
    }
    // With no bounds, or args that is not an array, nothing is bounded; readValues then reads
    // every argument, or fails on a non-array.
    if (textBounds && args.isArray()) {
        const QString callName = call.qualifiedName();
        Value element = args.at(0);
        for (qsizetype i = 0; i < args.size(); ++i) {
            if (i > 0)
                element = element.following();
            // Only text arguments ask for a bound; for others, and for a negative bound, the check
            // is skipped. With bound 10, an argument of 40 bytes is decoded, and 11 characters or
            // more refuse the call. The first argument over its bound decides the refusal.
            const qsizetype bound = element.isString() ? textBounds(callName, int(i)) : -1;
            if (bound >= 0 && holdsMoreThan(element, bound)) {
                call.refusal = TooLongArgumentText(i, callName, bound);
                return call;
            }
        }
    }
    call.args = readValues(object, ArgsKey, what);
    return call;
}

void CallIdScanner::feed(QByteArrayView bytes)
{
    // Pieces may split the text anywhere. The state fields carry over between calls, so a string,
    // escape or number cut by a piece goes on in the next call.
    for (const char c : bytes) {
        if (m_inString) {
            if (m_escaped) {
                m_escaped = false;
            } else if (c == '\\') {
                m_escaped = true;
            } else if (c == '"') {
                m_inString = false;
                m_readingKey = false;
                continue;
            }
            // The key is kept to three bytes, one more than "id". That is enough to tell "id" from
            // a longer name such as "idx" without keeping the longer name.
            if (m_readingKey && m_key.size() <= IdKey.size())
                m_key.append(c);
            continue;
        }
        switch (c) {
        case '"':
            m_inString = true;
            // Only a string that starts a member's name in the outermost object is read as a key;
            // strings in values and nested objects are passed over.
            m_readingKey = m_depth == 1 && m_expectKey;
            if (m_readingKey)
                m_key.clear();
            break;
        case '{':
        case '[':
            // Braces and brackets count alike as depth; depth 1 is inside the outermost object.
            if (++m_depth == 1)
                m_expectKey = true;
            break;
        case '}':
        case ']':
            // Closing the outermost object ends its last member's value, which no comma follows.
            if (m_depth-- == 1)
                endValue();
            break;
        case ':':
            if (m_depth == 1 && m_expectKey) {
                m_expectKey = false;
                // The id's value is gathered from here until the next comma or closing brace at
                // depth 1.
                m_idValue = m_key == QByteArrayView(IdKey.data(), IdKey.size());
                m_number.clear();
            }
            break;
        case ',':
            if (m_depth == 1) {
                endValue();
                m_expectKey = true;
            }
            break;
        default:
            // Only bare characters at depth 1 are gathered, so an id given as a text or an array
            // gathers nothing and yields no id. The 24-byte cap bounds the memory; a 64-bit
            // integer needs at most 20 characters.
            if (m_depth == 1 && m_idValue && c != ' ' && c != '\t' && c != '\n' && c != '\r' && m_number.size() < 24)
                m_number.append(c);
            break;
        }
    }
}

void CallIdScanner::endValue()
{
    if (!m_idValue)
        return;
    // A value that fails to convert leaves any id from an earlier "id" member in place; a later
    // valid one replaces it.
    m_idValue = false;
    bool ok = false;
    const qint64 id = m_number.toLongLong(&ok);
    if (ok)
        m_id = id;
}

QByteArray encodeReply(const RemoteReply &reply)
{
    WireJson::Writer writer;
    writer.beginObject();
    // Members go out in name order: error and id for a failure; id, out, progress and result
    // otherwise. A failure carries neither out nor result.
    if (reply.failure) {
        const bool abort = reply.failure->kind == RemoteFailure::Kind::Abort;
        writer.key(ErrorKey);
        writer.beginObject();
        writer.key(KindKey);
        writer.latin1(abort ? AbortKind : ErrorKind);
        writer.key(MessageKey);
        writer.string(reply.failure->message);
        writer.endObject();
        writeId(writer, reply.id);
    } else {
        writeId(writer, reply.id);
        writeValues(writer, OutKey, reply.out);
    }
    // An empty progress list writes no member. readReply refuses that member on TCP.
    if (!reply.progress.isEmpty())
        writeValues(writer, ProgressKey, reply.progress);
    if (!reply.failure) {
        writer.key(ResultKey);
        reply.result.writeJson(writer);
    }
    writer.endObject();
    return writer.take();
}

QByteArray encodeProgress(const RemoteProgress &progress)
{
    WireJson::Writer writer;
    writer.beginObject();
    writeId(writer, progress.id);
    writer.key(ProgressKey);
    progress.value.writeJson(writer);
    writer.endObject();
    return writer.take();
}

QByteArray encodeDataHeader(const RemoteDataHeader &header)
{
    WireJson::Writer writer;
    writer.beginObject();
    writer.key(DataKey);
    writer.integer(header.size);
    writeId(writer, header.id);
    writer.endObject();
    return writer.take();
}

RemoteServerMessage decodeServerMessage(QByteArrayView json, RemoteTransport transport)
{
    const WireJson::Document document(json);
    const Value object = rootObject(document);
    // On TCP a progress member makes the message a progress message. On HTTP it falls through to
    // readReply, where progress is part of the reply.
    if (transport == RemoteTransport::Tcp && object.contains(ProgressKey)) {
        const QString what = QStringLiteral("a progress message");
        requireOnlyKeys(object, {IdKey, ProgressKey}, what);
        return RemoteProgress{*readId(object, true, what), readValue(object, ProgressKey, what)};
    }
    if (object.contains(DataKey)) {
        const QString what = QStringLiteral("a data message");
        requireOnlyKeys(object, {IdKey, DataKey}, what);
        const Value size = object.value(DataKey);
        // The size must run from 1 to the largest 32-bit unsigned value; zero, a negative number
        // or a fraction fails.
        if (!size.isInteger() || size.toInteger() < 1 || size.toInteger() > std::numeric_limits<quint32>::max())
            fail(QStringLiteral("The field \"data\" of a data message must be a frame length."));
        // The data header's id is required on TCP and optional on HTTP.
        return RemoteDataHeader{readId(object, transport == RemoteTransport::Tcp, what), size.toInteger()};
    }
    // Anything else is read as a reply, including an object with neither member, and fails there
    // when it lacks both result and error.
    return readReply(object, transport);
}

RemoteReply errorReply(std::optional<qint64> id, const QString &message)
{
    RemoteReply reply;
    reply.id = id;
    reply.failure = RemoteFailure{RemoteFailure::Kind::Error, message};
    return reply;
}

RemoteReply closingReply(std::optional<qint64> id)
{
    return errorReply(id,
                      InBothLanguages(QStringLiteral("The server is closing its connections; the call was not run."),
                                      QStringLiteral("يغلق الخادم اتصالاته؛ ولم يُنفذ الاستدعاء.")));
}

} // namespace RemoteWire
