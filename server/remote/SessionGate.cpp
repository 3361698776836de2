#include "server/remote/SessionGate.h"

#include "foundation/utils/Log.h"
#include "platform/core/Errors.h"
#include "platform/db/TableCommits.h"
#include "platform/remote/RemoteSession.h"
#include "server/data/Tx11AdoConnection.h"

void RefuseAnonymousCall(const RemoteSession &session, bool methodAllowsAnonymous)
{
    if (!session.loggedInUser() && !methodAllowsAnonymous)
        throw AppError(QString::fromLatin1(NotLoggedInText));
}

namespace {

// Counted from the start, so that every statement that writes the accounts moves the count.
const db::WatchedTable Accounts("secUsers");

} // namespace

void EndSessionOfLostAccount(RemoteSession &session, Tx11AdoConnection &database)
{
    const std::optional<int> user = session.loggedInUser();
    if (!user)
        return;
    // Read before the account: a change committed after this read moves the count again.
    const quint64 accountChanges = Accounts.commits();
    if (session.loginCheckStamp() == accountChanges || !database.Connected())
        return;
    // The account as the login finds it: a user (Parent_id above 0) with a stored password.
    const bool mayLogIn = database.connectionOutsideTransaction()
                              ->scalar(QStringLiteral("SELECT count(*) FROM secUsers WHERE User_id = ?1 AND "
                                                     "Parent_id > 0 AND length(User_pass) > 0"),
                                      {*user})
                              .toInt()
                          > 0;
    if (mayLogIn) {
        session.setLoginCheckStamp(accountChanges);
        return;
    }
    session.clearLoggedInUser();
    WriteLogLine(QStringLiteral("The session of user %1 from %2 ended: its account may no longer log in.")
                     .arg(*user)
                     .arg(session.peerAddress()));
    throw AppError(QString::fromLatin1(AccountGoneText));
}
