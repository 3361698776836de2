#pragma once

#include "platform/remote/RemoteConnection.h"
#include "platform/remote/RemoteServer.h"

#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>

// A session object that counts its calls and how many of its kind are alive.
class TestCounter : public RemoteObject
{
public:
    TestCounter() { ++alive; }
    ~TestCounter() override { --alive; }

    int calls = 0;
    static inline std::atomic<int> alive = 0;
};

// The calls of TTest.Sleep that are under way.
inline std::atomic<int> SleepingCalls = 0;

// Collects the server's log lines from its threads.
class TestLog
{
public:
    void add(const QString &line);
    QStringList lines() const;

private:
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

// The methods of the test server:
//   TTest.Echo(v) -> v;  TTest.Swap(a, b) -> out [b, a];  TTest.Fail(kind) throws;
//   TTest.Progress(n, fail) sends 1..n then answers "done" or fails;  TTest.Sleep(ms);
//   TTest.Big(n) -> n bytes;  TCounter.Next() -> the session's count;
//   TSecure.Login(user), TSecure.WhoAmI() -> user; every TSecure call but Login needs a login.
RemoteDispatcher TestDispatcher();

RemoteServerOptions LoopbackOptions(TestLog *log = nullptr);

std::unique_ptr<RemoteConnection> ConnectTo(const RemoteServer &server, RemoteTransport transport);

// Polls the condition every 10 ms for at most five seconds.
bool WaitFor(const std::function<bool()> &condition);

// A loopback port on which nothing listens.
quint16 UnusedPort();
