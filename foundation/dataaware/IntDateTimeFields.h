#pragma once

#include "platform/dataset/Field.h"

// An integer column holding a date yyyymmdd, shown and typed as day-month-year ("5-3-2019").
// It takes the days of either calendar (IsValidIntDate, the rule the server holds stored dates
// to), so one field serves whichever calendar the laboratory's setting writes.
class Tx11DateField : public IntegerField
{
public:
    explicit Tx11DateField(const QString &fieldName);

    // The typed date (TextToIntDate) as yyyymmdd; 0 for an empty text. Throws AppError "Invalid
    // Hijri date." for a Hijri year's text that is no day, else "Invalid date value." for any
    // text that is no day (Arabic when the application reads right-to-left).
    static int ParseDateText(const QString &text);

    QString asString() const override;
    // The Gregorian day of the integer; the zero date-time when null or no real day.
    QDateTime asDateTime() const override;

    void setAsVariant(const QVariant &value) override;
    void setAsString(const QString &value) override;
    void setAsDateTime(const QDateTime &value) override;
    bool isValidChar(QChar c) const override;

protected:
    QString getText(bool displayText) const override;
    // An empty text shows "Incorrect number." and empties the field.
    void applyText(const QString &text) override;
};

// A small integer column holding a time of day hhmm, shown and typed as "09:05", or with
// Format24 off as "09:05 am" (" ص"/" م" right-to-left).
class Tx11TimeField : public SmallIntField
{
public:
    explicit Tx11TimeField(const QString &fieldName);

    bool format24() const { return m_format24; }
    void setFormat24(bool on) { m_format24 = on; }

    QString asString() const override;
    // The time of day on the zero date; the zero date-time when null.
    QDateTime asDateTime() const override;

    void setAsVariant(const QVariant &value) override;
    // Throws AppError "Invalid Time value." for hours above 23 or minutes above 59, or the
    // conversion error of a text that is no time.
    void setAsString(const QString &value) override;
    void setAsDateTime(const QDateTime &value) override;
    bool isValidChar(QChar c) const override;

protected:
    QString getText(bool displayText) const override;
    // A text the time parser refuses (an empty one too) shows "Incorrect number." and empties
    // the field.
    void applyText(const QString &text) override;

private:
    bool m_format24 = true;
};
