/*
 * Joins an English and an Arabic text with one newline between.
 */
#include "platform/core/BothLanguages.h"

QString InBothLanguages(const QString &english, const QString &arabic)
{
    return english + QLatin1Char('\n') + arabic;
}
