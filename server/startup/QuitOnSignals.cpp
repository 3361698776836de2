/*
 * Turns SIGTERM and SIGINT into a call on the event loop: the handler writes one byte into a
 * socket pair, and a socket notifier on the reading end drains it and runs the callback. The pair
 * is file-static, which is why only one instance may live at a time.
 */
#include "server/startup/QuitOnSignals.h"

#include "platform/core/Errors.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A handler may do next to nothing, so it only writes a byte that the event loop then reads.
int signalSockets[2] = {-1, -1};

void OnSignal(int)
{
    // write may set errno, and the interrupted code must see its own value again.
    const int savedErrno = errno;
    const char byte = 1;
    // The socket is non-blocking, so a full buffer drops the byte rather than blocking the
    // handler; unread bytes already wake the loop.
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[1], &byte, 1);
    errno = savedErrno;
}

void SetHandler(int signal, void (*handler)(int))
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls the signal interrupts resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

} // namespace

QuitOnSignals::QuitOnSignals(std::function<void()> onSignal)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0)
        throw AppError(QStringLiteral("The signal channel cannot be made: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    m_notifier = std::make_unique<QSocketNotifier>(signalSockets[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [onSignal = std::move(onSignal)] {
        char bytes[16];
        // Reads until the non-blocking socket is empty, so several signals that arrive together
        // cause a single onSignal call.
        while (::read(signalSockets[0], bytes, sizeof bytes) > 0) {
        }
        onSignal();
    });
    SetHandler(SIGTERM, &OnSignal);
    SetHandler(SIGINT, &OnSignal);
}

QuitOnSignals::~QuitOnSignals()
{
    SetHandler(SIGTERM, SIG_DFL);
    SetHandler(SIGINT, SIG_DFL);
    // The notifier goes before the sockets it watches are closed.
    m_notifier.reset();
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}
