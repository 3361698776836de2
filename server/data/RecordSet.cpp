/*
 * Reads a fetched row's value by field name, matched without letter case, and throws AppError for
 * an unknown name.
 */
#include "server/data/RecordSet.h"

#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"

int RecordSet::fieldIndex(const QString &name) const
{
    // A linear scan; when two field names differ only in case, the first one wins.
    for (int i = 0; i < fieldNames.size(); ++i) {
        if (fieldNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant RecordSet::value(int row, const QString &field) const
{
    const int column = fieldIndex(field);
    if (column < 0)
        throw AppError(
            InBothLanguages(QStringLiteral("Field '%1' not found"), QStringLiteral("الحقل '%1' غير موجود")).arg(field));
    return rows.at(row).at(column);
}
