/*
 * Turns a single looked-up value into the text a screen shows.
 */
#include "client/core/ScreenLookups.h"

ScreenLookups::~ScreenLookups() = default;

QString ShownLookup(ScreenLookups &lookups, const QString &table, const QString &field, const QString &criteria)
{
    const QVariant value = lookups.DLookup(table, field, criteria);
    // A null value and a "0" both come out as empty text.
    const QString text = value.isNull() ? QString() : value.toString();
    return text == QLatin1String("0") ? QString() : text;
}
