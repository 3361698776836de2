/*
 * Counts the accounts that can edit permissions and log in, and refuses a change that takes that
 * count from some to none, so a caller counts before and after its change.
 */
#include "server/security/Administrators.h"

#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"

int CountAdministrators(db::Connection &connection)
{
    // Groups (Parent_id 0) never count; 16 is Features bit 4, and a NULL password counts as empty.
    return connection
        .scalar(QStringLiteral("SELECT count(*) FROM secUsers WHERE Parent_id > 0 AND (Features & 16) <> 0 "
                               "AND ifnull(User_pass, '') <> ''"))
        .toInt();
}

void KeepAnAdministrator(int before, int after)
{
    if (before > 0 && after == 0)
        throw AppError(InBothLanguages(QStringLiteral("No account that can edit permissions and log in would be left."),
                                       QStringLiteral("لن يبقى أي حساب له حق تعديل الصلاحيات ويمكنه الدخول.")));
}
