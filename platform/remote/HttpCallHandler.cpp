/*
 * Handles one HTTP request after its head has been read. Anything but a POST to the call path gets
 * a 404, a multipart body gets a 400, and every other request goes to handleCall. handleCall finds
 * the session from its header, reserves the body's bytes for a logged-in user, reads and decodes
 * the body, then dispatches it under the session's call mutex and keeps the session. Data sent
 * during the call goes out through the frames answer. Once that head has gone, the final reply
 * becomes the last frame instead of a plain body.
 */
#include "platform/remote/HttpCallHandler.h"

#include "platform/core/BothLanguages.h"
#include "platform/remote/HttpAnswer.h"
#include "platform/remote/HttpFramesAnswer.h"
#include "platform/remote/HttpMessage.h"
#include "platform/remote/HttpRequestBody.h"
#include "platform/remote/RemoteFrame.h"
#include "platform/remote/RemoteHttp.h"

#include <QScopeGuard>

#include <algorithm>

namespace {

QString tooLargeMessage(quint32 maxBytes)
{
    return InBothLanguages(QStringLiteral("The request is larger than %1 bytes."),
                           QStringLiteral("الطلب أكبر من %1 بايت."))
        .arg(maxBytes);
}

QString SessionExpiredText()
{
    return InBothLanguages(QStringLiteral("The session is unknown or has expired."),
                           QStringLiteral("الجلسة غير معروفة أو انتهت مدتها."));
}

QString unknownPathMessage()
{
    return InBothLanguages(QStringLiteral("Unknown path: calls go to POST %1."),
                           QStringLiteral("مسار غير معروف: تُرسل الاستدعاءات إلى POST %1."))
        .arg(QLatin1String(RemoteHttp::CallPath));
}

} // namespace

void HttpCallHandler::refuseRequest(const Connection &connection, HttpAnswer &answer, int status,
                                    const QString &message) const
{
    m_options.log(QStringLiteral("Refused an HTTP request of %1: %2").arg(connection.address, EnglishLineOf(message)));
    answer.setError(status, message);
}

bool HttpCallHandler::readBody(const Connection &connection, HttpRequestBody &body, quint32 limit, QByteArray &bytes,
                               HttpAnswer &answer) const
{
    const auto refuse = [&](int status, const QString &message) {
        refuseRequest(connection, answer, status, message);
        // The rest of the body is not read, so the connection cannot carry another request.
        answer.close = true;
        return false;
    };
    try {
        // A declared length is refused before a byte of the body is read; a chunked body is counted.
        if (body.declaresMoreThan(limit))
            return refuse(413, tooLargeMessage(limit));
        // Any result other than the three named ones is answered as a body that did not arrive
        // whole.
        switch (body.read(limit, bytes)) {
        case HttpMessage::Input::Result::Complete:
            return true;
        case HttpMessage::Input::Result::TooLarge:
            return refuse(413, tooLargeMessage(limit));
        case HttpMessage::Input::Result::Malformed:
            return refuse(400, InBothLanguages(QStringLiteral("The request's body is not in well-formed chunks."),
                                               QStringLiteral("جسم الطلب ليس أجزاءً سليمة.")));
        default:
            return refuse(400, InBothLanguages(QStringLiteral("The request's body did not arrive whole."),
                                               QStringLiteral("لم يصل جسم الطلب كاملاً.")));
        }
    } catch (const RemoteProtocolError &error) {
        // A protocol error thrown while the body is being read gets a 400 and a closed connection,
        // like a malformed body.
        return refuse(400, SentText(error));
    }
}

std::optional<UserBytesInFlight::Reservation> HttpCallHandler::reserveBody(const Connection &connection,
                                                                           const HttpSessions::Entry &entry,
                                                                           HttpRequestBody &body, quint32 limit,
                                                                           HttpAnswer &answer) const
{
    qint64 bytes = 0;
    try {
        const HttpMessage::Framing &framing = body.framing();
        // A declared length is capped at the limit, an empty body reserves nothing, and a chunked
        // body reserves the whole limit. Example: with a limit of 1048576 and a Content-Length of
        // 5000, 5000 bytes are reserved.
        bytes = framing.kind == HttpMessage::Framing::Kind::Length  ? std::min<qint64>(framing.length, limit)
                : framing.kind == HttpMessage::Framing::Kind::Empty ? 0
                                                                    : limit;
    } catch (const RemoteProtocolError &error) {
        refuseRequest(connection, answer, 400, SentText(error));
        answer.close = true;
        return std::nullopt;
    }
    std::optional<UserBytesInFlight::Reservation> reservation = m_userBytes.reserve(entry.user, bytes);
    if (!reservation) {
        // The 429 tells the peer that its user's bytes in flight are at their bound.
        refuseRequest(connection, answer, 429, m_userBytes.refusal(bytes));
        // Read away unkept, so that the peer, which sends it whole before it reads, gets the
        // answer; a chunked body is not, and the connection cannot carry another request.
        answer.close = !body.skip();
    }
    return reservation;
}

void HttpCallHandler::answerRequest(Connection &connection, const HttpMessage::Head &head, HttpRequestBody &body,
                                    HttpFramesAnswer &frames, HttpAnswer &answer) const
{
    if (head.method != "POST" || head.path != RemoteHttp::CallPath) {
        answer.setError(404, unknownPathMessage());
        // A small body is read away, so that the connection carries the next request.
        QByteArray ignored;
        // A body declared larger than the anonymous limit is not read here at all.
        if (!body.declaresMoreThan(m_options.maxAnonymousMessageBytes))
            body.read(m_options.maxAnonymousMessageBytes, ignored);
        return;
    }
    const std::optional<QByteArrayView> type = head.field("Content-Type");
    // Only the prefix is compared, so parameters after the type, such as a boundary, make no
    // difference.
    if (type && type->startsWith("multipart/form-data")) {
        refuseRequest(connection, answer, 400,
                      InBothLanguages(QStringLiteral("A call is sent as %1."),
                                      QStringLiteral("يُرسل الاستدعاء بصيغة %1."))
                          .arg(QLatin1String(RemoteHttp::ContentType)));
        // The multipart body is left unread, so the connection closes after the answer.
        answer.close = true;
        return;
    }
    handleCall(connection, head, body, frames, answer);
}

void HttpCallHandler::handleCall(Connection &connection, const HttpMessage::Head &head, HttpRequestBody &requestBody,
                                 HttpFramesAnswer &frames, HttpAnswer &answer) const
{
    // The session is known before the body is read: a peer that has not logged in may send
    // only a small one, and nothing of it is parsed before it has arrived whole.
    const std::optional<QByteArrayView> tokenField = head.field(RemoteHttp::SessionHeader);
    const QString token = tokenField ? QString::fromLatin1(*tokenField) : QString();
    HttpSessions::EntryPointer entry;
    // A request without a token runs anonymously. A token that names no session gets a 410 before
    // any of its body is read.
    if (!token.isEmpty() && !(entry = m_sessions.find(token))) {
        answer.setError(410, SessionExpiredText());
        return;
    }
    // The guard ends the session's call on every return before dispatch. It is dismissed only once
    // keep takes over ending the call.
    auto finish = qScopeGuard([&] {
        if (entry)
            HttpSessions::endCall(*entry);
    });
    // The limit depends only on whether the request names a known session.
    const quint32 limit = m_options.messageLimit(entry != nullptr);
    std::optional<UserBytesInFlight::Reservation> reservation;
    // Only a known session reserves bytes. The reservation lives until this function returns, so
    // it covers reading, decoding and dispatch.
    if (entry && !(reservation = reserveBody(connection, *entry, requestBody, limit, answer)))
        return;
    QByteArray body;
    if (!readBody(connection, requestBody, limit, body, answer))
        return;
    RemoteCall call;
    try {
        call = m_dispatcher.decodeCall(body, RemoteTransport::Http);
    } catch (const RemoteProtocolError &error) {
        refuseRequest(connection, answer, 400, SentText(error));
        return;
    }
    // Drops this copy of the body before the call runs.
    body = QByteArray();
    // From here the connection counts as running a call, so the search for the longest-waiting
    // connection passes it over.
    connection.setInCall(true);
    if (!entry)
        entry = HttpSessions::unfiled(connection.address);
    QList<RemoteValue> progress;
    const RemoteProgressSink collect = [&progress](const RemoteValue &value) { progress.append(value); };
    // The session's token goes with the head of an answer of frames: its call logs no one in.
    const std::optional<QString> sessionToken = token.isEmpty() ? std::nullopt : std::optional<QString>(token);
    const RemoteDataSink sendData = [&](QByteArrayView bytes) {
        // Each piece of data is bounded by maxMessageBytes. A larger piece throws AppError inside
        // the dispatch, and nothing of it is sent.
        if (bytes.size() > qsizetype(m_options.maxMessageBytes))
            throw AppError(InBothLanguages(QStringLiteral("Data of %1 bytes exceeds the limit of %2 bytes."),
                                           QStringLiteral("بيانات من %1 بايت تتجاوز الحد الأقصى وهو %2 بايت."))
                               .arg(bytes.size())
                               .arg(m_options.maxMessageBytes));
        frames.sendData(call.id, bytes, sessionToken);
    };
    RemoteReply reply;
    {
        // Calls of one session run one at a time, so a request may wait here while another call of
        // the session runs.
        std::lock_guard lock(entry->session.callMutex());
        // A login while this request waited gave the session a new token.
        if (!token.isEmpty() && entry->session.id() != token) {
            answer.setError(410, SessionExpiredText());
            return;
        }
        // The login count is read under the call mutex before dispatch and handed to keep
        // afterwards.
        const quint64 loginsBefore = entry->session.logins();
        // Once a stop has begun, the call is not dispatched. It gets a closing reply carrying its
        // id instead.
        reply = m_admission.isClosing() ? RemoteWire::closingReply(call.id)
                                        : m_dispatcher.dispatch(entry->session, call, collect, sendData);
        finish.dismiss(); // keep ends the call
        const HttpSessions::Kept kept = m_sessions.keep(entry, loginsBefore);
        answer.token = kept.token;
        // A refusal from keep turns the answer into a 503. The code below leaves that answer
        // standing unless frames have already started.
        if (kept.refusal)
            answer.setError(503, *kept.refusal);
    }
    // Progress values collected during dispatch are attached only now, so they go out with the
    // final reply rather than as they occur.
    reply.progress = std::move(progress);
    if (frames.hasStarted()) {
        // The head has gone: the reply is the last frame.
        answer.status = 200;
        answer.contentType = RemoteHttp::FramesContentType;
        // The reply is framed like the data before it, so the peer reads one stream of frames to
        // its end.
        answer.body = RemoteFrame::encode(RemoteWire::encodeReply(reply));
        return;
    }
    // A 503 set by keep stays as the answer, and the call's reply is not sent.
    if (answer.status == 503)
        return;
    answer.contentType = RemoteHttp::ContentType;
    answer.body = RemoteWire::encodeReply(reply);
}
