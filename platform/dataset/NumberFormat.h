#pragma once

#include "platform/core/Money.h"

#include <QString>

// Numbers as text by format patterns, rounding in decimal
// (halves away from zero) so that money keeps every digit.
//
// A pattern has up to three sections separated by ";": positive, negative and zero. Without a
// negative section a negative number takes the first section with a leading "-". "0" is a
// digit that is always written, "#" one written only when needed, the first "." the decimal
// point, "," anywhere in the pattern groups the whole part by thousands, and text in single or
// double quotes or any other character is copied. Scientific patterns are not supported.
// "#,#" writes 1234.5 as "1,235" and 0 as nothing; "#,##0.00" writes -1234.5 as "-1,234.50".
QString FormatFloat(const QString &pattern, double value);
QString FormatFloat(const QString &pattern, Money value);
QString FormatFloat(const QString &pattern, qint64 value);

// The shortest text of a double with up to 15 significant digits: "0.1", "-2.5", "1E20".
QString FloatToText(double value);
// Every digit and no trailing zeros: "12.5", "0.3", "-7". The form an amount is typed and kept in.
QString MoneyToText(Money value);

// The one form an amount of money is shown in, on the screens and in the prints alike: thousands
// grouped and two decimals, the third and fourth only when the amount has them, so that no digit
// the books keep is hidden: "1,606.50", "0.125", "-7.00".
inline const QString MoneyDisplayFormat = QStringLiteral("#,##0.00##");
QString MoneyDisplayText(Money value);
