#pragma once

#include "foundation/utils/TextUtils.h"

#include <QString>
#include <QStringList>

// StrReplace of each pattern by the replacement at the same position, in order, each on the
// result of the one before. Lists of different lengths show the error box and abort silently.
QString Replace(const QString &text, const QStringList &patterns, const QStringList &replacements,
                ReplaceFlags flags);
