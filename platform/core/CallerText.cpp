/*
 * Cuts a caller's text to a bound and notes the full length after the cut.
 */
#include "platform/core/CallerText.h"

QString CallerText(const QString &text)
{
    return Shortened(text, CallerTextLength);
}

QString Shortened(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    qsizetype kept = length;
    // Keeps a surrogate pair from being split at the cut.
    if (kept > 0 && text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept) + QStringLiteral("... (%1 characters)").arg(text.size());
}
