#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <functional>
#include <optional>
#include <span>

// TCP frames: a 4-byte big-endian length, then that many bytes of JSON.
namespace RemoteFrame {

constexpr qsizetype HeaderSize = 4;

// Throws AppError when the payload is larger than a frame can say.
QByteArray encode(QByteArrayView payload);
// The 4 bytes that stand before a payload of that size, for a sender that writes the payload
// from where it lies. Throws AppError as encode() does.
std::array<char, HeaderSize> header(qsizetype payloadBytes);

// Collects received bytes and hands out whole frames. A length of 0 or above the limit throws
// RemoteProtocolError as soon as the header is complete, before the body is awaited, so a
// peer can never make the receiver buffer more than one limited frame. Each payload is
// gathered in an array of exactly its size, which next() hands out without a copy; a receiver
// may write the rest of a payload straight into it (receiveSpace).
class Decoder
{
public:
    explicit Decoder(quint32 maxPayloadBytes) : m_maxPayloadBytes(maxPayloadBytes) {}

    // The limit for frames whose header has not been read yet.
    void setMaxPayloadBytes(quint32 maxPayloadBytes) { m_maxPayloadBytes = maxPayloadBytes; }

    void append(QByteArrayView bytes);
    std::optional<QByteArray> next();
    // The length that the next frame's header announces, once the header has come and before
    // room is made for the payload (checked as next() checks it); else nothing.
    std::optional<quint32> announcedLength();
    // The payload of the frame whose header has come is read away without being kept, each piece
    // shown to the function as it goes by; next() hands it out empty (a frame itself is never
    // empty).
    using SkippedBytes = std::function<void(QByteArrayView)>;
    void skipPayload(SkippedBytes seen)
    {
        m_skipping = true;
        m_skipped = std::move(seen);
    }
    // Where the next received bytes may be written without a copy: the missing rest of the
    // payload under way, once everything appended has been taken by next(); else nothing.
    std::span<char> receiveSpace();
    // That many bytes were written at the start of receiveSpace().
    void received(qsizetype bytes);
    // True while the bytes of an unfinished frame are waiting for the rest.
    bool hasPartialFrame() const { return m_pending.size() > m_start || m_payloadBytes >= 0; }
    // The bytes of the unfinished frame received so far.
    qsizetype partialBytes() const;

private:
    quint32 m_maxPayloadBytes;
    // Appended bytes from m_start on are not taken yet.
    QByteArray m_pending;
    qsizetype m_start = 0;
    // The payload under way (its length known) and how much of it has come; -1: none.
    QByteArray m_payload;
    qsizetype m_payloadBytes = -1;
    qsizetype m_filled = 0;
    bool m_skipping = false;
    SkippedBytes m_skipped;
};

} // namespace RemoteFrame
