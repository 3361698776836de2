/*
 * Writes a framed answer in pieces over the request's stream. The first sendData puts the response
 * head in front, and each piece carries an encoded data message, a frame header and the bytes,
 * wrapped as one chunk when the peer speaks HTTP/1.1. finish sends the reply frame and, for
 * chunked answers, the zero-size chunk that ends the body. A failed send marks the answer broken,
 * after which sendData throws and finish returns false.
 */
#include "platform/remote/HttpFramesAnswer.h"

#include "platform/core/BothLanguages.h"
#include "platform/remote/HttpRequestStream.h"
#include "platform/remote/RemoteFrame.h"
#include "platform/remote/RemoteHttp.h"
#include "platform/remote/RemoteMessage.h"

#include <array>
#include <utility>
#include <vector>

void HttpFramesAnswer::sendData(std::optional<qint64> callId, QByteArrayView bytes, const std::optional<QString> &token)
{
    if (m_broken)
        throw AppError(
            InBothLanguages(QStringLiteral("The answer was broken off."), QStringLiteral("انقطعت الإجابة.")));
    const QByteArray message = RemoteFrame::encode(RemoteWire::encodeDataHeader({callId, bytes.size()}));
    const std::array<char, RemoteFrame::HeaderSize> header = RemoteFrame::header(bytes.size());
    QByteArray start;
    if (!m_started) {
        std::vector<std::pair<QByteArray, QByteArray>> fields;
        if (token)
            fields.emplace_back(RemoteHttp::SessionHeader, token->toLatin1());
        // An HTTP/1.0 peer gets no chunks, so its body ends only when the connection closes.
        if (!keepsConnection())
            fields.emplace_back("Connection", "close");
        start = HttpMessage::streamedResponseHead(200, RemoteHttp::FramesContentType, m_chunked, fields);
        m_started = true;
    }
    if (m_chunked)
        start += HttpMessage::chunkHeader(message.size() + qsizetype(header.size()) + bytes.size());
    if (!m_stream.sendAll({start, message, QByteArrayView(header.data(), header.size()), bytes,
                           m_chunked ? QByteArrayView("\r\n") : QByteArrayView()})) {
        m_broken = true;
        throw AppError(InBothLanguages(QStringLiteral("The peer took no byte of the answer for %1 ms."),
                                       QStringLiteral("لم يستلم الطرف الآخر أي بايت من الإجابة خلال %1 مللي ثانية."))
                           .arg(m_stream.sendTimeout().count()));
    }
}

bool HttpFramesAnswer::finish(QByteArrayView replyFrame)
{
    if (m_broken)
        return false;
    if (!m_chunked)
        return m_stream.sendAll({replyFrame});
    // The reply's chunk, its line end, the zero-size last chunk and the empty line that ends the
    // body.
    return m_stream.sendAll({HttpMessage::chunkHeader(replyFrame.size()), replyFrame, "\r\n0\r\n\r\n"});
}
