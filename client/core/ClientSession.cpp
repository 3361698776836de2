/*
 * Keeps the one current session that CurrentSession hands out and routes each session's connection
 * loss to its listener.
 */
#include "client/core/ClientSession.h"

#include "platform/core/Errors.h"

namespace {

ClientSession *current = nullptr;

} // namespace

ClientSession::ClientSession(std::unique_ptr<RemoteConnection> connection)
    : m_connection(std::move(connection)), m_data(*m_connection), m_lookups(m_data), m_userSecurity(*m_connection)
{
    m_connection->setLossHandler([this](const ConnectionLost &loss) {
        // With a listener, the loss is reported and turned into ServerConnectionLost; without one,
        // the handler just returns.
        if (!m_lossListener)
            return;
        m_lossListener(loss.message());
        throw ServerConnectionLost();
    });
}

ClientSession::~ClientSession()
{
    if (current == this)
        current = nullptr;
}

ClientSession &CurrentSession()
{
    if (!current)
        throw AppError(QStringLiteral("Not connected to the server."));
    return *current;
}

bool HasCurrentSession()
{
    return current != nullptr;
}

void SetCurrentSession(ClientSession *session)
{
    current = session;
}
