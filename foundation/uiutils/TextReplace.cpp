/*
 * Applies StrReplace once per pattern, in list order, each pass working on the output of the pass
 * before, so a later pattern can match text that an earlier replacement put in.
 */
#include "foundation/uiutils/TextReplace.h"

#include "foundation/uiutils/MessageBoxes.h"

QString Replace(const QString &text, const QStringList &patterns, const QStringList &replacements,
                ReplaceFlags flags)
{
    if (patterns.size() != replacements.size())
        ShowErrorAbort(QStringLiteral("Replace: number of patterns doesn't match number of data elements."));
    QString out = text;
    for (qsizetype i = 0; i < patterns.size(); ++i)
        out = StrReplace(out, patterns[i], replacements[i], flags);
    return out;
}
