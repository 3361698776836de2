/*
 * Exercises the date picker TTFormCalendar from the outside. ShownCalendar builds one, sets its
 * calendar kind and a date stored as year * 10000 + month * 100 + day, and shows it. It then reads
 * back the grid of 6 week columns by 7 day rows, the marked day, the edits found by object name
 * and the OK button. Each test drives the picker through its arrows, calendar radio buttons,
 * edits, OK or Escape, and checks CurrentDate, the captions and which buttons are enabled. The
 * same integer form holds Gregorian or Hijri dates, chosen by IsHijri.
 */
#include "foundation/controls/FormCalendar.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/controls/Tx11Panel.h"
#include "foundation/controls/Tx11RadioButton.h"
#include "foundation/utils/IntDates.h"
#include "tests/foundation/controls/ControlsTestSupport.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"

#include <QButtonGroup>
#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A picker shown (not run) at a date, so that its before-open has filled it.
struct ShownCalendar
{
    // A QPointer turns null if the picker deletes itself, so the delete in the destructor is then
    // a no-op instead of a second delete.
    QPointer<TTFormCalendar> form = new TTFormCalendar;

    ShownCalendar(int date, bool hijri)
    {
        // Both values are set before ShowActive, because the grid, marked day and edits are filled
        // when the picker is shown.
        form->IsHijri = hijri;
        form->CurrentDate = date;
        EXPECT_TRUE(ShowActive(*form));
    }
    ~ShownCalendar() { delete form; }

    QStringList captions() const
    {
        QStringList texts;
        // The walk is column by column, so index = (column - 1) * 7 + (row - 1): dayButton(1, 4)
        // is index 3 and dayButton(5, 1) is index 28.
        for (int column = 1; column <= 6; ++column)
            for (int row = 1; row <= 7; ++row)
                texts.append(form->dayButton(column, row)->text());
        return texts;
    }
    // Blank captions are the cells outside the month, so 42 cells minus the empty ones gives the
    // month's length, e.g. 31 for October 2013.
    int filledDays() const { return int(captions().size() - captions().count(QString())); }
    // An empty string stands for no marked button, which no real day caption can equal.
    QString marked() const { return form->markedButton() ? form->markedButton()->text() : QString(); }
    QLineEdit *edit(const char *name) const { return form->findChild<QLineEdit *>(QString::fromLatin1(name)); }
    void type(const char *name, const char *text) const { TypeText(edit(name), QString::fromLatin1(text)); }
    void clickOk() const { form->findChild<Tx11SpeedButton *>(QStringLiteral("btnOk"))->Click(); }
};

TEST(FormCalendar, GregorianOctober2013StartsOnTuesdaysRow)
{
    // October 2013 starts three rows down in the first column: rows 1 to 3 are blank and disabled,
    // day 1 sits in row 4, and the fifth column holds 26 to 31 in rows 1 to 6.
    ShownCalendar calendar(20131021, false);
    const QStringList days = calendar.captions();
    // Cells 0 to 2 of captions() are dayButton(1, 1) to dayButton(1, 3).
    for (int cell : {0, 1, 2}) { // W11 to W13
        EXPECT_EQ(days[cell], QString());
        EXPECT_FALSE(calendar.form->dayButton(1, cell + 1)->isEnabled());
    }
    EXPECT_EQ(calendar.form->dayButton(1, 4)->text(), QStringLiteral("1"));
    EXPECT_EQ(calendar.form->dayButton(5, 1)->text(), QStringLiteral("26"));
    EXPECT_EQ(calendar.form->dayButton(5, 5)->text(), QStringLiteral("30"));
    EXPECT_EQ(calendar.form->dayButton(5, 6)->text(), QStringLiteral("31"));
    EXPECT_EQ(calendar.form->dayButton(5, 7)->text(), QString());
    EXPECT_FALSE(calendar.form->dayButton(6, 7)->isEnabled());
    EXPECT_EQ(calendar.filledDays(), 31);
    EXPECT_EQ(calendar.marked(), QStringLiteral("21"));
    // The toolbar shows the chosen day as day-month-year.
    EXPECT_EQ(calendar.form->findChild<Tx11Panel *>(QStringLiteral("ToolBar"))->Caption_e(),
              QStringLiteral("21-10-2013"));
}

TEST(FormCalendar, HijriMonthsHaveTheirOwnLengths)
{
    // Each ShownCalendar here is a temporary, built, counted and freed within its own statement;
    // month 12 of 1434 has 30 days and month 12 of 1435 has 29.
    EXPECT_EQ(ShownCalendar(14341205, true).filledDays(), 30); // Dul-Hija of a leap year
    EXPECT_EQ(ShownCalendar(14351205, true).filledDays(), 29);
}

TEST(FormCalendar, SwitchingTheCalendarConvertsTheChosenDay)
{
    ShownCalendar calendar(20131021, false);
    // Button 1 of the calendar group turns the picker to Hijri and converts the chosen day, so 21
    // October 2013 becomes 1434-12-17, and the year edit follows.
    calendar.form->findChild<QButtonGroup *>()->button(1)->click();
    EXPECT_TRUE(calendar.form->IsHijri);
    EXPECT_EQ(calendar.form->CurrentDate, 14341217);
    EXPECT_EQ(calendar.marked(), QStringLiteral("17"));
    EXPECT_EQ(calendar.edit("edtYear")->text(), QStringLiteral("1434"));

    // Button 0 goes back to Gregorian, and the round trip returns the same day.
    calendar.form->findChild<QButtonGroup *>()->button(0)->click();
    EXPECT_EQ(calendar.form->CurrentDate, 20131021);
}

TEST(FormCalendar, ArrowsStepByTheMonthsAndYearsOfTheCalendarShown)
{
    // Each case holds a start date, a calendar, a year or month arrow, a direction and the
    // expected date. A day past the new month's end is cut to its last day: 31 January plus a
    // month gives 28 February, and 29 February 2012 plus a year gives 28 February 2013. The last
    // three cases step past the accepted years and leave the date as it was.
    const struct {
        int from;
        bool hijri;
        bool byYear;
        int step;
        int to;
    } cases[] = {
        {20130131, false, false, 1, 20130228},
        {20131021, false, false, -1, 20130921},
        {20120229, false, true, 1, 20130228},
        {14340930, true, false, 1, 14341029},   // Ramadan to Shawwal, a Hijri month each
        {14341217, true, false, 1, 14350117},   // into the next Hijri year
        {14350117, true, true, -1, 14340117},
        {20491215, false, true, 1, 20491215},   // beyond the years the picker accepts
        {19110115, false, false, -1, 19110115},
        {14821201, true, false, 1, 14821201},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        ShownCalendar calendar(c.from, c.hijri);
        // The arrow's object name joins the part and the direction, e.g. "udYearDown" for a year
        // step of -1.
        QToolButton *arrow = calendar.form->findChild<QToolButton *>(
            QStringLiteral("%1%2").arg(c.byYear ? "udYear" : "udMonth", c.step > 0 ? "Up" : "Down"));
        arrow->click();
        EXPECT_EQ(calendar.form->CurrentDate, c.to);
        // c.to % 100 is the day part, e.g. 28 for 20130228.
        EXPECT_EQ(calendar.marked(), QString::number(c.to % 100));
    }
}

TEST(FormCalendar, EditsTakeDigitsOnlyAndPutBackWhatIsOutOfRange)
{
    ShownCalendar gregorian(20131021, false);
    // Each edit is cleared first so the typed digits replace its text rather than extend it.
    gregorian.edit("edtYear")->clear();
    // 2060 lies beyond the accepted years, so the year edit goes back to 2013.
    gregorian.type("edtYear", "2060");
    EXPECT_EQ(gregorian.edit("edtYear")->text(), QStringLiteral("2013"));
    gregorian.edit("edtDay")->clear();
    // Day 0 is brought up to 1.
    gregorian.type("edtDay", "00");
    EXPECT_EQ(gregorian.edit("edtDay")->text(), QStringLiteral("1"));
    gregorian.edit("edtMonth")->clear();
    // The letter is dropped, leaving 13, which is refused, so the month shown, 10, comes back.
    gregorian.type("edtMonth", "1x3");
    EXPECT_EQ(gregorian.edit("edtMonth")->text(), QStringLiteral("10")); // 13 is no month
    // A backspace is expected not to change the month: the edit still reads 10.
    QTest::keyClick(gregorian.edit("edtMonth"), Qt::Key_Backspace);
    EXPECT_EQ(gregorian.edit("edtMonth")->text(), QStringLiteral("10"));

    ShownCalendar hijri(14341217, true);
    hijri.edit("edtYear")->clear();
    // 1440 is accepted in the Hijri calendar and moves the date to 1440-12-17, and the test
    // expects the focus on the month edit afterwards.
    hijri.type("edtYear", "1440");
    EXPECT_EQ(hijri.edit("edtYear")->text(), QStringLiteral("1440"));
    EXPECT_EQ(hijri.form->CurrentDate, 14401217);
    EXPECT_TRUE(hijri.edit("edtMonth")->hasFocus());
}

TEST(FormCalendar, OkReturnsOnlyRealDaysInBothCalendars)
{
    // Days past the month's end are cut to its last day. 31 February 2013 gives 28, the leap year
    // 2012 gives 29 and 31 April gives 30. Day 30 in Hijri month 12 of 1435 gives 29, while month
    // 12 of 1434 keeps it.
    const struct {
        int start;
        bool hijri;
        const char *year;
        const char *month;
        const char *day;
        int chosen;
    } cases[] = {
        {20130115, false, "2013", "2", "31", 20130228},
        {20120115, false, "2012", "2", "30", 20120229},
        {20130115, false, "2013", "4", "31", 20130430},
        {20130115, false, "2013", "0", "5", 20130105}, // no month 0: the month shown stays
        {20130115, false, "20", "3", "5", 20130305},   // no year 20 either
        {14350101, true, "1435", "12", "30", 14351229},
        {14340101, true, "1434", "12", "30", 14341230},
        {14340101, true, "1434", "2", "30", 14340229},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen);
        ShownCalendar calendar(c.start, c.hijri);
        // setText puts the values in directly, without the key-by-key path that type() goes
        // through, so the cases test what OK makes of them.
        calendar.edit("edtYear")->setText(QString::fromLatin1(c.year));
        calendar.edit("edtMonth")->setText(QString::fromLatin1(c.month));
        calendar.edit("edtDay")->setText(QString::fromLatin1(c.day));
        calendar.clickOk();
        EXPECT_EQ(calendar.form->result(), mrOk);
        EXPECT_EQ(calendar.form->CurrentDate, c.chosen);
        EXPECT_TRUE(IsValidIntDate(calendar.form->CurrentDate));
        // The day part never exceeds the length of the month reached.
        EXPECT_LE(c.chosen % 100, DaysInIntDateMonth(calendar.form->CurrentDate));
    }
}

TEST(FormCalendar, AStartThatIsNoRealDayStartsAtToday)
{
    // Today as an integer date, taken through a date-time value.
    const int today = DateToIntDate(DateToDateTime(QDate::currentDate()));
    // A start of 0, a Gregorian 31 February, or a Gregorian date while IsHijri is set is not a
    // real day of the calendar shown, so the picker starts at today, converted to Hijri in the
    // third case. A real Hijri day is kept, and OK keeps whatever was shown.
    const struct {
        int start;
        bool hijri;
        int shown;
    } cases[] = {
        {0, false, today},
        {20130231, false, today},
        {20131021, true, ConvertIntDateCalendar(today)}, // a Gregorian day for the Hijri calendar
        {14341217, true, 14341217},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        ShownCalendar calendar(c.start, c.hijri);
        EXPECT_EQ(calendar.form->CurrentDate, c.shown);
        calendar.clickOk();
        EXPECT_EQ(calendar.form->CurrentDate, c.shown);
    }
}

TEST(FormCalendar, AnEmptyEditKeepsTheFormOpenWithItsError)
{
    ShownCalendar calendar(20131021, false);
    calendar.edit("edtDay")->clear();
    // With the day edit cleared, OK raises the expected integer error. The box is answered with
    // Ok, and the picker stays open.
    const BoxSeen seen = AnswerBoxDuring([&] { calendar.clickOk(); }, QStringLiteral("Ok"));
    EXPECT_TRUE(seen.opened);
    EXPECT_EQ(seen.message, QStringLiteral("'' is not a valid integer value"));
    EXPECT_TRUE(calendar.form->isVisible());
}

TEST(FormCalendar, RunModallyAnsweringTheChosenDayAndDiscardingItself)
{
    // Run modally, the picker ends with a result and then deletes itself, which the QPointer shows
    // as null.
    QPointer<TTFormCalendar> form = new TTFormCalendar;
    form->CurrentDate = 20131021;
    EXPECT_EQ(RunModal(form, [form] {
                  // A double click as the window system delivers it: a click, then the second press.
                  QTest::mouseClick(form->dayButton(5, 1), Qt::LeftButton); // 26 October
                  // The double click on 26 October chooses that day and closes the picker with
                  // mrOk.
                  QTest::mouseDClick(form->dayButton(5, 1), Qt::LeftButton);
              }),
              mrOk);
    EXPECT_EQ(form->CurrentDate, 20131026);
    // The deletion comes later, so the test waits for the pointer to turn null.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }));

    form = new TTFormCalendar;
    form->CurrentDate = 20131021;
    EXPECT_EQ(RunModal(form,
                       [form] {
                           // Waiting for the window to be active lets Escape reach it. The key
                           // goes to the focus widget, or to the picker itself if nothing has
                           // focus, and cancels.
                           if (QTest::qWaitForWindowActive(form))
                               QTest::keyClick(form->focusWidget() ? form->focusWidget() : form.data(), Qt::Key_Escape);
                       }),
              mrCancel);
}

TEST(FormCalendar, ArabicMirrorsTheMonthAndNamesTheDaysInArabic)
{
    // Under right-to-left layout, the title, day labels and calendar names switch language, and
    // the weeks are laid out mirrored.
    ApplicationDirection arabic(Qt::RightToLeft);
    ShownCalendar calendar(20131021, false);
    EXPECT_EQ(calendar.form->windowTitle(), QStringLiteral(" التقويم"));
    EXPECT_EQ(calendar.form->findChild<Tx11Label *>(QStringLiteral("LD1"))->caption(), QStringLiteral("السبت"));
    const QRect firstWeek = calendar.form->dayButton(1, 1)->geometry();
    const QRect lastWeek = calendar.form->dayButton(6, 1)->geometry();
    EXPECT_GT(firstWeek.x(), lastWeek.x()); // weeks run from the right
    EXPECT_EQ(calendar.form->findChild<QButtonGroup *>()->button(0)->text(), QStringLiteral("ميلادي"));
}

} // namespace
