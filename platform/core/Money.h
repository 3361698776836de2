#pragma once

#include <QString>
#include <QtGlobal>
#include <compare>

// An exact amount of money in ten-thousandths (four decimals), as the database's currency
// type held it. Amounts are never summed or compared as binary floating point.
class Money
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 tenThousandths) { return Money(tenThousandths); }
    static Money fromInteger(qint64 whole);
    // Rounded to four decimals, halves away from zero. Throws AppError when out of range or NaN.
    static Money fromDouble(double value);
    // "-12.5", "3", "0.0001", "1234.5678"; blanks around are allowed. More than four decimals,
    // anything else or an amount out of range throws AppError.
    static Money fromString(const QString &text);

    constexpr qint64 units() const { return m_units; }
    double toDouble() const { return double(m_units) / Scale; }
    // Always with exactly four decimals and "." ("-0.5000", "12.0000").
    QString toString() const;

    // Throw AppError on overflow.
    Money operator+(Money other) const;
    Money operator-(Money other) const;
    Money operator-() const;
    Money operator*(qint64 factor) const;
    Money &operator+=(Money other) { return *this = *this + other; }
    Money &operator-=(Money other) { return *this = *this - other; }

    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};
