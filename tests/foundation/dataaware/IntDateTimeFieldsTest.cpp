/*
 * Tests the integer-backed date and time fields. The date field keeps a day as a yyyymmdd integer
 * and the time field keeps hhmm, and the tests drive them through text, integer, variant and
 * date-time setters, then read back the integer, the display text and the refusal messages. The
 * fixture creates both fields on a dataset, loads one row with values and one all-null row, and
 * leaves the dataset in edit mode so the setters are accepted. errorOf turns a thrown AppError
 * into its message so refusals compare as strings. LayoutDirection makes the application
 * right-to-left for a scope, which selects the Arabic messages and markers.
 */
#include "foundation/dataaware/IntDateTimeFields.h"

#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

// Saves the application's direction on construction and puts it back in the destructor, so a test
// that fails inside the scope still leaves later tests with the direction they started with.
class LayoutDirection
{
public:
    explicit LayoutDirection(Qt::LayoutDirection direction) : m_saved(QGuiApplication::layoutDirection())
    {
        QGuiApplication::setLayoutDirection(direction);
    }
    ~LayoutDirection() { QGuiApplication::setLayoutDirection(m_saved); }

private:
    Qt::LayoutDirection m_saved;
};

// Returns the message of an AppError thrown by call, or the marker text "(no error)" when call
// returns normally; any other exception type passes through uncaught.
template <typename Call>
QString errorOf(Call &&call)
{
    try {
        call();
    } catch (const AppError &error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

class IntDateTimeFields : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Created before the data is set, so the packet's columns of the same names are read
        // through these typed fields.
        date = vouchers.createField<Tx11DateField>("Voucher_date");
        time = vouchers.createField<Tx11TimeField>("Voucher_time");
        DataPacket packet;
        packet.fields = {{"Voucher_id", FieldType::Integer}, {"Voucher_date", FieldType::Integer}, {"Voucher_time", FieldType::SmallInt}};
        // Row 1 holds 5 March 2019 as 20190305 and 09:05 as 905; row 2 holds nulls for the tests
        // of empty fields.
        packet.rows = {{qlonglong(1), qlonglong(20190305), qlonglong(905)}, {qlonglong(2), QVariant(), QVariant()}};
        vouchers.setData(packet);
        vouchers.edit();
    }

    DataSet vouchers;
    Tx11DateField *date = nullptr;
    Tx11TimeField *time = nullptr;
};

TEST_F(IntDateTimeFields, DateTextsInBothCalendars)
{
    // A stored value of zero marks a text that must be refused, so no accepted case here may store
    // 0; message is then the exact refusal text.
    const struct {
        const char *text;
        int stored;          // 0: refused
        const char *message; // for a refusal
    } cases[] = {
        {"5-3-2019", 20190305, ""},
        {"05/03/2019", 20190305, ""},
        {"29-2-2020", 20200229, ""},
        {"29-2-2019", 0, "Invalid date value."},
        {"31-4-2019", 0, "Invalid date value."},
        {"2019/3/5", 20190305, ""}, // year first, as a right-to-left box shows it
        {"1:1:1900", 19000101, ""},
        {"31\\12\\2099", 20991231, ""},
        {"1\\1\\2100", 0, "Invalid date value."}, // the days the server stores, no more
        {"1/1/1899", 0, "Invalid date value."},
        {"30-1-1440", 14400130, ""},
        {"30-2-1440", 0, "Invalid Hijri date."}, // Safar has 29 days in this calendar
        {"31-1-1440", 0, "Invalid Hijri date."},
        {"1-1-1500", 0, "Invalid date value."},
        {"1-13-2019", 0, "Invalid date value."},
        {"1-2", 0, "Invalid date value."},
        {"1--2-2019", 0, "Invalid date value."},
        {"1-1-67436", 0, "Invalid date value."},
    };
    // Each case starts from 20000101, so an accepted text must replace it while a refused one must
    // leave exactly 20000101. For example, "29-2-2020" stores 20200229 but "29-2-2019" is refused,
    // since 2019 has no 29 February.
    for (const auto &c : cases) {
        date->setAsInteger(20000101);
        const QString error = errorOf([&] { date->setText(QString::fromUtf8(c.text)); });
        if (c.stored) {
            EXPECT_EQ(error, "(no error)") << c.text;
            EXPECT_EQ(date->asInteger(), c.stored) << c.text;
        } else {
            EXPECT_EQ(error, c.message) << c.text;
            EXPECT_EQ(date->asInteger(), 20000101) << c.text << ": a refused text keeps the value";
        }
    }
    // Whatever separator was typed, both texts come back as day-month-year with hyphens and no
    // leading zeros.
    date->setText("05/03/2019");
    EXPECT_EQ(date->displayText(), "5-3-2019");
    EXPECT_EQ(date->text(), "5-3-2019");
    // A Hijri integer such as 14400130 shows in the same day-month-year form, 30-1-1440.
    date->setAsInteger(14400130);
    EXPECT_EQ(date->displayText(), "30-1-1440");

    // Only the language of the messages changes: the same two refusals now return their Arabic
    // texts.
    const LayoutDirection arabic(Qt::RightToLeft);
    EXPECT_EQ(errorOf([&] { date->setText("31-4-2019"); }), "قيمة التاريخ غير صحيحة.");
    EXPECT_EQ(errorOf([&] { date->setText("31-1-1440"); }), "قيمة التاريخ الهجري غير صحيحة.");
}

TEST_F(IntDateTimeFields, DateValuesAndConversions)
{
    EXPECT_EQ(date->asDateTime().date(), QDate(2019, 3, 5));
    // Only the date part is stored, so 29 February 2024 at 13:00 becomes 20240229.
    date->setAsDateTime(QDateTime(QDate(2024, 2, 29), QTime(13, 0), Qt::UTC));
    EXPECT_EQ(date->asInteger(), 20240229);
    // A string variant is read as the integer's digits, and asVariant hands the value back as a
    // qlonglong.
    date->setAsVariant(QStringLiteral("20190101"));
    EXPECT_EQ(date->asInteger(), 20190101) << "a variant is taken as the integer";
    EXPECT_EQ(date->asVariant(), qlonglong(20190101));

    // Posting first keeps the edit; next then moves to the all-null second row.
    vouchers.post();
    vouchers.next();
    EXPECT_TRUE(date->isNull());
    EXPECT_EQ(date->asInteger(), 0);
    // A null date reads as 0 and as 30 December 1899 UTC, and it displays as empty.
    EXPECT_EQ(date->asDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(date->displayText(), "");
    // Digits and separators, backslash included, may be typed; letters may not.
    EXPECT_TRUE(date->isValidChar(u'\\') && date->isValidChar(u'7'));
    EXPECT_FALSE(date->isValidChar(u'a'));
}

TEST_F(IntDateTimeFields, TimesInTwentyFourAndTwelveHourForm)
{
    // The stored 905 shows zero-padded as 09:05.
    EXPECT_EQ(time->displayText(), "09:05");
    // A dot also separates hours from minutes, so "9.5" is read as hour 9, minute 5 and stored as
    // 905.
    time->setText("9.5");
    EXPECT_EQ(time->asInteger(), 905);
    time->setText("17:45");
    EXPECT_EQ(time->asInteger(), 1745);
    // setText on this same text shows a box and empties the field (last test), whereas setAsString
    // throws and keeps 1745.
    EXPECT_EQ(errorOf([&] { time->setAsString("24:00"); }), "Invalid Time value.");
    EXPECT_EQ(errorOf([&] { time->setAsString("9"); }), "'' is not a valid integer value");
    EXPECT_EQ(time->asInteger(), 1745);

    // In 12-hour form, midnight shows as 12:00 am and noon as 12:00 pm; later hours lose 12 but
    // keep their padding, so 1305 shows as 01:05 pm.
    time->setFormat24(false);
    const struct {
        int stored;
        const char *text;
    } shown[] = {{0, "12:00 am"}, {1200, "12:00 pm"}, {1305, "01:05 pm"}, {1545, "03:45 pm"}, {905, "09:05 am"}};
    for (const auto &s : shown) {
        time->setAsInteger(s.stored);
        EXPECT_EQ(time->displayText(), s.text) << s.stored;
    }
    {
        // Right-to-left switches the display and the typed markers to the Arabic ones, and the
        // Latin p is then refused as a typed character.
        const LayoutDirection arabic(Qt::RightToLeft);
        time->setAsInteger(1545);
        EXPECT_EQ(time->displayText(), "03:45 م");
        EXPECT_TRUE(time->isValidChar(u'ص'));
        EXPECT_FALSE(time->isValidChar(u'p'));
    }
    // Back in left-to-right, setText still reads both the Latin and the Arabic markers in either
    // case; "12:10 AM" maps hour 12 to 0 and stores 10.
    time->setText("3:45 pm");
    EXPECT_EQ(time->asInteger(), 1545);
    time->setText("9.05 ص");
    EXPECT_EQ(time->asInteger(), 905);
    time->setText("12:10 AM");
    EXPECT_EQ(time->asInteger(), 10);
    EXPECT_EQ(time->asDateTime().time(), QTime(0, 10));
    EXPECT_TRUE(time->isValidChar(u'P'));
}

TEST_F(IntDateTimeFields, AnEmptyOrUnreadableTextShowsIncorrectNumberAndEmptiesTheField)
{
    {
        // An empty text shows a box instead of throwing. AnswerBoxDuring presses the named button
        // and returns what the box showed, and the field is left null rather than keeping its
        // value.
        const BoxSeen box = AnswerBoxDuring([&] { date->setText(""); }, "Ok");
        EXPECT_EQ(box.message, "Incorrect number.");
        EXPECT_TRUE(date->isNull());
    }
    {
        const BoxSeen box = AnswerBoxDuring([&] { time->setText(""); }, "Ok");
        EXPECT_EQ(box.message, "Incorrect number.");
        EXPECT_TRUE(time->isNull());
    }
    // Gives the time a value first, so that its becoming null after 24:00 can be seen.
    time->setAsInteger(905);
    {
        const BoxSeen box = AnswerBoxDuring([&] { time->setText("24:00"); }, "Ok");
        EXPECT_EQ(box.message, "Incorrect number.") << "the time parser refuses 24:00";
        EXPECT_TRUE(time->isNull());
    }
    {
        // Under right-to-left the box and its buttons are Arabic, so the answer must name the
        // Arabic button.
        const LayoutDirection arabic(Qt::RightToLeft);
        const BoxSeen box = AnswerBoxDuring([&] { date->setText(""); }, "موافق");
        EXPECT_EQ(box.message, "الرقم غير صحيح.");
    }
}

} // namespace
