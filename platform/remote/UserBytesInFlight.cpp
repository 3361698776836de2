/*
 * Counts the bytes of each user's messages in flight under one mutex. A hash maps each user to a
 * running total, and reserve adds to it only when the bound still holds. The Reservation it
 * returns is a move-only handle that gives its bytes back to release when it is destroyed or
 * overwritten. Users with nothing in flight have no entry.
 */
#include "platform/remote/UserBytesInFlight.h"

#include "platform/core/BothLanguages.h"

#include <utility>

// The source is left without an owner, so exactly one of the two objects releases the bytes.
UserBytesInFlight::Reservation::Reservation(Reservation &&other) noexcept
    : m_owner(std::exchange(other.m_owner, nullptr)), m_user(other.m_user), m_bytes(other.m_bytes)
{
}

UserBytesInFlight::Reservation &UserBytesInFlight::Reservation::operator=(Reservation &&other) noexcept
{
    if (this != &other) {
        // The bytes this object held are released before it takes over the other's.
        if (m_owner)
            m_owner->release(m_user, m_bytes);
        m_owner = std::exchange(other.m_owner, nullptr);
        m_user = other.m_user;
        m_bytes = other.m_bytes;
    }
    return *this;
}

UserBytesInFlight::Reservation::~Reservation()
{
    if (m_owner)
        m_owner->release(m_user, m_bytes);
}

std::optional<UserBytesInFlight::Reservation> UserBytesInFlight::reserve(int user, qint64 bytes)
{
    const std::lock_guard lock(m_mutex);
    // operator[] adds a zero entry for a new user. Example with a bound of 1000 and 600 in flight:
    // 500 more is refused, while 400 fits and brings the total to 1000.
    qint64 &inFlight = m_inFlight[user];
    if (inFlight + bytes > m_bound) {
        // A refused new user's zero entry is removed again, so users with nothing in flight leave
        // no entry.
        if (inFlight == 0)
            m_inFlight.remove(user);
        return std::nullopt;
    }
    inFlight += bytes;
    return Reservation(*this, user, bytes);
}

void UserBytesInFlight::release(int user, qint64 bytes)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_inFlight.find(user);
    // A release for a user with no entry changes nothing.
    if (found == m_inFlight.end())
        return;
    *found -= bytes;
    // The entry goes once its total reaches zero, which keeps the hash as small as the number of
    // users with bytes in flight.
    if (*found <= 0)
        m_inFlight.erase(found);
}

QString UserBytesInFlight::refusal(qint64 bytes) const
{
    return InBothLanguages(QStringLiteral("A call of %1 bytes was refused: the server is already reading or running "
                                          "other calls of this user, and one user may have at most %2 bytes of calls "
                                          "in flight. Send it again once they have ended."),
                           QStringLiteral("رُفض طلب من %1 بايت: الخادم يقرأ أو ينفذ طلبات أخرى لهذا المستخدم، وللمستخدم "
                                          "الواحد %2 بايت على الأكثر من الطلبات قيد التنفيذ. أعد إرساله بعد انتهائها."))
        .arg(bytes)
        .arg(m_bound);
}
