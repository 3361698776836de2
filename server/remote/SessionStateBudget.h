#pragma once

#include <QHash>
#include <QString>

#include <mutex>

// What the sessions keep between their calls (their providers' names and SQL texts, their lists
// of the documents handed out), counted in bytes of the server's memory and bounded for each
// session, for the sessions of each user together and for all sessions together. A change that
// would take a session past a bound is refused in English and Arabic, and the session keeps what
// it held before it; a change that does not grow what is counted is never refused. What a session
// counted is given back when it ends, and once it was a mebibyte or more the heaps give their free
// pages back to the system at once: an idle HTTP session is ended by the sweeper, where no pause of
// a connection follows. Safe from any thread.
class SessionStateBudget
{
public:
    static constexpr qint64 MiB = 1024 * 1024;

    struct Bounds {
        // A session that opens every screen and report keeps under half a mebibyte.
        qint64 perSession = 16 * MiB;
        qint64 perUser = 64 * MiB;
        qint64 total = 256 * MiB;
    };

    // One session's count; gives it back when it goes.
    class Account
    {
    public:
        explicit Account(SessionStateBudget &budget = SessionStateBudget::server()) : m_budget(budget) {}
        ~Account();
        Account(const Account &) = delete;
        Account &operator=(const Account &) = delete;

        // The session now keeps bytes, for the user (0 when none is logged in). Throws AppError,
        // naming the bound, when that would take it past one; the count then stays as it was.
        void hold(qint64 bytes, int user);
        qint64 bytes() const { return m_bytes; }

    private:
        SessionStateBudget &m_budget;
        qint64 m_bytes = 0;
        int m_user = 0;
    };

    SessionStateBudget() = default;
    explicit SessionStateBudget(const Bounds &bounds) : m_bounds(bounds) {}

    // The server's own budget, for every session.
    static SessionStateBudget &server();

    Bounds bounds() const { return m_bounds; }
    // What all sessions keep now, and what one user's sessions keep.
    qint64 heldBytes() const;
    qint64 heldBytes(int user) const;

private:
    // Moves an account from what it held (for its user) to what it holds now (for the user now);
    // the caller holds the lock.
    void move(int fromUser, qint64 fromBytes, int toUser, qint64 toBytes);

    const Bounds m_bounds;
    mutable std::mutex m_mutex;
    qint64 m_total = 0;
    QHash<int, qint64> m_perUser;
};
