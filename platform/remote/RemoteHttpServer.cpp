/*
 * Serves each accepted HTTP connection. ConnectionAdmission first admits or refuses the socket by
 * its peer's address. Then serve reads requests one after another through HttpRequestStream and
 * hands each parsed head to HttpCallHandler through answerHead. serve writes the answer's head and
 * body itself, unless a frame answer has already streamed them. While it waits for the next
 * request, it also gives heap pages back when RemoteMemory has a release pending.
 */
#include "platform/remote/RemoteHttpServer.h"

#include "platform/core/BothLanguages.h"
#include "platform/remote/HttpAnswer.h"
#include "platform/remote/HttpCallHandler.h"
#include "platform/remote/HttpConnectionEnd.h"
#include "platform/remote/HttpFramesAnswer.h"
#include "platform/remote/HttpRequestBody.h"
#include "platform/remote/HttpRequestStream.h"
#include "platform/remote/RemoteHttp.h"
#include "platform/remote/RemoteMemory.h"
#include "platform/remote/RemoteSocket.h"

#include <sys/socket.h>
#include <utility>
#include <vector>

namespace {

// How long a connection waits for its next request, and how many it serves: enough that a busy
// client connects again seldom, as each new connection waits for a handshake, the listener's turn
// on a processor and the hand-over to a thread (on 32 busy connections, a thousand requests per
// connection doubled a lookup's time).
constexpr std::chrono::seconds KeepAliveTimeout{5};
constexpr int KeepAliveRequests = 100000;
// The most a request's line and header fields may take.
constexpr qint64 HeadBytes = 16 * 1024;

// Between requests, once the peer has paused, the heaps give back what a large message left.
bool waitForRequest(HttpRequestStream &stream)
{
    // The 100 ms pause comes out of the keep-alive wait, so the wait is still 5 s in all. A peer
    // that sends within 100 ms is served with no release; a quiet one gets the release and 4.9 s
    // more.
    if (RemoteMemory::releasePending() && !stream.hasBytesWithin(RemoteMemory::IdleBeforeRelease)) {
        RemoteMemory::releaseNow();
        return stream.receiveRequestWithin(KeepAliveTimeout - RemoteMemory::IdleBeforeRelease);
    }
    return stream.receiveRequestWithin(KeepAliveTimeout);
}

} // namespace

void RemoteHttpServer::widenBacklog() const
{
    ::listen(svr_sock_, SOMAXCONN);
}

bool RemoteHttpServer::process_and_close_socket(socket_t socket)
{
    bool peerMayBeSending = false;
    // The admission yields a place to serve in, a refusal with a text to send, or neither, in
    // which case the socket is only closed.
    const ConnectionAdmission::Admission admitted = m_admission.admit(socket, RemoteSocket::peerAddress(socket));
    if (admitted.place) {
        peerMayBeSending = serve(**admitted.place);
        m_admission.release(*admitted.place);
    } else if (!admitted.refusal.isEmpty()) {
        m_options.log(QStringLiteral("Refused an HTTP connection: %1").arg(EnglishLineOf(admitted.refusal)));
        HttpConnectionEnd::refuse(socket, admitted.refusal);
    }
    // Every socket is closed here, whichever branch ran. peerMayBeSending tells the close that
    // request bytes may still be arriving unread.
    HttpConnectionEnd::close(socket, peerMayBeSending);
    return true;
}

bool RemoteHttpServer::serve(ConnectionAdmission::Connection &connection)
{
    RemoteSocket::setUnsentBound(connection.socket, m_options.unsentAnswerBytes);
    HttpRequestStream stream(connection.socket, m_options);
    // served counts from 1, so the last allowed request gets mayKeepAlive false and its answer
    // carries Connection: close.
    for (int served = 1; served <= KeepAliveRequests; ++served) {
        connection.setInCall(false);
        // A listener socket that is no longer valid ends the connection before another request is
        // read.
        if (svr_sock_ == INVALID_SOCKET || !waitForRequest(stream))
            return false;
        stream.beginRequest();
        QByteArray headBytes;
        HttpAnswer answer;
        bool keepAlive = false;
        // Only a complete head or one over HeadBytes is answered; any other result ends the
        // connection without an answer.
        switch (stream.input().readHead(HeadBytes, headBytes)) {
        case HttpMessage::Input::Result::Complete:
            keepAlive = answerHead(connection, headBytes, stream, served < KeepAliveRequests, answer);
            break;
        case HttpMessage::Input::Result::TooLarge:
            m_calls.refuseRequest(connection, answer, 400,
                                  InBothLanguages(QStringLiteral("The request's head is larger than %1 bytes."),
                                                  QStringLiteral("رأس الطلب أكبر من %1 بايت."))
                                      .arg(HeadBytes));
            // The rest of the oversized head stays unread, so the connection cannot carry another
            // request.
            answer.close = true;
            break;
        default:
            return false;
        }
        // streamedWhole has a value only once a frame answer started. Its value then says whether
        // that answer went out whole, and nothing more is written here.
        bool sent = answer.streamedWhole.value_or(false);
        if (!answer.streamedWhole) {
            std::vector<std::pair<QByteArray, QByteArray>> fields;
            if (answer.token)
                fields.emplace_back(RemoteHttp::SessionHeader, answer.token->toLatin1());
            if (!keepAlive)
                fields.emplace_back("Connection", "close");
            sent = stream.sendAll(
                {HttpMessage::responseHead(answer.status, answer.contentType, answer.body.size(), fields),
                 answer.body});
        }
        // The body is dropped before the request's size is noted, so a release that follows can
        // return its pages too.
        answer.body = QByteArray();
        RemoteMemory::noteMessage(stream.requestBytes());
        if (!keepAlive || !sent) {
            RemoteMemory::releaseNow();
            // True only when the server closes after an answer that did go out, as with an unread
            // body or a bad head. A close asked by the peer, or a failed send, gives false.
            return answer.close && sent;
        }
    }
    return false;
}

bool RemoteHttpServer::answerHead(ConnectionAdmission::Connection &connection, const QByteArray &headBytes,
                                  HttpRequestStream &stream, bool mayKeepAlive, HttpAnswer &answer)
{
    HttpMessage::Head head;
    try {
        head = HttpMessage::parseRequestHead(headBytes);
    } catch (const RemoteProtocolError &error) {
        m_calls.refuseRequest(connection, answer, 400, SentText(error));
        answer.close = true;
        return false;
    }
    HttpRequestBody body(head, stream);
    HttpFramesAnswer frames(stream, head, mayKeepAlive);
    try {
        m_calls.answerRequest(connection, head, body, frames, answer);
    } catch (const std::exception &error) {
        const QString message = QString::fromUtf8(error.what());
        m_options.log(QStringLiteral("HTTP request failed: %1").arg(message));
        answer.setError(500, InBothLanguages(message, QStringLiteral("تعذر على الخادم إجابة الطلب: %1")
                                                          .arg(ArabicLineOf(SentText(error)))));
    }
    // An unread body would be taken for the next request's head, so the connection closes after
    // this answer.
    answer.close = answer.close || !body.isConsumed();
    if (frames.hasStarted()) {
        // A failure after the head cannot be told: the body is cut off with the connection.
        answer.streamedWhole = answer.status == 200 && frames.finish(answer.body);
        return *answer.streamedWhole && frames.keepsConnection() && !answer.close;
    }
    // A plain answer keeps the connection only when neither side asked to close and this was not
    // the connection's last allowed request.
    return !answer.close && head.keepsAlive() && mayKeepAlive;
}
