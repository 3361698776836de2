#include "server/security/SessionRefusals.h"

#include "platform/core/BothLanguages.h"

QString NotLoggedInText()
{
    return InBothLanguages(QStringLiteral("Not logged in."), QStringLiteral("لم يتم تسجيل الدخول."));
}

QString AccountGoneText()
{
    return InBothLanguages(QStringLiteral("The account of this session no longer exists or may no longer log in; the "
                                          "session has ended."),
                           QStringLiteral("حساب هذه الجلسة لم يعد موجوداً أو لم يعد بإمكانه الدخول؛ وانتهت الجلسة."));
}

QString NoTaskPermissionText()
{
    return InBothLanguages(QStringLiteral("You do not have permission to do this task"),
                           QStringLiteral("ليس لديك الصلاحية لعمل هذه الوظيفة"));
}
