#pragma once

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

// The bytes of the messages that each logged-in user has in flight, over all of the user's
// sessions on both transports: a message counts from the moment its size is known (a frame's
// header, an HTTP request's declared length) until its call has answered, so the count covers
// the message while it is read and the call decoded from it while it runs. A message that would
// take its user past the bound is refused before a byte of it is kept: one user's large
// messages cannot take the memory that the other users' calls need. Safe from any thread.
class UserBytesInFlight
{
public:
    // Releases its bytes when it goes.
    class Reservation
    {
    public:
        Reservation(Reservation &&other) noexcept;
        Reservation &operator=(Reservation &&other) noexcept;
        Reservation(const Reservation &) = delete;
        Reservation &operator=(const Reservation &) = delete;
        ~Reservation();

    private:
        friend class UserBytesInFlight;
        Reservation(UserBytesInFlight &owner, int user, qint64 bytes) : m_owner(&owner), m_user(user), m_bytes(bytes) {}

        UserBytesInFlight *m_owner;
        int m_user;
        qint64 m_bytes;
    };

    explicit UserBytesInFlight(qint64 boundPerUser) : m_bound(boundPerUser) {}

    // The bytes counted for the user until the reservation goes; none when they would pass the
    // bound (a message larger than the bound alone passes it too).
    std::optional<Reservation> reserve(int user, qint64 bytes);
    // The refusal of a message of that many bytes, English then Arabic on the next line.
    QString refusal(qint64 bytes) const;
    qint64 bound() const { return m_bound; }

private:
    void release(int user, qint64 bytes);

    const qint64 m_bound;
    std::mutex m_mutex;
    QHash<int, qint64> m_inFlight;
};
