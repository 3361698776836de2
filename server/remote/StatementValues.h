#pragma once

#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/core/Money.h"
#include "platform/db/Statement.h"

// The column as an integer; a NULL is refused rather than read as 0.
inline int RequiredInt(const db::Statement &statement, int column)
{
    if (statement.isNull(column))
        throw AppError(
            InBothLanguages(QStringLiteral("The column %1 holds no value."), QStringLiteral("العمود %1 لا يحمل قيمة."))
                .arg(statement.columnName(column)));
    return static_cast<int>(statement.toInt64(column));
}

// A REAL column read into the exact type; NULL counts as 0.
inline Money MoneyColumn(const db::Statement &statement, int column)
{
    return statement.isNull(column) ? Money() : Money::fromDouble(statement.toDouble(column));
}
