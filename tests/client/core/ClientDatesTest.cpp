/*
 * Tests the client's date helpers on integer dates written as yyyymmdd: due-date colours, slash
 * text, moving dates into the calendar the setup chooses, the date picker and the server's date.
 * SetupCalendar switches the published setup's Hijri flag for one scope and restores it, and
 * WithCalendar answers the one calendar window an action opens.
 */
#include "client/core/ClientDates.h"

#include "foundation/common/SetupData.h"
#include "foundation/controls/FormCalendar.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/utils/IntDates.h"
#include "tests/client/core/CurrentSessionFixture.h"
#include "tests/support/ModalBoxes.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace {

// Today as a Gregorian yyyymmdd number, the form the helpers return.
int Today()
{
    return DateToIntDate(DateToDateTime(QDate::currentDate()));
}

TEST(DueDateColor, ColoursByTheDaysLeftFromTheServersDate)
{
    // A colour no case expects, so an untouched output stays visible.
    constexpr WinColor::Value Unset = 0x123456;
    const int server = 20240228; // across the end of a leap February
    // Days left from the server's 20240228 decide the colour. A past date or seven days and more
    // give white, 0 to 2 days give red, and 3, 4, 5 and 6 days give one colour each; counting 29
    // February puts 20240302 at three days. A Hijri form of that day colours like the Gregorian
    // one.
    const struct {
        int delivery;
        QColor expected;
    } cases[] = {
        {20240227, Qt::white},
        {20240228, Qt::red},
        {20240229, Qt::red},
        {20240301, Qt::red},
        {20240302, QColor(0xFD, 0xB5, 0x6C)},
        {20240303, Qt::yellow},
        {20240304, QColor(0, 0x80, 0)},
        {20240305, Qt::blue},
        {20240306, Qt::white},
        {20250228, Qt::white},
        {ConvertIntDateCalendar(20240302), QColor(0xFD, 0xB5, 0x6C)},
    };
    for (const auto &c : cases) {
        WinColor::Value color = Unset;
        DueDateColor(c.delivery, server, color);
        EXPECT_EQ(WinColor::toQColor(color), c.expected) << c.delivery;
    }
    for (const int unset : {0, 20240231, 20241301, -5}) {
        WinColor::Value color = Unset;
        DueDateColor(unset, server, color);
        EXPECT_EQ(color, Unset) << unset << " is no date and leaves the colour";
    }
}

TEST(ClientDates, SlashTextDropsLeadingZeros)
{
    // Day, month and year are joined by " / " without leading zeros, e.g. 20240305 gives 5 / 3 /
    // 2024; a Hijri year is written the same way.
    EXPECT_EQ(IntDateToSlashText(20240305), "5 / 3 / 2024");
    EXPECT_EQ(IntDateToSlashText(14451230), "30 / 12 / 1445");
}

// The setup's calendar flag for one scope.
class SetupCalendar
{
public:
    // Copies the current setup, changes only UseHijriDate and publishes it; the destructor
    // publishes the saved copy back, so the calendar choice ends with the scope.
    explicit SetupCalendar(bool hijri) : m_saved(*SetupData())
    {
        TAppSetupDataRec record = m_saved;
        record.UseHijriDate = hijri;
        PublishSetupData(record);
    }
    ~SetupCalendar() { PublishSetupData(m_saved); }

private:
    TAppSetupDataRec m_saved;
};

TEST(ClientDates, OnlyGregorianDatesMoveIntoAHijriSetup)
{
    const int hijri = ConvertIntDateCalendar(20240305);
    {
        SetupCalendar gregorianSetup(false);
        EXPECT_EQ(IntDateToSetupCalendar(20240305), 20240305);
        EXPECT_EQ(IntDateToSetupCalendar(hijri), hijri);
        EXPECT_EQ(DateToSetupIntDate(DateToDateTime(QDate(2024, 3, 5))), 20240305);
    }
    SetupCalendar hijriSetup(true);
    // Switched to Hijri, Gregorian input converts, and both the integer and the QDate form give
    // the same Hijri day.
    EXPECT_EQ(IntDateToSetupCalendar(20240305), hijri);
    EXPECT_EQ(IntDateToSetupCalendar(hijri), hijri) << "a Hijri date stays as it is";
    EXPECT_EQ(IntDateToSetupCalendar(0), 0);
    EXPECT_EQ(DateToSetupIntDate(DateToDateTime(QDate(2024, 3, 5))), hijri);
}

// Runs the action with the calendar that opens answered by answer.
int WithCalendar(const std::function<int()> &action, const std::function<void(TTFormCalendar &)> &answer)
{
    // Each modal window goes to the callback; the ASSERT only leaves the callback, and the count
    // check after the action requires exactly one window.
    ModalAnswer modal([&](QWidget *box) {
        auto *calendar = qobject_cast<TTFormCalendar *>(box);
        ASSERT_NE(calendar, nullptr);
        answer(*calendar);
    });
    const int result = action();
    EXPECT_EQ(modal.count(), 1);
    return result;
}

void ClickOk(TTFormCalendar &calendar)
{
    calendar.findChild<Tx11SpeedButton *>(QStringLiteral("btnOk"))->Click();
}

TEST(PickDate, ZeroOpensOnTodayInTheRequestedCalendar)
{
    // For each calendar, a zero date opens the picker on today, converted for a Hijri request, and
    // OK returns 1 and writes that day back.
    for (const bool hijri : {false, true}) {
        int date = 0;
        int shown = 0;
        EXPECT_EQ(WithCalendar([&] { return int(PickDate(date, hijri)); },
                               [&](TTFormCalendar &calendar) {
                                   shown = calendar.CurrentDate;
                                   ClickOk(calendar);
                               }),
                  1);
        const int today = hijri ? ConvertIntDateCalendar(Today()) : Today();
        EXPECT_EQ(shown, today);
        EXPECT_EQ(date, today);
    }
}

TEST(PickDate, TheChosenDayComesBackInTheRequestedCalendar)
{
    // The user switches the picker to Hijri; the caller asked for Gregorian and gets it.
    int date = 20240305;
    EXPECT_TRUE(WithCalendar([&] { return int(PickDate(date, false)); },
                             [](TTFormCalendar &calendar) {
                                 // Switches the picker's calendar with its second radio button;
                                 // the Hijri day it then holds still comes back as the Gregorian
                                 // 20240305.
                                 calendar.findChild<QButtonGroup *>()->button(1)->click();
                                 EXPECT_TRUE(IsHijriIntDate(calendar.CurrentDate));
                                 ClickOk(calendar);
                             }));
    EXPECT_EQ(date, 20240305);

    date = ConvertIntDateCalendar(20240305);
    EXPECT_TRUE(WithCalendar([&] { return int(PickDate(date, true)); }, ClickOk));
    EXPECT_EQ(date, ConvertIntDateCalendar(20240305));
}

TEST(PickDate, CancelLeavesTheDate)
{
    int date = 20240305;
    EXPECT_FALSE(WithCalendar(
        [&] { return int(PickDate(date, false)); },
        [](TTFormCalendar &calendar) { calendar.findChild<Tx11SpeedButton *>(QStringLiteral("btnCancel"))->Click(); }));
    EXPECT_EQ(date, 20240305);
}

TEST(PickDate, ValueStartsOnlyAtAValidDateAndAnswersZeroOnCancel)
{
    int shown = 0;
    // An impossible month 13 makes the picker start on today; a valid start comes back unchanged
    // on OK, and closing the window instead gives 0.
    EXPECT_EQ(WithCalendar([] { return PickDateValue(false, 20241301); },
                           [&](TTFormCalendar &calendar) {
                               shown = calendar.CurrentDate;
                               ClickOk(calendar);
                           }),
              Today());
    EXPECT_EQ(shown, Today());
    EXPECT_EQ(WithCalendar([] { return PickDateValue(false, 20240305); }, ClickOk), 20240305);
    EXPECT_EQ(
        WithCalendar([] { return PickDateValue(false, 20240305); }, [](TTFormCalendar &calendar) { calendar.close(); }),
        0);
}

// Uses the session fixture so ServerDate has a current session to ask.
class ServerDateTest : public CurrentSessionTest
{
};

TEST_F(ServerDateTest, TheDateComesFromTheServersClock)
{
    // The server runs on this machine, so its day is today's (or the next, at midnight).
    const int date = ServerDate();
    EXPECT_TRUE(date == Today() || date == DateToIntDate(DateToDateTime(QDate::currentDate().addDays(1)))) << date;
}

} // namespace
