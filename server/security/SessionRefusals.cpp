/*
 * Builds the bilingual text that ends a session whose account may no longer log in.
 */
#include "server/security/SessionRefusals.h"

#include "platform/core/BothLanguages.h"

QString AccountGoneText()
{
    return InBothLanguages(QStringLiteral("The account of this session no longer exists or may no longer log in; the "
                                          "session has ended."),
                           QStringLiteral("حساب هذه الجلسة لم يعد موجوداً أو لم يعد بإمكانه الدخول؛ وانتهت الجلسة."));
}
