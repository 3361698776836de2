#include "server/remote/SessionGate.h"

#include "platform/core/Errors.h"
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
