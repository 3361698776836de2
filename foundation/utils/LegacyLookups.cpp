/*
 * Both stubs throw through RaiseErrorText, which is declared noreturn, so they need no return
 * statement and never read their arguments.
 */
#include "foundation/utils/LegacyLookups.h"

#include "foundation/utils/LegacyBase.h"

QVariant SelectValue(const QString &, const QString &, const QString &)
{
    RaiseErrorText(QStringLiteral("Database not specified."));
}

QVariant SumValue(const QString &, const QString &, const QString &)
{
    RaiseErrorText(QStringLiteral("Database not specified."));
}
