/*
 * Builds the three remote calls a client makes to open a list (log in, set the provider's SQL,
 * read its pages) and hands them to a PacedReader, which reads the reply at a chosen pace. Over
 * TCP all three frames go in order on one connection. Over HTTP the login and the SQL each go
 * first in an HTTP/1.0 post of their own, the session token from the login's reply is carried into
 * the next two calls, and only the page read is paced. GeneratedRows supplies SQL whose rows the
 * database makes as they are read.
 */
#include "tests/server/support/ListAtAPace.h"

#include "foundation/utils/Encodings.h"
#include "platform/core/Errors.h"
#include "platform/remote/RemoteFrame.h"

#include <QRegularExpression>

namespace {

using namespace std::chrono_literals;

// The name that SetProviderSQLEncr registers the SQL under and that GetProviderPages reads back.
const QString Provider = QStringLiteral("ListAtAPace");

QByteArray Call(qint64 id, const QString &className, const QString &method, const QList<RemoteValue> &args)
{
    return RemoteWire::encodeCall({id, className, method, args});
}

// The response to the call, sent in an HTTP/1.0 request of its own.
QByteArray Post(quint16 port, const QByteArray &call, const QByteArray &token = {})
{
    const RemoteSocket::Handle socket = RemoteSocket::connectTo(QStringLiteral("127.0.0.1"), port, 10s);
    RemoteSocket::sendAll(socket, PacedReader::httpCall("HTTP/1.0", call, token));
    QByteArray response;
    // An empty chunk means the server closed the connection, which it does after an HTTP/1.0
    // response. No bytes within 60 s also ends the loop, with whatever has arrived so far.
    while (const std::optional<QByteArray> more = RemoteSocket::receiveSome(socket, 60s)) {
        if (more->isEmpty())
            break;
        response += *more;
    }
    return response;
}

} // namespace

QString GeneratedRows(int rows, int bytes)
{
    // The recursive CTE counts n from 1 to rows, and printf('%.*c', bytes, 'x') repeats 'x' bytes
    // times: rows 3 with bytes 4 gives (1,'xxxx'), (2,'xxxx'), (3,'xxxx').
    return QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < %1) "
                          "SELECT n, printf('%.*c', %2, 'x') AS v FROM r")
        .arg(rows)
        .arg(bytes);
}

std::unique_ptr<PacedReader> OpenListAtAPace(quint16 port, RemoteTransport transport, const QByteArray &httpVersion,
                                             const QString &userName, const QString &password, const QString &sql,
                                             std::optional<std::chrono::milliseconds> pause)
{
    // Ids 1, 2 and 3 number the calls in the order they are sent.
    const QByteArray login =
        Call(1, QStringLiteral("TUserSecurity"), QStringLiteral("Login_User"),
             {RemoteValue::text(EncodeUrlLetterPairs(userName)), RemoteValue::text(EncodeUrlLetterPairs(password))});
    const QByteArray setList =
        Call(2, QStringLiteral("TMethodAdmin"), QStringLiteral("SetProviderSQLEncr"),
             {RemoteValue::text(EncodeLetterPairs(Provider)), RemoteValue::text(EncodeUrlLetterPairs(sql)),
              RemoteValue::text(EncodeUrlLetterPairs(QString()))});
    const QByteArray readList =
        Call(3, QStringLiteral("TMethodAdmin"), QStringLiteral("GetProviderPages"), {RemoteValue::text(Provider)});
    if (transport == RemoteTransport::Tcp) {
        // Each call is answered before the next is read.
        return std::make_unique<PacedReader>(port, transport,
                                             RemoteFrame::encode(login) + RemoteFrame::encode(setList)
                                                 + RemoteFrame::encode(readList),
                                             3, pause);
    }
    // The header must stand on a whole line, with CRLF on each side, and is matched without regard
    // to case because HTTP header names ignore case.
    static const QRegularExpression tokenField(QStringLiteral("\r\nX-Dravenor-Session: (\\w+)\r\n"),
                                               QRegularExpression::CaseInsensitiveOption);
    // An empty token means the header was absent from the login's reply, so no session exists to
    // carry on.
    const QByteArray token = tokenField.match(QString::fromLatin1(Post(port, login))).captured(1).toLatin1();
    if (token.isEmpty())
        throw AppError(QStringLiteral("%1 could not log in over HTTP.").arg(userName));
    // The reply to the SQL is discarded; the point is that the server holds the SQL before the
    // paced read starts.
    Post(port, setList, token);
    return std::make_unique<PacedReader>(port, transport, PacedReader::httpCall(httpVersion, readList, token), 3,
                                         pause);
}
