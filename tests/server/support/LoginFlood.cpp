/*
 * Starts one thread per address and connection. Each thread binds its own loopback source address
 * and sends Login_User calls until the destructor clears m_flooding and joins the threads.
 * m_sending counts the threads that have connected and m_answered counts the refused logins, and
 * waitUntilFlooding polls both counters.
 */
#include "tests/server/support/LoginFlood.h"

#include "foundation/utils/Encodings.h"
#include "platform/core/Errors.h"
#include "tests/server/support/PeerConnection.h"

#include <chrono>

LoginFlood::LoginFlood(quint16 serverPort, int addresses, int connectionsEach)
{
    for (int address = 0; address < addresses; ++address) {
        for (int connection = 0; connection < connectionsEach; ++connection) {
            m_senders.emplace_back([this, serverPort, address, connection] {
                try {
                    PeerConnection peer(QStringLiteral("127.0.0.%1").arg(address + 2), serverPort);
                    // Counted only once connected, so that waitUntilFlooding knows every sender
                    // reached the server.
                    ++m_sending;
                    for (int guess = 0; m_flooding; ++guess) {
                        // The guess number makes each name new, and the name is also the password:
                        // the third call on connection 0 sends "guest 0 2".
                        const RemoteValue name = RemoteValue::text(
                            EncodeUrlLetterPairs(QStringLiteral("guest %1 %2").arg(connection).arg(guess)));
                        // A false result counts as an answered refusal. An AppError thrown by the
                        // call ends this thread quietly.
                        if (!peer.call(QStringLiteral("TUserSecurity"), QStringLiteral("Login_User"), {name, name})
                                 .result.toBool())
                            ++m_answered;
                    }
                } catch (const AppError &) {
                    // The server stopped under the flood's last calls.
                }
            });
        }
    }
}

LoginFlood::~LoginFlood()
{
    m_flooding = false;
    for (std::thread &sender : m_senders)
        sender.join();
}

bool LoginFlood::waitUntilFlooding(int answeredAtLeast) const
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // Polls every 20 ms until both counts are reached or the minute runs out.
    while (m_sending < connections() || m_answered < answeredAtLeast) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
