/*
 * Runs the TCP side of the remote server. An acceptor thread takes sockets and asks
 * ConnectionAdmission whether each gets a place. Each admitted socket gets its own thread, which
 * reads frames with a RemoteFrame::Decoder, counts a logged-in user's frames in UserBytesInFlight
 * and hands each payload to the RemoteDispatcher, writing progress, data and reply frames back on
 * the same socket. Connections live in m_connections under m_mutex; a connection thread releases
 * its place and then sets its finished flag, and the acceptor or a stop joins it later. start must
 * run before the stops: beginStop wakes the acceptor through a pipe and joins it, and finishStop
 * lets admission cut the rest and joins the connection threads.
 */
#include "platform/remote/TcpServerTransport.h"

#include "platform/core/BothLanguages.h"
#include "platform/remote/RemoteMemory.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

// An error reply under the notice id, already framed, for a message that answers no particular
// call, such as a refusal at admission or a protocol error.
QByteArray noticeFrame(const QString &message)
{
    return RemoteFrame::encode(RemoteWire::encodeReply(RemoteWire::errorReply(RemoteWire::NoticeId, message)));
}

} // namespace

// The admission keeps its own count of TCP connections, bounded by the options' maxTcpConnections
// and labelled "TCP" for its messages.
TcpServerTransport::TcpServerTransport(const RemoteDispatcher &dispatcher, const RemoteServerOptions &options,
                                       UserBytesInFlight &userBytes)
    : m_dispatcher(dispatcher),
      m_options(options),
      m_userBytes(userBytes),
      m_admission(options, QStringLiteral("TCP"), options.maxTcpConnections)
{}

TcpServerTransport::~TcpServerTransport()
{
    stop();
}

// The port is read back from the bound listener, so port() reports the port actually in use after
// start. The wake pipe must exist before the acceptor thread starts, because acceptLoop polls its
// read end from its first pass.
void TcpServerTransport::start()
{
    m_listener = RemoteSocket::listenOn(m_options.bindAddress, m_options.tcpPort);
    m_port = RemoteSocket::localPort(m_listener);
    int wake[2];
    if (pipe2(wake, O_CLOEXEC) != 0)
        throw AppError(InBothLanguages(QStringLiteral("Could not make the TCP transport's wake-up pipe."),
                                       QStringLiteral("تعذر إنشاء أنبوب التنبيه لناقل TCP.")));
    // Both ends are wrapped in handles at once, so they are closed with the transport even if the
    // thread below fails to start.
    m_wakeReader = RemoteSocket::Handle(wake[0]);
    m_wakeWriter = RemoteSocket::Handle(wake[1]);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

// The admission is told first, so that a connection the acceptor still takes during this call is
// already refused.
void TcpServerTransport::beginStop()
{
    // Idle connections wake to their end; a running call still sends its answer.
    m_admission.beginStop();
    // Without start there is no acceptor to wake or join. One byte makes the pipe readable, which
    // ends the acceptor's poll; the write is retried when a signal interrupts it.
    if (m_acceptor.joinable()) {
        const char byte = 0;
        while (write(m_wakeWriter.fd(), &byte, 1) < 0 && errno == EINTR) {
        }
        m_acceptor.join();
    }
    // The listener is closed only after the join, so the acceptor never polls or accepts on a
    // descriptor that is already closed.
    m_listener.reset();
}

void TcpServerTransport::finishStop(Clock::time_point deadline)
{
    m_admission.finishStop(deadline);
    // The list is moved out under the lock and the threads are joined outside it. The acceptor has
    // been joined already, so no new connection can join the list meanwhile.
    std::list<std::unique_ptr<Connection>> connections;
    {
        std::lock_guard lock(m_mutex);
        connections.swap(m_connections);
    }
    for (const auto &connection : connections)
        connection->thread.join();
}

void TcpServerTransport::stop()
{
    beginStop();
    finishStop(Clock::now() + m_options.stopGrace);
}

// Polls the listener and the wake pipe together with no timeout, so the loop sleeps until a
// connection or a stop arrives.
void TcpServerTransport::acceptLoop()
{
    for (;;) {
        pollfd entries[2] = {{m_listener.fd(), POLLIN, 0}, {m_wakeReader.fd(), POLLIN, 0}};
        if (poll(entries, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            m_options.log(QStringLiteral("The TCP transport stopped accepting: poll failed (%1).").arg(errno));
            return;
        }
        // The wake pipe is checked before the listener, so a stop wins even while connections are
        // waiting to be accepted.
        if (entries[1].revents != 0)
            return;
        // SOCK_CLOEXEC keeps the connection's descriptor out of any process the server starts.
        const int fd = accept4(m_listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            // An ECONNABORTED peer left before it was accepted, and EINTR was a signal; both
            // simply go round the loop again.
            admit(RemoteSocket::Handle(fd));
        } else if (errno != EINTR && errno != ECONNABORTED) {
            // Out of descriptors or memory: give the connections time to end before trying again.
            m_options.log(QStringLiteral("The TCP transport could not accept a connection (error %1).").arg(errno));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

// The peer's address is read before the lock is taken, so a slow lookup does not hold up the
// connection threads that reap under m_mutex.
void TcpServerTransport::admit(RemoteSocket::Handle socket)
{
    const RemoteSocket::Address address = RemoteSocket::peerAddress(socket.fd());
    const QString peer = address.name();
    std::lock_guard lock(m_mutex);
    // Ended connections are joined first, so their places are free and their threads gone before
    // this one is counted.
    reapFinished();
    const ConnectionAdmission::Admission admitted = m_admission.admit(socket.fd(), address);
    // A refusal with no message is dropped silently: the socket handle closes when it leaves this
    // scope.
    if (!admitted.place) {
        if (!admitted.refusal.isEmpty())
            refuse(socket, peer, admitted.refusal);
        return;
    }
    // Socket options are set before the serving thread exists. The send timeout and the bound on
    // unsent bytes keep a peer that stops reading from holding a send for ever.
    RemoteSocket::setNoDelay(socket);
    RemoteSocket::setSendTimeout(socket, m_options.sendTimeout);
    RemoteSocket::setUnsentBound(socket.fd(), m_options.unsentAnswerBytes);
    // The connection is heap-held so that its address stays fixed in the list; the serving thread
    // keeps a reference to it.
    auto connection = std::make_unique<Connection>();
    connection->socket = std::move(socket);
    connection->admitted = *admitted.place;
    Connection &served = *connection;
    try {
        served.thread = std::thread([this, &served] { serve(served); });
    } catch (const std::system_error &error) {
        m_options.log(QStringLiteral("Refused the TCP connection of %1: no thread to serve it (%2).")
                          .arg(peer, QString::fromLocal8Bit(error.what())));
        m_admission.release(served.admitted);
        return;
    }
    // The push comes after the thread has started, but under the same lock that reapFinished
    // takes, so a thread that ends at once is still found and joined later.
    m_connections.push_back(std::move(connection));
}

void TcpServerTransport::refuse(const RemoteSocket::Handle &socket, const QString &peer, const QString &message) const
{
    // The log gets the English line only; the peer gets the whole message in both languages.
    m_options.log(QStringLiteral("Refused the TCP connection of %1: %2").arg(peer, EnglishLineOf(message)));
    try {
        RemoteSocket::sendAll(socket, noticeFrame(message));
    } catch (const AppError &) {
        // The peer has gone already; there is nobody left to tell.
    }
}

// A finished flag is set as the serving thread's last step, so the join returns almost at once.
void TcpServerTransport::reapFinished()
{
    for (auto it = m_connections.begin(); it != m_connections.end();) {
        if ((*it)->finished) {
            (*it)->thread.join();
            it = m_connections.erase(it);
        } else {
            ++it;
        }
    }
}

// The session and decoder sit in an inner scope, so they are destroyed before the socket is shut
// down and the place released.
void TcpServerTransport::serve(Connection &connection)
{
    const ConnectionAdmission::Connection &admitted = *connection.admitted;
    {
        RemoteSession session(NewSessionToken());
        session.setPeerAddress(admitted.address);
        RemoteFrame::Decoder decoder(m_options.messageLimit(false));
        try {
            serveFrames(connection, session, decoder);
        } catch (const RemoteProtocolError &error) {
            m_options.log(QStringLiteral("Closed the TCP connection of %1: %2")
                              .arg(admitted.peer, EnglishLineOf(error.message())));
            try {
                RemoteSocket::sendAll(connection.socket, noticeFrame(SentText(error)));
            } catch (const AppError &) {
                // The peer has gone already.
            }
        } catch (const AppError &error) {
            // When the connection is being ended by a stop, a failed read or send is expected, so
            // it is not logged as a loss.
            if (!admitted.ending)
                m_options.log(QStringLiteral("Lost the TCP connection of %1: %2")
                                  .arg(admitted.peer, EnglishLineOf(error.message())));
        } catch (const std::exception &error) {
            m_options.log(QStringLiteral("Dropped the TCP connection of %1: %2")
                              .arg(admitted.peer, QString::fromLocal8Bit(error.what())));
        }
    }
    // The descriptor stays open until the connection is reaped, after it has left the count, so
    // a stop never shuts down a number that the system has given to another socket meanwhile.
    RemoteSocket::shutdownBoth(connection.socket);
    // The place is released before finished is set, so a reaper that sees finished finds the count
    // already lowered.
    m_admission.release(connection.admitted);
    connection.finished = true;
}

// Loops reading bytes into the decoder and serving every frame they complete. It returns when the
// peer closes cleanly or serveCall reports a stop, and throws on a timeout or a frame cut short.
void TcpServerTransport::serveFrames(Connection &connection, RemoteSession &session, RemoteFrame::Decoder &decoder)
{
    // Restarted when a new frame's first bytes arrive and after each call, so that a frame's time
    // budget never includes time spent serving the call before it.
    auto frameStarted = Clock::now();
    // The frame being read: its bytes counted for its user, or the refusal it is read away for
    // with the id of its call, found as it goes by.
    std::optional<UserBytesInFlight::Reservation> reservation;
    struct RefusedFrame {
        QString message;
        RemoteWire::CallIdScanner call;
    };
    std::optional<RefusedFrame> refused;
    for (;;) {
        // Recomputed each pass, because both login and a partial frame change which limit applies.
        const std::optional<std::chrono::milliseconds> timeout = receiveTimeout(session, decoder, frameStarted);
        // Between calls, once the peer has paused, the heaps give back what a large message left.
        if (!decoder.hasPartialFrame() && RemoteMemory::releasePending()
            && (!timeout || *timeout > RemoteMemory::IdleBeforeRelease)
            && !RemoteSocket::waitForBytes(connection.socket, RemoteMemory::IdleBeforeRelease)) {
            // After the release the loop starts over, so the wait for bytes below gets a freshly
            // computed timeout.
            RemoteMemory::releaseNow();
            continue;
        }
        // No value means the timeout passed with no bytes; an empty array means the peer closed
        // its side.
        const std::optional<QByteArray> bytes = RemoteSocket::receiveSome(connection.socket, timeout);
        if (!bytes) {
            if (decoder.hasPartialFrame())
                throw RemoteProtocolError(QStringLiteral("The frame did not arrive in time."),
                                          QStringLiteral("لم يصل الإطار في وقته."));
            if (session.loggedInUser())
                throw RemoteProtocolError(QStringLiteral("No call came within %1 ms; the session has ended.")
                                              .arg(m_options.sessionTimeout.count()),
                                          QStringLiteral("لم يصل أي استدعاء خلال %1 مللي ثانية؛ وانتهت الجلسة.")
                                              .arg(m_options.sessionTimeout.count()));
            throw RemoteProtocolError(QStringLiteral("No call came within %1 ms before login.")
                                          .arg(m_options.anonymousIdleTimeout.count()),
                                      QStringLiteral("لم يصل أي استدعاء خلال %1 مللي ثانية قبل تسجيل الدخول.")
                                          .arg(m_options.anonymousIdleTimeout.count()));
        }
        if (bytes->isEmpty()) {
            // During a stop, a frame cut short is the stop's doing and is not treated as a
            // protocol error.
            if (decoder.hasPartialFrame() && !connection.admitted->ending)
                throw RemoteProtocolError(QStringLiteral("The connection ended inside a frame."),
                                          QStringLiteral("انتهى الاتصال في منتصف إطار."));
            return;
        }
        if (!decoder.hasPartialFrame())
            frameStarted = Clock::now();
        // One read may hold several frames, or only part of one; the inner loop takes every frame
        // that is complete.
        decoder.append(*bytes);
        for (;;) {
            // Set before each frame, because a login call served a moment ago raises the limit for
            // the next frame on this connection.
            decoder.setMaxPayloadBytes(m_options.messageLimit(session.loggedInUser().has_value()));
            if (std::optional<QString> refusal = admitFrame(session, decoder, reservation)) {
                refused.emplace(RefusedFrame{std::move(*refusal), {}});
                // The refused frame's payload is read and dropped, not kept; only the scanner sees
                // its bytes, to find the call's id.
                decoder.skipPayload([&refused](QByteArrayView bytes) { refused->call.feed(bytes); });
            }
            std::optional<QByteArray> payload = decoder.next();
            if (!payload)
                break;
            frameStarted = Clock::now();
            // An empty payload here is the end of a skipped frame. The id found by the scanner
            // lets the refusal answer the call itself; otherwise it goes out under the notice id.
            if (payload->isEmpty()) {
                // The refusal answers the call when its id was found, else it comes as a notice.
                const std::optional<qint64> id = refused ? refused->call.id() : std::nullopt;
                const QString message = refused ? refused->message : QString();
                refused.reset();
                RemoteSocket::sendAll(connection.socket,
                                      RemoteFrame::encode(RemoteWire::encodeReply(
                                          RemoteWire::errorReply(id.value_or(RemoteWire::NoticeId), message))));
                continue;
            }
            // Counted until the call has answered: its decoded arguments live as long.
            const std::optional<UserBytesInFlight::Reservation> call = std::exchange(reservation, std::nullopt);
            if (!serveCall(connection, session, std::move(*payload)))
                return;
            frameStarted = Clock::now();
        }
        // Marked after every read, so the admission's view of activity follows the peer's traffic
        // and not only completed calls.
        connection.admitted->markActive();
    }
}

std::optional<QString> TcpServerTransport::admitFrame(const RemoteSession &session, RemoteFrame::Decoder &decoder,
                                                      std::optional<UserBytesInFlight::Reservation> &reservation) const
{
    // Only a logged-in session has a user to count against, and the frame's length is known only
    // once its header has arrived.
    const std::optional<int> user = session.loggedInUser();
    const std::optional<quint32> length = decoder.announcedLength();
    if (!user || !length)
        return std::nullopt;
    // On success the reservation is handed back through the out parameter and nothing is returned;
    // on failure it is left empty and the refusal text is returned.
    reservation = m_userBytes.reserve(*user, *length);
    if (reservation)
        return std::nullopt;
    m_options.log(QStringLiteral("Refused a frame of %1 bytes of user %2 on the TCP connection from %3: the user's "
                                 "calls in flight already take their share.")
                      .arg(*length)
                      .arg(*user)
                      .arg(session.peerAddress()));
    return m_userBytes.refusal(*length);
}

bool TcpServerTransport::serveCall(Connection &connection, RemoteSession &session, QByteArray payload)
{
    const RemoteSocket::Handle &socket = connection.socket;
    // The largest of the request and the reply is reported to RemoteMemory after the call.
    qsizetype largest = payload.size();
    {
        const RemoteCall call = m_dispatcher.decodeCall(payload, RemoteTransport::Tcp);
        // The raw payload is freed once decoded, so only the decoded call takes memory while it
        // runs.
        payload = QByteArray();
        // A call that arrives during a stop is answered with the closing reply and is not run, and
        // the connection then ends.
        if (m_admission.isClosing()) {
            RemoteSocket::sendAll(socket,
                                  RemoteFrame::encode(RemoteWire::encodeReply(RemoteWire::closingReply(call.id))));
            return false;
        }
        // Sends each progress value as its own frame at once. A value too large for a frame throws
        // AppError inside the dispatch and is not sent.
        const RemoteProgressSink progress = [&](const RemoteValue &value) {
            const QByteArray message = RemoteWire::encodeProgress({*call.id, value});
            if (!fitsFrame(message))
                throw AppError(tooLarge(message));
            RemoteSocket::sendAll(socket, RemoteFrame::encode(message));
        };
        // Each piece of data goes out from where the method wrote it, behind its data message,
        // and is forgotten.
        const RemoteDataSink data = [&](QByteArrayView bytes) {
            if (!fitsFrame(bytes))
                throw AppError(tooLarge(bytes));
            // Three pieces go out in one gathered send: the framed data header, a frame header
            // that announces the raw bytes, and the bytes themselves. This way the method's buffer
            // is never copied into a frame.
            const QByteArray message = RemoteFrame::encode(RemoteWire::encodeDataHeader({call.id, bytes.size()}));
            const std::array<char, RemoteFrame::HeaderSize> header = RemoteFrame::header(bytes.size());
            try {
                RemoteSocket::sendAllGathered(socket, {message, QByteArrayView(header.data(), header.size()), bytes});
            } catch (const AppError &) {
                // Part of the frame may have gone: a reply after it would be read as its rest.
                RemoteSocket::shutdownBoth(socket);
                throw;
            }
        };
        // The session's call mutex is held for the whole dispatch, so calls on this session run
        // one at a time.
        std::lock_guard lock(session.callMutex());
        // The in-call mark brackets the dispatch; finishStop relies on it to wait for running
        // calls until its deadline.
        connection.admitted->setInCall(true);
        QByteArray reply = RemoteWire::encodeReply(m_dispatcher.dispatch(session, call, progress, data));
        // The login state is copied to the admission after each call, because a call may log the
        // session in or out, and that changes how the connection is treated when the server is
        // full.
        connection.admitted->loggedIn = session.loggedInUser().has_value();
        connection.admitted->setInCall(false);
        // The peer would drop a frame this large; an error that fits keeps the stream in step.
        if (!fitsFrame(reply))
            reply = RemoteWire::encodeReply(RemoteWire::errorReply(call.id, tooLarge(reply)));
        // A reply cut to an error still counts its original size, since that memory was used.
        largest = std::max(largest, reply.size());
        RemoteSocket::sendAll(socket, RemoteFrame::encode(reply));
    }
    RemoteMemory::noteMessage(largest);
    return true;
}

// With a partial frame, the wait is what remains of the time allowed for the bytes received so
// far. For example, with 5000 ms allowed and 4199.7 ms gone, ceil gives 301 ms. Time already past
// gives 0, not a negative wait.
std::optional<std::chrono::milliseconds> TcpServerTransport::receiveTimeout(const RemoteSession &session,
                                                                            const RemoteFrame::Decoder &decoder,
                                                                            Clock::time_point frameStarted) const
{
    if (decoder.hasPartialFrame()) {
        const auto left = frameStarted + m_options.messageTime(decoder.partialBytes()) - Clock::now();
        return std::max(std::chrono::milliseconds(0), std::chrono::ceil<std::chrono::milliseconds>(left));
    }
    // Between frames, the idle limit depends on whether the session has logged in.
    return session.loggedInUser() ? m_options.sessionTimeout : m_options.anonymousIdleTimeout;
}

bool TcpServerTransport::fitsFrame(QByteArrayView message) const
{
    // The options' maxMessageBytes bounds every outgoing message: replies, progress values and
    // data pieces.
    return message.size() <= static_cast<qsizetype>(m_options.maxMessageBytes);
}

QString TcpServerTransport::tooLarge(QByteArrayView message) const
{
    return InBothLanguages(QStringLiteral("An answer of %1 bytes exceeds the limit of %2 bytes."),
                           QStringLiteral("إجابة من %1 بايت تتجاوز الحد الأقصى وهو %2 بايت."))
        .arg(message.size())
        .arg(m_options.maxMessageBytes);
}
