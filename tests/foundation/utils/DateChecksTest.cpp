#include "foundation/utils/DateChecks.h"

#include "tests/support/ErrorText.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(DateChecks, TheRefusalNamesTheDateTheRuleAndTheNumberInBothLanguages)
{
    EXPECT_EQ(errorOf([] {
                  RequireDate(VoucherDateName(), 14450230, DateNeed::Required, DateCalendars::GregorianOrHijri);
              }),
              QStringLiteral("The voucher date is a day of the calendar, yyyymmdd of the years 1900 to 2099 or of the "
                             "Hijri years 1300 to 1499; 14450230 is not one.\n"
                             "تاريخ السند يوم من أيام التقويم بالصيغة yyyymmdd من الأعوام 1900 إلى 2099 أو من الأعوام "
                             "الهجرية 1300 إلى 1499، وليس 14450230 منها."));
    const DateName delivery{QStringLiteral("the delivery date"), QStringLiteral("تاريخ التسليم")};
    EXPECT_EQ(errorOf([&] { RequireDate(delivery, 14450229, DateNeed::Required); }).section(u'\n', 0, 0),
              QStringLiteral("The delivery date is a day of the calendar, yyyymmdd of the years 1900 to 2099; 14450229 "
                             "is not one."));
    EXPECT_EQ(errorOf([&] { RequireDate(delivery, 0, DateNeed::Optional); }), QStringLiteral("(no error)"));
    EXPECT_NE(errorOf([&] { RequireDate(delivery, 0, DateNeed::Required); }), QStringLiteral("(no error)"));
}

// A typed date is taken exactly when the server takes the day that the screen would send: a day
// of the calendar, a Hijri one as its Gregorian day. Every other text is refused with the
// server's text, quoting the day that was read; nothing becomes another day.
TEST(DateChecks, ATypedDateIsStoredAsItsOwnDayOrRefusedWithTheServersText)
{
    const struct {
        const char *typed;
        int stored; // 0: refused
        int quoted; // the number the refusal names
    } cases[] = {
        {"14/12/2026", 20261214, 0}, {"2026/12/14", 20261214, 0}, // year first, as a right-to-left box shows it
        {" 5-3-2024 ", 20240305, 0}, {"29/02/2024", 20240229, 0},
        {"31/12/2099", 20991231, 0}, {"1/1/1900", 19000101, 0},
        {"29/2/1445", 20230914, 0},                               // 29 Safar 1445, stored as its Gregorian day
        {"1445/02/29", 20230914, 0}, {"30/12/1445", 20240706, 0}, // 1445 is a leap year: its last month has 30 days
        {"30/2/1445", 0, 14450230},                               // Safar has 29 days in this calendar
        {"30/12/1446", 0, 14461230}, {"1/1/1500", 0, 15000101},
        {"1/1/2100", 0, 21000101},   {"29/02/2025", 0, 20250229},
        {"31/04/2026", 0, 20260431}, {"1/13/2026", 0, 20261301},
        {"1/1/1899", 0, 18990101},   {"1/1/1300", 0, 18821111}, // a Hijri day whose Gregorian day the books do not keep
        {"14/12/26", 0, 261214},     {"", 0, 0},
        {"a/12/2026", 0, 0},         {"14//2026", 0, 0},
        {"14/12/2026/1", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        int stored = 0;
        const QString refusal = errorOf([&] {
            stored = TypedDate(QString::fromUtf8(c.typed), VoucherDateName(), DateCalendars::GregorianOrHijri);
        });
        if (c.stored != 0) {
            EXPECT_EQ(refusal, QStringLiteral("(no error)"));
            EXPECT_EQ(stored, c.stored);
            continue;
        }
        EXPECT_EQ(stored, 0);
        EXPECT_EQ(refusal, errorOf([&] {
                      RequireDate(VoucherDateName(), c.quoted, DateNeed::Required, DateCalendars::GregorianOrHijri);
                  }));
        EXPECT_TRUE(refusal.contains(QStringLiteral("; %1 is not one.").arg(c.quoted))) << refusal.toStdString();
    }
    // Where only Gregorian days are taken, a Hijri day is refused as it was typed.
    EXPECT_TRUE(errorOf([] {
                    TypedDate(QStringLiteral("29/2/1445"), VoucherDateName(), DateCalendars::Gregorian);
                }).contains(QStringLiteral("; 14450229 is not one.")));
}

} // namespace
