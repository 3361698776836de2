#include "server/remote/SessionGate.h"

#include "foundation/common/SharedRefusals.h"
#include "foundation/utils/Log.h"
#include "platform/core/Errors.h"
#include "platform/db/Statement.h"
#include "platform/db/TableCommits.h"
#include "platform/remote/RemoteSession.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/security/AccountExpiry.h"
#include "server/security/SessionRefusals.h"

void RefuseAnonymousCall(const RemoteSession &session, bool methodAllowsAnonymous)
{
    if (!session.loggedInUser() && !methodAllowsAnonymous)
        throw AppError(NotLoggedInRefusal().inBothLanguages());
}

namespace {

// Counted from the start, so that every statement that writes the accounts moves the count.
const db::WatchedTable Accounts("secUsers");
// A check's stamp holds the count of the accounts' changes times this, plus the day yyyymmdd.
constexpr quint64 DaysInStamp = 100000000;

} // namespace

void EndSessionOfLostAccount(RemoteSession &session, Tx11AdoConnection &database, int today)
{
    const std::optional<int> user = session.loggedInUser();
    if (!user)
        return;
    // Read before the account: a change committed after this read moves the count again. The
    // day goes into the stamp too, since an expiry date passes without any write.
    const quint64 stamp = Accounts.commits() * DaysInStamp + quint64(today);
    if (session.loginCheckStamp() == stamp || !database.Connected())
        return;
    // The account as the login finds it: a user (Parent_id above 0) with a stored password,
    // not expired.
    const auto connection = database.connectionOutsideTransaction();
    db::Statement account(*connection, QStringLiteral("SELECT Expires, Expire_date FROM secUsers WHERE User_id = ?1 "
                                                      "AND Parent_id > 0 AND length(User_pass) > 0"));
    account.bind(1, *user);
    const bool mayLogIn = account.next()
                          && !AccountExpired(int(account.toInt64(0)), int(account.toInt64(1)), today);
    if (mayLogIn) {
        session.setLoginCheckStamp(stamp);
        return;
    }
    session.clearLoggedInUser();
    WriteLogLine(QStringLiteral("The session of user %1 from %2 ended: its account may no longer log in.")
                     .arg(*user)
                     .arg(session.peerAddress()));
    throw AppError(AccountGoneText());
}
