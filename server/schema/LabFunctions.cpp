#include "server/schema/LabFunctions.h"

#include "foundation/utils/IntDates.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <sqlite3.h>

namespace {

// The functions answered varchar(10): a longer text came back cut.
constexpr int ResultWidth = 10;

enum class Language { English = 0, Arabic = 1 };

std::optional<Language> languageOf(int rightLeft)
{
    if (rightLeft == 0)
        return Language::English;
    if (rightLeft == 1)
        return Language::Arabic;
    return std::nullopt;
}

// Thrown inside a function body and turned into the statement's error.
struct ArgumentError
{
    QString text;
};

// An int parameter: NULL stays absent, a number or numeric text is taken (a fraction is cut as a
// conversion to int cuts it), anything else or a value outside 32 bits is an error.
std::optional<int> intArgument(sqlite3_value *value, const char *function)
{
    switch (sqlite3_value_numeric_type(value)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER: {
        const sqlite3_int64 number = sqlite3_value_int64(value);
        if (number >= INT32_MIN && number <= INT32_MAX)
            return static_cast<int>(number);
        break;
    }
    case SQLITE_FLOAT: {
        const double number = sqlite3_value_double(value);
        if (number > double(INT32_MIN) - 1 && number < double(INT32_MAX) + 1)
            return static_cast<int>(number);
        break;
    }
    default:
        break;
    }
    const auto shown = reinterpret_cast<const char *>(sqlite3_value_text(value));
    throw ArgumentError{
        InBothLanguages(QStringLiteral("%1: \"%2\" is not an integer"), QStringLiteral("%1: \"%2\" ليس عدداً صحيحاً"))
            .arg(QLatin1String(function), QString::fromUtf8(shown))};
}

// Reads every argument as an int; false when one of them is NULL (the function's result is NULL).
template <std::size_t N>
bool intArguments(sqlite3_value **argv, const char *function, std::array<int, N> &out)
{
    for (std::size_t i = 0; i < N; ++i) {
        const std::optional<int> value = intArgument(argv[i], function);
        if (!value)
            return false;
        out[i] = *value;
    }
    return true;
}

void setText(sqlite3_context *context, const QString &text)
{
    const QByteArray utf8 = text.left(ResultWidth).toUtf8();
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Saturday 1 .. Friday 7.
QString dayName(int dayNo, int rightLeft)
{
    static const QStringList english = {"Saturday", "Sunday",   "Monday", "Tuesday",
                                        "Wednesday", "Thursday", "Friday"};
    static const QStringList arabic = {"السبت",    "الاحد",  "الاثنين", "الثلاثاء",
                                       "الاربعاء", "الخميس", "الجمعة"};
    const std::optional<Language> language = languageOf(rightLeft);
    if (!language || dayNo < 1 || dayNo > 7)
        return QString();
    return (*language == Language::English ? english : arabic).at(dayNo - 1);
}

QDate gregorianDate(int year, int month, int day)
{
    if (year < 1 || year > 9999)
        return QDate();
    return QDate(year, month, day);
}

// Day 30 of a 29-day month converts to the next month's first day: such a date is refused.
QDate hijriDate(int year, int month, int day)
{
    if (month < 1 || month > 12 || day < 1 || day > 30)
        return QDate();
    int gregorianDay = day, gregorianMonth = month, gregorianYear = year;
    HijriToGregorian(gregorianDay, gregorianMonth, gregorianYear);
    const QDate date = gregorianDate(gregorianYear, gregorianMonth, gregorianDay);
    if (!date.isValid())
        return QDate();
    int backDay = date.day(), backMonth = date.month(), backYear = date.year();
    GregorianToHijri(backDay, backMonth, backYear);
    return backYear == year && backMonth == month && backDay == day ? date : QDate();
}

// The real day of an integer date yyyymmdd, read as a Hijri date when hijri is 1.
QDate dateOf(int intDate, int hijri)
{
    QDate date;
    if (intDate >= 10000000 && intDate <= 99999999) {
        const int year = intDate / 10000, month = intDate % 10000 / 100, day = intDate % 100;
        date = hijri == 1 ? hijriDate(year, month, day) : gregorianDate(year, month, day);
    }
    if (!date.isValid())
        throw ArgumentError{
            InBothLanguages(QStringLiteral("%1 is not a valid %2 date")
                                .arg(intDate)
                                .arg(hijri == 1 ? QStringLiteral("Hijri") : QStringLiteral("yyyymmdd")),
                            QStringLiteral("%1 ليس تاريخاً %2 صحيحاً")
                                .arg(intDate)
                                .arg(hijri == 1 ? QStringLiteral("هجرياً") : QStringLiteral("yyyymmdd")))};
    return date;
}

int dateDayNo(int intDate, int hijri)
{
    // Qt counts Monday 1 .. Sunday 7; the system counts Saturday 1 .. Friday 7.
    return (dateOf(intDate, hijri).dayOfWeek() + 1) % 7 + 1;
}

QString intToDateStr(int intDate, int rightLeft)
{
    // Cut from the digits as LEFT, SUBSTRING and RIGHT cut: a short number gives short pieces.
    const QString digits = QString::number(intDate);
    const QString year = digits.left(4);
    const QString month = digits.mid(4, 2);
    const QString day = digits.right(2);
    switch (rightLeft) {
    case 0:
        return day + '/' + month + '/' + year;
    case 1:
        return year + '/' + month + '/' + day;
    default:
        return digits;
    }
}

// hh:mm from hours and minutes, with the day-half mark when showAm is 1. No text when the mark's
// language is unknown, since text joined with a missing mark is null.
std::optional<QString> timeStr(int value, int perHour, int showAm, int rightLeft)
{
    if (value <= 0)
        return QString();
    int hours = value / perHour;
    const int minutes = value % perHour;
    QString mark;
    if (showAm == 1) {
        const std::optional<Language> language = languageOf(rightLeft);
        if (!language)
            return std::nullopt;
        const bool afternoon = hours > 11;
        if (*language == Language::English)
            mark = afternoon ? QStringLiteral("p") : QStringLiteral("a");
        else
            mark = afternoon ? QStringLiteral("م") : QStringLiteral("ص");
        if (hours > 12)
            hours -= 12;
    }
    return QStringLiteral("%1:%2").arg(hours, 2, 10, QChar('0')).arg(minutes, 2, 10, QChar('0')) + mark;
}

// Runs a function body, turning a bad argument into the statement's error.
template <typename Body>
void guarded(sqlite3_context *context, Body body)
{
    try {
        body();
    } catch (const ArgumentError &error) {
        const QByteArray utf8 = error.text.toUtf8();
        sqlite3_result_error(context, utf8.constData(), int(utf8.size()));
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(context);
    }
}

void dayNameFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    guarded(context, [&] {
        std::array<int, 2> a{};
        if (intArguments(argv, "DayName", a))
            setText(context, dayName(a[0], a[1]));
    });
}

void dateDayNameFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    guarded(context, [&] {
        std::array<int, 3> a{};
        if (intArguments(argv, "DateDayName", a))
            setText(context, dayName(dateDayNo(a[0], a[1]), a[2]));
    });
}

void dateDayNoFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    guarded(context, [&] {
        std::array<int, 2> a{};
        if (intArguments(argv, "DateDayNo", a))
            sqlite3_result_int(context, dateDayNo(a[0], a[1]));
    });
}

void intToDateStrFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    guarded(context, [&] {
        std::array<int, 2> a{};
        if (intArguments(argv, "IntToDateStr", a))
            setText(context, intToDateStr(a[0], a[1]));
    });
}

template <int PerHour>
void timeStrFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    guarded(context, [&] {
        std::array<int, 3> a{};
        if (!intArguments(argv, PerHour == 100 ? "sp_IntToTimeStr" : "sp_MinIndexToTimeStr", a))
            return;
        if (const std::optional<QString> text = timeStr(a[0], PerHour, a[1], a[2]))
            setText(context, *text);
    });
}

} // namespace

void registerLabFunctions(db::Connection &connection)
{
    sqlite3 *handle = connection.handle();
    struct Function
    {
        const char *name;
        int arguments;
        void (*body)(sqlite3_context *, int, sqlite3_value **);
    };
    static constexpr Function functions[] = {
        {"DayName", 2, dayNameFunction},
        {"DateDayName", 3, dateDayNameFunction},
        {"DateDayNo", 2, dateDayNoFunction},
        {"IntToDateStr", 2, intToDateStrFunction},
        {"sp_IntToTimeStr", 3, timeStrFunction<100>},
        {"sp_MinIndexToTimeStr", 3, timeStrFunction<60>},
    };
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (const Function &function : functions) {
        const int rc = sqlite3_create_function_v2(handle, function.name, function.arguments, flags, nullptr,
                                                  function.body, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw AppError(InBothLanguages(QStringLiteral("Cannot register the SQL function %1: %2"),
                                           QStringLiteral("تعذر تسجيل دالة SQL %1: %2"))
                               .arg(QLatin1String(function.name), QString::fromUtf8(sqlite3_errmsg(handle))));
    }
}
