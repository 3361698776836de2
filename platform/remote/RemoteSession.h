#pragma once

#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// The per-session instance of a server class, made by the class's factory on the session's
// first call to it and destroyed when the session ends.
class RemoteObject
{
public:
    virtual ~RemoteObject() = default;
};

// One client session: a TCP connection, or an HTTP session token. It runs one call at a time.
class RemoteSession
{
public:
    explicit RemoteSession(QString id);
    ~RemoteSession();
    RemoteSession(const RemoteSession &) = delete;
    RemoteSession &operator=(const RemoteSession &) = delete;

    const QString &id() const { return m_id; }
    // An HTTP session takes a new token when a user logs in, so that a token known before
    // the login is of no use afterwards.
    void setId(QString id) { m_id = std::move(id); }

    // The client's network address without its port; empty when the transport gave none.
    const QString &peerAddress() const { return m_peerAddress; }
    void setPeerAddress(QString address) { m_peerAddress = std::move(address); }

    // The user that logged in through this session; none while it is anonymous.
    std::optional<int> loggedInUser() const { return m_loggedInUser; }
    void setLoggedInUser(int userId)
    {
        m_loggedInUser = userId;
        ++m_logins;
    }
    // Counts the logins, so that a transport sees a new one even by the same user.
    quint64 logins() const { return m_logins; }
    void clearLoggedInUser() { m_loggedInUser.reset(); }

    // A stamp the server puts on the session's current login once it has checked its account
    // (a count of the accounts' changes, say); none before the first check of each login.
    std::optional<quint64> loginCheckStamp() const
    {
        return m_checkedLogin == m_logins ? std::optional<quint64>(m_checkStamp) : std::nullopt;
    }
    void setLoginCheckStamp(quint64 stamp)
    {
        m_checkedLogin = m_logins;
        m_checkStamp = stamp;
    }

    RemoteObject *findObject(const QString &className) const;
    RemoteObject &addObject(const QString &className, std::unique_ptr<RemoteObject> object);

    // Held for the whole of a call, so that two requests carrying one token never overlap.
    std::mutex &callMutex() { return m_callMutex; }

private:
    QString m_id;
    QString m_peerAddress;
    std::optional<int> m_loggedInUser;
    quint64 m_logins = 0;
    quint64 m_checkedLogin = 0;
    quint64 m_checkStamp = 0;
    std::vector<std::pair<QString, std::unique_ptr<RemoteObject>>> m_objects;
    std::mutex m_callMutex;
};

// 128 random bits from the system's secure generator, as 32 hexadecimal digits.
QString NewSessionToken();
