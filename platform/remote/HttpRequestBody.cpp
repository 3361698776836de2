/*
 * Reads or drops a request's body on the connection's stream, with its framing worked out from the
 * head once and cached. Each read sends 100 Continue first when an HTTP/1.1 client expects it and
 * a body is framed. m_read records whether the body was fully taken, and isConsumed uses it to
 * tell whether anything of the body is left unread.
 */
#include "platform/remote/HttpRequestBody.h"

#include "platform/remote/HttpRequestStream.h"
#include "platform/remote/RemoteValue.h"

const HttpMessage::Framing &HttpRequestBody::framing()
{
    if (!m_framing)
        m_framing = HttpMessage::requestFraming(m_head);
    return *m_framing;
}

bool HttpRequestBody::declaresMoreThan(qint64 limit)
{
    return framing().kind == HttpMessage::Framing::Kind::Length && framing().length > limit;
}

bool HttpRequestBody::skip()
{
    if (framing().kind != HttpMessage::Framing::Kind::Length || !sendContinue())
        return false;
    m_read = m_stream.input().skipBody(framing()) == HttpMessage::Input::Result::Complete;
    return m_read;
}

HttpMessage::Input::Result HttpRequestBody::read(qint64 limit, QByteArray &body)
{
    if (!sendContinue())
        return HttpMessage::Input::Result::Failed;
    const HttpMessage::Input::Result result = m_stream.input().readBody(framing(), limit, body);
    m_read = result == HttpMessage::Input::Result::Complete;
    return result;
}

bool HttpRequestBody::isConsumed()
{
    try {
        return m_read || framing().kind == HttpMessage::Framing::Kind::Empty;
    } catch (const RemoteProtocolError &) {
        return false;
    }
}

bool HttpRequestBody::sendContinue()
{
    const std::optional<QByteArrayView> expect = m_head.field("Expect");
    return !(expect && expect->compare("100-continue", Qt::CaseInsensitive) == 0 && m_head.minorVersion == 1
             && framing().kind != HttpMessage::Framing::Kind::Empty
             && !m_stream.sendAll({"HTTP/1.1 100 Continue\r\n\r\n"}));
}
