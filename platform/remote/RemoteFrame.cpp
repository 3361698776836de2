/*
 * Builds length-prefixed frames and cuts a received byte stream back into payloads. The Decoder
 * keeps unread bytes in m_pending from m_start on. Once a header is read, it holds an array of the
 * announced size that next() fills from m_pending, or that a reader fills directly through
 * receiveSpace() and received(); next() must then be called to hand it out.
 */
#include "platform/remote/RemoteFrame.h"

#include "platform/remote/RemoteErrors.h"
#include "platform/remote/RemoteValue.h"

#include <QtEndian>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace RemoteFrame {

std::array<char, HeaderSize> header(qsizetype payloadBytes)
{
    if (payloadBytes > std::numeric_limits<quint32>::max())
        throw RemoteError(RemoteErrorId::FrameTooLarge, {payloadBytes});
    std::array<char, HeaderSize> bytes;
    qToBigEndian(static_cast<quint32>(payloadBytes), bytes.data());
    return bytes;
}

QByteArray encode(QByteArrayView payload)
{
    const std::array<char, HeaderSize> head = header(payload.size());
    QByteArray frame;
    frame.reserve(HeaderSize + payload.size());
    frame.append(head.data(), HeaderSize);
    frame.append(payload);
    return frame;
}

void Decoder::append(QByteArrayView bytes)
{
    if (m_start > 0) {
        // What was taken goes, so the buffer holds no more than the bytes not taken yet.
        m_pending.remove(0, m_start);
        m_start = 0;
    }
    m_pending.append(bytes);
}

std::optional<quint32> Decoder::announcedLength()
{
    // The header is read only while no payload is under way and all 4 bytes are present; m_start
    // is not moved, so repeated calls announce the same length.
    if (m_payloadBytes >= 0 || m_pending.size() - m_start < HeaderSize)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(m_pending.constData() + m_start);
    if (length == 0)
        throw RemoteProtocolError(QStringLiteral("A frame must not be empty."),
                                  QStringLiteral("لا يجوز أن يكون الإطار فارغاً."));
    if (length > m_maxPayloadBytes) {
        const AppError error = RemoteError(RemoteErrorId::FrameOverLimit, {length, m_maxPayloadBytes});
        throw RemoteProtocolError(error.message(), error.arabicMessage());
    }
    return length;
}

std::optional<QByteArray> Decoder::next()
{
    if (m_payloadBytes < 0) {
        const std::optional<quint32> length = announcedLength();
        if (!length)
            return std::nullopt;
        m_start += HeaderSize;
        if (!m_skipping)
            m_payload = QByteArray(*length, Qt::Uninitialized);
        m_payloadBytes = *length;
        m_filled = 0;
    }
    // Takes what is pending up to the payload's end. For a 10-byte payload with 6 bytes pending,
    // it fills 6 and returns nothing until 4 more come; bytes beyond the end stay pending for the
    // next frame.
    const qsizetype taken = std::min(m_payloadBytes - m_filled, m_pending.size() - m_start);
    if (!m_skipping)
        std::memcpy(m_payload.data() + m_filled, m_pending.constData() + m_start, size_t(taken));
    else if (m_skipped)
        m_skipped(QByteArrayView(m_pending.constData() + m_start, taken));
    m_filled += taken;
    m_start += taken;
    if (m_start == m_pending.size()) {
        m_pending.clear();
        m_start = 0;
    }
    if (m_filled < m_payloadBytes)
        return std::nullopt;
    m_payloadBytes = -1;
    m_skipping = false;
    // Skipping covers only this one frame; a skipped frame comes out as an empty array, since
    // nothing was allocated for it.
    m_skipped = nullptr;
    return std::exchange(m_payload, QByteArray());
}

std::span<char> Decoder::receiveSpace()
{
    // There is no direct space while appended bytes still wait, since they come first in the
    // stream, or while skipping, which keeps no array.
    if (m_payloadBytes < 0 || m_skipping || m_pending.size() > m_start)
        return {};
    return {m_payload.data() + m_filled, size_t(m_payloadBytes - m_filled)};
}

void Decoder::received(qsizetype bytes)
{
    if (bytes < 0 || bytes > m_payloadBytes - m_filled)
        throw std::logic_error("more bytes received than the frame has room for");
    m_filled += bytes;
}

qsizetype Decoder::partialBytes() const
{
    // For example, with the header read, 3 payload bytes filled and 2 bytes pending, this gives 2
    // + 4 + 3 = 9.
    return m_pending.size() - m_start + (m_payloadBytes >= 0 ? HeaderSize + m_filled : 0);
}

} // namespace RemoteFrame
