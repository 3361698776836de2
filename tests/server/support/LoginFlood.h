#pragma once

#include <QtGlobal>

#include <atomic>
#include <thread>
#include <vector>

// Wrong passwords sent without pause to a server from many loopback addresses (127.0.0.2 on), on
// several connections each: names that no account holds, each tried once, so that the address,
// not a name, is counted.
class LoginFlood
{
public:
    LoginFlood(quint16 serverPort, int addresses, int connectionsEach);
    // Stops sending; the calls under way end with their answers or with the server.
    ~LoginFlood();

    LoginFlood(const LoginFlood &) = delete;
    LoginFlood &operator=(const LoginFlood &) = delete;

    // Waits until every connection sends and that many wrong passwords were answered; false when
    // that did not come within a minute.
    bool waitUntilFlooding(int answeredAtLeast) const;
    int answered() const { return m_answered; }
    int connections() const { return int(m_senders.size()); }

private:
    std::atomic<bool> m_flooding = true;
    std::atomic<int> m_sending = 0;
    std::atomic<int> m_answered = 0;
    std::vector<std::thread> m_senders;
};
