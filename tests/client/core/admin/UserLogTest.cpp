/*
 * Tests the user log screen against a served database. The fixture adds five entries with Sec_ID
 * 1: the clerk's today and on 5, 10 and 20 January 2024, and the administrator's today. Each test
 * builds TUserLog for the clerk, which opens on today, or sets DateFrom and DateTo and calls
 * btnSearchClick to read the list again. clearLog answers the range dialog from inside a
 * ModalAnswer handler and records any other box it has to close. Tests that change the layout
 * direction or the setup data put them back at the end.
 */
#include "client/core/ScreenParts.h"
#include "client/core/admin/AskForRange.h"
#include "client/core/admin/User_Log.h"
#include "foundation/common/SetupData.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/grids/Tx11dbGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/support/ModalBoxes.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

namespace {

class UserLogScreen : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        // Kept so that clearLog can check the range dialog's opening date and so that the "Opened
        // today" rows match the screen's opening period.
        today = TodayIntDate();
        // User 3 gets four rows and user 2 one; on opening, only the clerk's today row falls in
        // the period, which OpensOnTodaysEntriesOfTheUser relies on.
        for (const auto &[date, time, user, remark] :
             {std::tuple{today, 90000, 3, "Opened today"}, std::tuple{20240105, 80000, 3, "January 5"},
              std::tuple{20240110, 80000, 3, "January 10"}, std::tuple{20240120, 80000, 3, "It's January 20"},
              std::tuple{today, 90100, 2, "The administrator's entry"}})
            exec("INSERT INTO secLog (Log_date, Log_time, User_id, Sec_ID, OP_Remarks) VALUES (?, ?, ?, 1, ?)",
                 {date, time, user, QString::fromUtf8(remark)});
    }

    // The rows made here (Sec_ID 1), not those of the logins.
    int rowsOf(int userId)
    {
        // The Sec_ID filter leaves out the rows the server writes for logins, so counts stay at
        // the fixture's numbers even after logIn calls.
        return scalar("SELECT count(*) FROM secLog WHERE User_id = ? AND Sec_ID = 1", {userId}).toInt();
    }

    // Clicks Clear Log and answers the range dialog with the period, or cancels it.
    BoxSeen clearLog(TUserLog &screen, int from, int to, bool ok)
    {
        BoxSeen seen;
        // The range dialog opens on today; the handler overwrites its bounds before clicking. Any
        // other box is an error or notice, recorded and closed with OK. On cancel no second box
        // opens, so seen.opened stays false.
        ModalAnswer answer([&](QWidget *box) {
            if (auto *range = qobject_cast<TAskForRangeF *>(box)) {
                EXPECT_EQ(range->DateFrom, today);
                range->DateFrom = from;
                range->DateTo = to;
                QTest::mouseClick(ok ? range->btnOk : range->btnCancel, Qt::LeftButton);
                return;
            }
            seen.opened = true;
            seen.message = BoxMessage(box);
            ClickButton(box, QStringLiteral("OK"));
        });
        QTest::mouseClick(screen.btnClearLog, Qt::LeftButton);
        return seen;
    }

    int today = 0;
};

TEST_F(UserLogScreen, OpensOnTodaysEntriesOfTheUser)
{
    // The date boxes use day-first order left-to-right and year-first order right-to-left.
    for (const auto &[direction, format] : {std::pair{Qt::LeftToRight, "dd/MM/yyyy"}, std::pair{Qt::RightToLeft, "yyyy/MM/dd"}}) {
        QGuiApplication::setLayoutDirection(direction);
        TUserLog screen(ServedData::ClerkId);
        screen.show();
        const QString shown = QDate::currentDate().toString(QString::fromLatin1(format));
        EXPECT_EQ(screen.xDateFrom->text(), shown);
        EXPECT_EQ(screen.xDateTo->text(), shown);
        // Only one row: the administrator's entry of today is another user's, and the January
        // entries are outside today's period.
        ASSERT_EQ(screen.db().recordCount(), 1);
        EXPECT_EQ(screen.db().fieldByName("OP_Remarks").asString(), "Opened today");
        EXPECT_EQ(screen.db().fieldByName("User_name").asString(), "Clerk");
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// The grid's text of a cell of the row (0-based) and the data column.
QString cellText(TUserLog &screen, int row, int column)
{
    // The grid's own model is read, so the text is what the grid displays after its formatting,
    // not the stored value.
    return screen.G->model().data(screen.G->model().index(row, column), Qt::DisplayRole).toString();
}

// A login through the real server, good or failed, shows on the user's log with its text; a
// name that tries to end the statement is stored as typed and runs nothing.
TEST_F(UserLogScreen, LoginsShowOnTheUsersLogWithTheirTexts)
{
    // The lowercase name still logs in, while the wrong password and the name carrying SQL both
    // fail.
    EXPECT_FALSE(logIn(QStringLiteral("Clerk"), QStringLiteral("wrong")));
    EXPECT_FALSE(logIn(QStringLiteral("Clerk'); DELETE FROM secLog; --"), ServerProcess::AdminPassword));
    ASSERT_TRUE(logIn(QStringLiteral("clerk"), ServerProcess::AdminPassword));
    ASSERT_TRUE(logIn(QStringLiteral("Admin"), ServerProcess::AdminPassword));

    TUserLog screen(ServedData::ClerkId);
    screen.show();
    QStringList remarks;
    for (screen.db().first(); !screen.db().eof(); screen.db().next())
        remarks << screen.db().fieldByName("OP_Remarks").asString();
    // Three rows on the opening period of today: the fixture's "Opened today", the failed login
    // and the good one.
    EXPECT_EQ(remarks.size(), 3) << remarks.join(" | ").toStdString();
    EXPECT_TRUE(remarks.contains("Failed login from 127.0.0.1: wrong password")) << remarks.join(" | ").toStdString();
    EXPECT_TRUE(remarks.contains("Login from 127.0.0.1")) << remarks.join(" | ").toStdString();
    // Four rows still exist, so the DELETE inside the typed name was stored as text and never ran.
    EXPECT_EQ(rowsOf(3), 4) << "nothing was deleted";
    // A name that matches no user is logged under user 0, with the name quoted as it was typed.
    EXPECT_EQ(scalar("SELECT OP_Remarks FROM secLog WHERE User_id = 0").toString(),
              "Failed login from 127.0.0.1 as \"Clerk'); DELETE FROM secLog; --\": no such user");
}

TEST_F(UserLogScreen, DatesAndTimesShowInTheSetupsCalendarAndTimeFormat)
{
    exec("INSERT INTO secLog (Log_date, Log_time, User_id, Sec_ID, OP_Remarks) VALUES (20241203, 93015, 3, 1, 'Late')");
    // The setup is copied so each case changes only the two flags, and is republished at the end.
    const TAppSetupDataRec saved = *SetupData();
    const struct {
        bool hijri;
        bool amPm;
        Qt::LayoutDirection direction;
        const char *date;
        const char *time;
    } cases[] = {{false, false, Qt::LeftToRight, "03/12/2024", "9:30:15"},
                 {false, true, Qt::RightToLeft, "2024/12/03", "9:30:15 ص"},
                 {true, false, Qt::LeftToRight, "02/06/1446", "9:30:15"}};
    for (const auto &shown : cases) {
        TAppSetupDataRec setup = saved;
        setup.UseHijriDate = shown.hijri;
        setup.TimeAM_PM = shown.amPm;
        // Published before the screen is built, so the grid formats with these flags.
        PublishSetupData(setup);
        QGuiApplication::setLayoutDirection(shown.direction);
        TUserLog screen(ServedData::ClerkId);
        screen.show();
        screen.DateFrom = 20241203;
        screen.DateTo = 20241203;
        screen.btnSearchClick();
        ASSERT_EQ(screen.db().recordCount(), 1);
        // Column 1 holds the date and column 2 the time; the Hijri case shows 3 December 2024 as
        // 02/06/1446.
        EXPECT_EQ(cellText(screen, 0, 1), QString::fromUtf8(shown.date));
        EXPECT_EQ(cellText(screen, 0, 2), QString::fromUtf8(shown.time));
        // Setting DateFrom directly does not rewrite the box, which keeps showing today in the
        // setup's form.
        EXPECT_EQ(screen.xDateFrom->text(), DateBoxText(TodayIntDate())) << "the opening date, in the same form";
    }
    PublishSetupData(saved);
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(UserLogScreen, ThePeriodLimitsTheList)
{
    TUserLog screen(ServedData::ClerkId);
    screen.show();
    const struct {
        int from;
        int to;
        int rows;
    } cases[] = {{20240110, 0, 3}, {0, 20240110, 2}, {20240105, 20240110, 2}, {20240106, 20240119, 1}, {0, 0, 4}};
    for (const auto &period : cases) {
        screen.DateFrom = period.from;
        screen.DateTo = period.to;
        screen.btnSearchClick();
        EXPECT_EQ(screen.db().recordCount(), period.rows) << period.from << "-" << period.to;
    }
}

TEST_F(UserLogScreen, BackspaceEmptiesADateBoxAndDropsItsBound)
{
    TUserLog screen(ServedData::ClerkId);
    screen.show();
    // Emptying the box sets DateFrom to 0, while DateTo stays today, so the search reaches back to
    // all four clerk rows.
    QTest::keyClick(screen.xDateFrom, Qt::Key_Backspace);
    EXPECT_TRUE(screen.xDateFrom->text().isEmpty());
    EXPECT_EQ(screen.DateFrom, 0);
    screen.btnSearchClick();
    EXPECT_EQ(screen.db().recordCount(), 4);
}

TEST_F(UserLogScreen, EscapeClosesItWhereverTheFocusIs)
{
    TUserLog screen(ServedData::ClerkId);
    screen.show();
    screen.G->setFocus();
    // The Shift+Esc press must not close the screen.
    QTest::keyClick(screen.G, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(screen.isVisible()) << "Shift+Esc is no close";
    QTest::keyClick(screen.G, Qt::Key_Escape);
    EXPECT_FALSE(screen.isVisible());
    // A close by Esc leaves the dialog's result as mrCancel.
    EXPECT_EQ(screen.result(), mrCancel);
}

TEST_F(UserLogScreen, APickedDateShowsAsADateAndACancelledPickChangesNothing)
{
    TUserLog screen(ServedData::ClerkId);
    screen.show();
    const QString opening = screen.xDateFrom->text();
    // The rejected pick comes first, then the accepted one.
    screen.DateFrom = 20240110;
    for (const bool ok : {false, true}) {
        ModalAnswer answer([ok](QWidget *box) {
            auto *calendar = static_cast<QDialog *>(box);
            ok ? calendar->accept() : calendar->reject();
        });
        QTest::mouseClick(screen.btnDateFrom, Qt::LeftButton);
        EXPECT_TRUE(answer.answered());
    }
    // After the accepted pick the box and the bound both hold today, not the 20240110 set before
    // it, because the calendar starts at today.
    EXPECT_EQ(screen.xDateFrom->text(), DateBoxText(today)) << "was " << opening.toStdString();
    EXPECT_EQ(screen.DateFrom, today) << "the pick starts at today";

    // The handler rejects every calendar that opens while this ModalAnswer lives.
    ModalAnswer cancel([](QWidget *box) { static_cast<QDialog *>(box)->reject(); });
    screen.DateTo = 20240120;
    QTest::mouseClick(screen.BtnDateTo, Qt::LeftButton);
    EXPECT_EQ(screen.DateTo, 20240120) << "a cancelled pick keeps the bound";
    EXPECT_EQ(screen.xDateTo->text(), DateBoxText(today)) << "and the box";
}

TEST_F(UserLogScreen, ClearingRemovesTheUsersEntriesOfThePeriodOnly)
{
    TUserLog screen(ServedData::ClerkId);
    screen.show();
    // Cancelling the range removes nothing and opens no message.
    const BoxSeen cancelled = clearLog(screen, 20240101, 20240131, false);
    EXPECT_FALSE(cancelled.opened);
    EXPECT_EQ(rowsOf(3), 4);

    // The bounds are lifted so the list holds all four rows before clearing; the later count then
    // proves the list was read again.
    screen.DateFrom = 0;
    screen.DateTo = 0;
    screen.btnSearchClick();
    ASSERT_EQ(screen.db().recordCount(), 4);
    // 1 to 10 January removes the entries of the 5th and 10th, leaving the 20th and today: 4
    // becomes 2.
    const BoxSeen cleared = clearLog(screen, 20240101, 20240110, true);
    EXPECT_FALSE(cleared.opened) << cleared.message.toStdString();
    EXPECT_EQ(rowsOf(3), 2);
    EXPECT_EQ(rowsOf(2), 1) << "another user's entries stay";
    EXPECT_EQ(screen.db().recordCount(), 2) << "the list is read again";
    EXPECT_EQ(screen.DateFrom, 0) << "the screen's bounds stay as its boxes show them";
}

TEST_F(UserLogScreen, ClearingNeedsTheRightToViewTheLog)
{
    // Logging in as the clerk makes the server check the clerk's rights rather than the
    // administrator's.
    ASSERT_TRUE(logIn(QStringLiteral("Clerk"), ServerProcess::AdminPassword));
    TUserLog screen(ServedData::ClerkId);
    // Reaching the screen past its opener, the clerk reads no entry: the server refuses the log.
    const BoxSeen refused = AnswerBoxDuring([&] { screen.show(); }, "OK");
    EXPECT_TRUE(refused.message.contains(QStringLiteral("No permission to read the user log")))
        << refused.message.toStdString();
    // The range is accepted, yet the clear is refused and all four rows stay.
    const BoxSeen seen = clearLog(screen, 20240101, 20241231, true);
    EXPECT_EQ(seen.message, "You do not have permission to do this task");
    EXPECT_EQ(rowsOf(3), 4);
}

} // namespace
