/*
 * Keeps the counts of SessionStateBudget under its one mutex. An Account's hold works out the
 * totals that a change would leave, checks them against the three bounds, and only when every
 * check passes moves the account's bytes through move. The destructor moves the account's bytes to
 * zero and then passes the freed byte count to RemoteMemory::releaseAfterFreeing. Because every
 * change to m_total and m_perUser goes through move under the lock, the total always equals the
 * sum of the per-user counts.
 */
#include "server/remote/SessionStateBudget.h"

#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/remote/RemoteMemory.h"

namespace {

enum class Bound { Session, User, All };

// Builds the refusal for one bound in English and Arabic. Bound::All leaves the switch and takes
// the text after it. The mebibytes argument is the bound already divided by MiB, so the default
// perUser bound of 64 * MiB reads as 64.
QString RefusalText(Bound bound, qint64 mebibytes)
{
    switch (bound) {
    case Bound::Session:
        return InBothLanguages(QStringLiteral("The session would keep more than %1 MiB of the server's memory between "
                                              "its calls (its providers' names and SQL texts, its list of documents "
                                              "handed out); the change was not made."),
                               QStringLiteral("ستحتفظ الجلسة بأكثر من %1 ميغابايت من ذاكرة الخادم بين استدعاءاتها "
                                              "(أسماء مزوديها ونصوص SQL، وقائمة المستندات المسلمة)؛ ولم يُجرَ التغيير."))
            .arg(mebibytes);
    case Bound::User:
        return InBothLanguages(QStringLiteral("The sessions of this user would keep more than %1 MiB of the server's "
                                              "memory between their calls; the change was not made. Ending another of "
                                              "them makes room."),
                               QStringLiteral("ستحتفظ جلسات هذا المستخدم بأكثر من %1 ميغابايت من ذاكرة الخادم بين "
                                              "استدعاءاتها؛ ولم يُجرَ التغيير. وإنهاء جلسة أخرى منها يفسح المجال."))
            .arg(mebibytes);
    case Bound::All:
        break;
    }
    return InBothLanguages(QStringLiteral("The users' sessions together would keep more than %1 MiB of the server's "
                                          "memory between their calls; the change was not made. Try again shortly."),
                           QStringLiteral("ستحتفظ جلسات المستخدمين معاً بأكثر من %1 ميغابايت من ذاكرة الخادم بين "
                                          "استدعاءاتها؛ ولم يُجرَ التغيير. أعد المحاولة بعد قليل."))
        .arg(mebibytes);
}

} // namespace

// Gives back the session's whole count by moving it to zero for the same user, which erases the
// user's entry once it reaches zero. The memory release runs only after the lock is let go.
SessionStateBudget::Account::~Account()
{
    {
        const std::lock_guard lock(m_budget.m_mutex);
        m_budget.move(m_user, m_bytes, m_user, 0);
    }
    // The session's objects have freed what they held by now: the account is their first member.
    RemoteMemory::releaseAfterFreeing(m_bytes);
}

// A bound is checked only when the change grows what it counts. A session bound or total bound
// applies only when the bytes rise. The user bound applies whenever that user's sum rises, which
// includes the case where the same bytes pass from user 0 to a user who logs in. For example, with
// 10 MiB held for user 5, whose sessions hold 60 MiB in all, hold(12 MiB, 5) leaves 62 MiB and
// passes. hold(20 MiB, 5) would leave 70 MiB and is refused. Nothing is moved before all three
// checks pass.
void SessionStateBudget::Account::hold(qint64 bytes, int user)
{
    const std::lock_guard lock(m_budget.m_mutex);
    const Bounds &bounds = m_budget.m_bounds;
    const bool grows = bytes > m_bytes;
    const qint64 userBefore = m_budget.m_perUser.value(user);
    const qint64 userAfter = userBefore - (user == m_user ? m_bytes : 0) + bytes;
    if (grows && bytes > bounds.perSession)
        throw AppError(RefusalText(Bound::Session, bounds.perSession / MiB));
    if (userAfter > userBefore && userAfter > bounds.perUser)
        throw AppError(RefusalText(Bound::User, bounds.perUser / MiB));
    if (grows && m_budget.m_total + bytes - m_bytes > bounds.total)
        throw AppError(RefusalText(Bound::All, bounds.total / MiB));
    m_budget.move(m_user, m_bytes, user, bytes);
    m_user = user;
    m_bytes = bytes;
}

// The budget is a function-local static, built once on the first call. Its initialization is
// thread-safe.
SessionStateBudget &SessionStateBudget::server()
{
    static SessionStateBudget budget;
    return budget;
}

qint64 SessionStateBudget::heldBytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_total;
}

qint64 SessionStateBudget::heldBytes(int user) const
{
    const std::lock_guard lock(m_mutex);
    return m_perUser.value(user);
}

// For example, move(0, 3 MiB, 5, 4 MiB) takes 3 MiB from user 0, erasing the entry once it falls
// to zero or below, adds 4 MiB to user 5 and raises the total by 1 MiB. A zero on either side
// touches no entry.
void SessionStateBudget::move(int fromUser, qint64 fromBytes, int toUser, qint64 toBytes)
{
    if (fromBytes != 0) {
        const auto from = m_perUser.find(fromUser);
        if (from != m_perUser.end() && (*from -= fromBytes) <= 0)
            m_perUser.erase(from);
    }
    if (toBytes != 0)
        m_perUser[toUser] += toBytes;
    m_total += toBytes - fromBytes;
}
