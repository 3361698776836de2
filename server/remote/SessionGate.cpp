#include "server/remote/SessionGate.h"

#include "foundation/utils/Log.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/remote/RemoteMessage.h"
#include "platform/remote/RemoteSession.h"

#include <QSet>

bool IsAnonymousCall(const QString &className, const QString &methodName)
{
    static const QSet<QString> anonymous = {
        QStringLiteral("TMethodAdmin.GetVersion"),
        QStringLiteral("TMethodAdmin.ErrorMessage"),
        QStringLiteral("TMethodAdmin.ErrorMessageCode"),
        QStringLiteral("TUserSecurity.Login_User"),
        QStringLiteral("TUserSecurity.ErrorMessage"),
    };
    return anonymous.contains(className + QLatin1Char('.') + methodName);
}

void RefuseAnonymousCall(const RemoteSession &session, const RemoteCall &call)
{
    if (!session.loggedInUser() && !IsAnonymousCall(call.className, call.methodName))
        throw AppError(QString::fromLatin1(NotLoggedInText));
}

void EndSessionOfLostAccount(RemoteSession &session, const QString &className, const QString &methodName,
                             db::Connection &connection)
{
    const std::optional<int> user = session.loggedInUser();
    if (!user || IsAnonymousCall(className, methodName))
        return;
    // The account as the login finds it: a user (Parent_id above 0) with a stored password.
    const bool mayLogIn = connection
                              .scalar(QStringLiteral("SELECT count(*) FROM secUsers WHERE User_id = ?1 AND "
                                                     "Parent_id > 0 AND length(User_pass) > 0"),
                                      {*user})
                              .toInt()
                          > 0;
    if (mayLogIn)
        return;
    session.clearLoggedInUser();
    WriteLogLine(QStringLiteral("The session of user %1 from %2 ended: its account may no longer log in.")
                     .arg(*user)
                     .arg(session.peerAddress()));
    throw AppError(QString::fromLatin1(AccountGoneText));
}
