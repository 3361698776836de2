#include "platform/remote/RemoteFrame.h"

#include "platform/remote/RemoteErrors.h"
#include "platform/remote/RemoteValue.h"

#include <QtEndian>
#include <limits>

namespace RemoteFrame {

QByteArray encode(QByteArrayView payload)
{
    if (payload.size() > std::numeric_limits<quint32>::max())
        throw RemoteError(RemoteErrorId::FrameTooLarge, {payload.size()});
    QByteArray frame(HeaderSize, Qt::Uninitialized);
    qToBigEndian(static_cast<quint32>(payload.size()), frame.data());
    frame.append(payload);
    return frame;
}

void Decoder::append(QByteArrayView bytes)
{
    m_buffer.append(bytes);
}

std::optional<QByteArray> Decoder::next()
{
    if (m_buffer.size() < HeaderSize)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
    if (length == 0)
        throw RemoteProtocolError(QStringLiteral("A frame must not be empty."));
    if (length > m_maxPayloadBytes) {
        const AppError error = RemoteError(RemoteErrorId::FrameOverLimit, {length, m_maxPayloadBytes});
        throw RemoteProtocolError(error.message(), error.arabicMessage());
    }
    const qsizetype frameBytes = HeaderSize + static_cast<qsizetype>(length);
    if (m_buffer.size() < frameBytes) {
        // Growing by doubling would hold up to twice the frame.
        m_buffer.reserve(frameBytes);
        return std::nullopt;
    }
    QByteArray payload = m_buffer.mid(HeaderSize, length);
    // A copy of the rest, so that the large buffer goes now.
    m_buffer = m_buffer.sliced(frameBytes);
    return payload;
}

} // namespace RemoteFrame
