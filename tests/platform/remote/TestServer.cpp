#include "tests/platform/remote/TestServer.h"

#include "platform/remote/RemoteSocket.h"

#include <chrono>
#include <stdexcept>
#include <thread>

void TestLog::add(const QString &line)
{
    // Server threads may log at the same time, so every add and every read takes the same mutex.
    std::lock_guard lock(m_mutex);
    m_lines.append(line);
}

QStringList TestLog::lines() const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy made under the lock, so the caller can read it while the server keeps
    // logging.
    return m_lines;
}

RemoteDispatcher TestDispatcher()
{
    RemoteDispatcher dispatcher;
    dispatcher.addMethod("TTest", "Echo", 1, [](RemoteCallContext &call) { call.setResult(call.arg(0)); });
    dispatcher.addMethod("TTest", "Swap", 2, [](RemoteCallContext &call) {
        call.addOut(call.arg(1));
        call.addOut(call.arg(0));
    });
    dispatcher.addMethod("TTest", "Fail", 1, [](RemoteCallContext &call) {
        const QString kind = call.textArg(0);
        if (kind == "error")
            throw AppError("Stock is too low.");
        if (kind == "abort")
            Abort();
        if (kind == "std")
            throw std::runtime_error("disk full");
        // Any other kind throws an int, which is neither an AppError nor a standard exception.
        throw 42;
    });
    dispatcher.addMethod("TTest", "Progress", 2, [](RemoteCallContext &call) {
        // With n = 3 this sends progress 1, 2 and 3 before the result or the error.
        for (int i = 1; i <= call.intArg(0); ++i)
            call.sendProgress(RemoteValue::integer(i));
        if (call.boolArg(1))
            throw AppError("Failed after its progress.");
        call.setResult(RemoteValue::text("done"));
    });
    // Sends count pieces of data of the size, piece i filled with the letter 'a' + i, each after
    // a progress report.
    dispatcher.addMethod("TTest", "Data", 3, [](RemoteCallContext &call) {
        for (int i = 0; i < call.intArg(0); ++i) {
            call.sendProgress(RemoteValue::integer(i));
            // Piece 2 of size 4, for example, is "cccc".
            call.sendData(QByteArray(call.intArg(1), char('a' + i)));
        }
        if (call.boolArg(2))
            throw AppError("Failed after its data.");
        call.setResult(RemoteValue::integer(call.intArg(0)));
    });
    dispatcher.addMethod("TTest", "Sleep", 1, [](RemoteCallContext &call) {
        // The wait is capped at 5000 ms whatever the argument.
        const std::chrono::milliseconds duration(std::min(call.intArg(0), 5000));
        // The counter is raised only for the length of the sleep, so a test can see how many Sleep
        // calls are running at once.
        ++SleepingCalls;
        std::this_thread::sleep_for(duration);
        --SleepingCalls;
        call.setResult(RemoteValue::boolean(true));
    });
    dispatcher.addMethod("TTest", "Big", 1, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::bytes(QByteArray(call.intArg(0), 'b')));
    });

    dispatcher.addClass("TCounter", [](RemoteSession &) { return std::make_unique<TestCounter>(); });
    dispatcher.addMethod("TCounter", "Next", 0, [](RemoteCallContext &call) {
        // Each call raises the count of the object it targets, so the first Next on an object
        // answers 1 and the next answers 2.
        call.setResult(RemoteValue::integer(++call.object<TestCounter>().calls));
    });

    dispatcher.addMethod("TSecure", "Login", 1, [](RemoteCallContext &call) {
        call.session().setLoggedInUser(call.intArg(0));
        call.setResult(RemoteValue::boolean(true));
    });
    dispatcher.addMethod("TSecure", "WhoAmI", 0, [](RemoteCallContext &call) {
        // Dereferences the session's user without a check and relies on the gate below to refuse
        // WhoAmI until Login has set a user.
        call.setResult(RemoteValue::integer(*call.session().loggedInUser()));
    });
    dispatcher.setCallGate([](const RemoteSession &session, const RemoteCall &call) {
        // While no user is logged in, only Login passes in TSecure; calls of other classes pass
        // untouched.
        if (call.className == "TSecure" && call.methodName != "Login" && !session.loggedInUser())
            throw AppError("Not logged in.");
    });
    return dispatcher;
}

RemoteServerOptions LoopbackOptions(TestLog *log)
{
    RemoteServerOptions options;
    options.bindAddress = "127.0.0.1";
    // Without a log the options keep their default log.
    if (log)
        options.log = [log](const QString &line) { log->add(line); };
    return options;
}

std::unique_ptr<RemoteConnection> ConnectTo(const RemoteServer &server, RemoteTransport transport)
{
    auto connection = std::make_unique<RemoteConnection>();
    // Tcp uses the TCP port; any other transport gets the HTTP port.
    const quint16 port = transport == RemoteTransport::Tcp ? server.tcpPort() : server.httpPort();
    connection->open({transport, "127.0.0.1", port, {}});
    return connection;
}

bool WaitFor(const std::function<bool()> &condition)
{
    // A minute: only a hang waits that long, however busy the machine.
    for (int i = 0; i < 6000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One more check runs after the loop, so a condition met during the final sleep still counts.
    return condition();
}

quint16 UnusedPort()
{
    // Listening on port 0 lets the system choose a free loopback port, and its number is read
    // back.
    return RemoteSocket::localPort(RemoteSocket::listenOn("127.0.0.1", 0));
}
