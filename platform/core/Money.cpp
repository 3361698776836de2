#include "platform/core/Money.h"

#include "platform/core/Errors.h"

#include <cmath>
#include <limits>

namespace {

[[noreturn]] void outOfRange()
{
    throw AppError(QStringLiteral("Money amount out of range."), QStringLiteral("المبلغ خارج النطاق."));
}

// Runs one overflow-checked builtin and answers its result, or throws when it overflowed.
template <typename Op>
qint64 checked(Op op)
{
    qint64 result = 0;
    // The builtins return true on overflow, having stored a wrapped result that is then dropped.
    if (op(&result))
        outOfRange();
    return result;
}

} // namespace

Money Money::fromInteger(qint64 whole)
{
    return Money(checked([&](qint64 *r) { return __builtin_mul_overflow(whole, Scale, r); }));
}

Money Money::fromDouble(double value)
{
    // Example: 1.23456 scales to about 12345.6 and rounds to 12346 units; std::round takes halves
    // away from zero.
    const double scaled = std::round(value * Scale);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9223372036854775808.0)
        outOfRange();
    return Money(qint64(scaled));
}

Money Money::fromString(const QString &text)
{
    const QString trimmed = text.trimmed();
    const auto invalid = [&text]() -> Money {
        throw AppError(QStringLiteral("'%1' is not a valid amount.").arg(text),
                       QStringLiteral("'%1' ليس مبلغاً صحيحاً.").arg(text));
    };
    qsizetype i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed[i] == u'-' || trimmed[i] == u'+'))
        negative = trimmed[i++] == u'-';
    qint64 units = 0;
    int digits = 0;
    int decimals = -1;
    for (; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        // Only the first point starts the decimals; a second one counts as an invalid character.
        if (c == u'.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < u'0' || c > u'9')
            return invalid();
        if (decimals >= 0 && ++decimals > 4)
            return invalid();
        // Example: "-12.5" gathers 125 here with one decimal; the loop below scales it three times
        // to 125000, which is then negated to -12.5000.
        if (__builtin_mul_overflow(units, qint64(10), &units) || __builtin_add_overflow(units, qint64(c.unicode() - u'0'), &units))
            outOfRange();
        ++digits;
    }
    // A lone sign or a lone point has no digits.
    if (digits == 0)
        return invalid();
    for (int d = std::max(decimals, 0); d < 4; ++d) {
        if (__builtin_mul_overflow(units, qint64(10), &units))
            outOfRange();
    }
    return Money(negative ? -units : units);
}

QString Money::toString() const
{
    // Negating in unsigned arithmetic keeps the most negative amount's magnitude representable.
    const quint64 magnitude = m_units < 0 ? quint64(0) - quint64(m_units) : quint64(m_units);
    const QString fraction = QString::number(magnitude % Scale).rightJustified(4, u'0');
    return (m_units < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / Scale) + u'.' + fraction;
}

Money Money::operator+(Money other) const
{
    return Money(checked([&](qint64 *r) { return __builtin_add_overflow(m_units, other.m_units, r); }));
}

Money Money::operator-(Money other) const
{
    return Money(checked([&](qint64 *r) { return __builtin_sub_overflow(m_units, other.m_units, r); }));
}

Money Money::operator-() const
{
    // The most negative value has no positive counterpart.
    if (m_units == std::numeric_limits<qint64>::min())
        outOfRange();
    return Money(-m_units);
}

Money Money::operator*(qint64 factor) const
{
    return Money(checked([&](qint64 *r) { return __builtin_mul_overflow(m_units, factor, r); }));
}
