// Feeds arbitrary bytes to the decoders that read what a peer sends: the TCP frame decoder
// and the call and server-message decoders of both transports. Anything a decoder accepts
// must encode again to a message that decodes to the same thing. Only RemoteProtocolError
// may come out of a decoder; any other exception or a crash is a finding.

#include "platform/remote/RemoteFrame.h"
#include "platform/remote/RemoteMessage.h"

#include <cstdint>
#include <cstdlib>

namespace {

// JSON does not keep 2 and 2.0 apart, so numbers compare by value.
bool sameValue(const RemoteValue &a, const RemoteValue &b)
{
    const auto isNumber = [](const RemoteValue &v) {
        return v.kind() == RemoteValue::Kind::Integer || v.kind() == RemoteValue::Kind::Double;
    };
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    return a == b;
}

bool sameValues(const QList<RemoteValue> &a, const QList<RemoteValue> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!sameValue(a[i], b[i]))
            return false;
    return true;
}

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void checkCall(QByteArrayView json, RemoteTransport transport)
{
    try {
        const RemoteCall call = RemoteWire::decodeCall(json, transport);
        const RemoteCall again = RemoteWire::decodeCall(RemoteWire::encodeCall(call), transport);
        require(again.id == call.id && again.className == call.className && again.methodName == call.methodName
                && sameValues(again.args, call.args));
    } catch (const RemoteProtocolError &) {
    }
}

void checkServerMessage(QByteArrayView json, RemoteTransport transport)
{
    try {
        const RemoteServerMessage message = RemoteWire::decodeServerMessage(json, transport);
        if (const auto *progress = std::get_if<RemoteProgress>(&message)) {
            const auto again = std::get<RemoteProgress>(
                RemoteWire::decodeServerMessage(RemoteWire::encodeProgress(*progress), transport));
            require(again.id == progress->id && sameValue(again.value, progress->value));
            return;
        }
        if (const auto *data = std::get_if<RemoteDataHeader>(&message)) {
            const auto again = std::get<RemoteDataHeader>(
                RemoteWire::decodeServerMessage(RemoteWire::encodeDataHeader(*data), transport));
            require(again.id == data->id && again.size == data->size);
            return;
        }
        const auto &reply = std::get<RemoteReply>(message);
        const auto again
            = std::get<RemoteReply>(RemoteWire::decodeServerMessage(RemoteWire::encodeReply(reply), transport));
        require(again.id == reply.id && again.failure == reply.failure && sameValue(again.result, reply.result)
                && sameValues(again.out, reply.out) && sameValues(again.progress, reply.progress));
    } catch (const RemoteProtocolError &) {
    }
}

void checkMessage(QByteArrayView json)
{
    for (const RemoteTransport transport : {RemoteTransport::Tcp, RemoteTransport::Http}) {
        checkCall(json, transport);
        checkServerMessage(json, transport);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte cuts the rest into chunks, as the network would, to try the decoder's joins.
    const size_t chunk = 1 + data[0] % 64;
    const QByteArrayView stream(reinterpret_cast<const char *>(data) + 1, static_cast<qsizetype>(size - 1));
    RemoteFrame::Decoder decoder(4096);
    try {
        for (qsizetype at = 0; at < stream.size(); at += chunk) {
            decoder.append(stream.sliced(at, std::min<qsizetype>(chunk, stream.size() - at)));
            while (const std::optional<QByteArray> frame = decoder.next())
                checkMessage(*frame);
        }
    } catch (const RemoteProtocolError &) {
    }
    checkMessage(stream);
    return 0;
}
