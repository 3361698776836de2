#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// TCP frames: a 4-byte big-endian length, then that many bytes of JSON.
namespace RemoteFrame {

constexpr qsizetype HeaderSize = 4;

// Throws AppError when the payload is larger than a frame can say.
QByteArray encode(QByteArrayView payload);

// Collects received bytes and hands out whole frames. A length of 0 or above the limit throws
// RemoteProtocolError as soon as the header is complete, before the body is awaited, so a
// peer can never make the receiver buffer more than one limited frame. The buffer holds no more
// than the frame it waits for, and nothing once it is handed out.
class Decoder
{
public:
    explicit Decoder(quint32 maxPayloadBytes) : m_maxPayloadBytes(maxPayloadBytes) {}

    // The limit for frames whose header has not been read yet.
    void setMaxPayloadBytes(quint32 maxPayloadBytes) { m_maxPayloadBytes = maxPayloadBytes; }

    void append(QByteArrayView bytes);
    std::optional<QByteArray> next();
    // True while the bytes of an unfinished frame are waiting for the rest.
    bool hasPartialFrame() const { return !m_buffer.isEmpty(); }
    // The bytes of the unfinished frame received so far.
    qsizetype partialBytes() const { return m_buffer.size(); }

private:
    quint32 m_maxPayloadBytes;
    QByteArray m_buffer;
};

} // namespace RemoteFrame
