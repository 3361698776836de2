/*
 * Checks the edit controls: Tx11Edit's input filter for each data-entry kind, pasting, the check
 * made when focus leaves, Enter and arrow navigation, fixed sizes, typed getters and setters,
 * amount display and colours, and Tx11EditButton's trailing button. EditForm gives each case a
 * fresh shown, active form of three edits with focus on the filtered first one. The table-driven
 * tests rebuild the fixture for each row and trace the row, so one row's state never carries into
 * the next. Modal error boxes are answered through ModalAnswer, which clicks the named button.
 */
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/controls/Tx11EditButton.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/utils/VirtualKeys.h"
#include "tests/foundation/controls/ControlsTestSupport.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"

#include <QClipboard>
#include <QDate>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A form of three edits, the first of them filtered, shown and active.
struct EditForm
{
    QWidget form;
    Tx11Edit *number = new Tx11Edit(&form);
    Tx11Edit *second = new Tx11Edit(&form);
    Tx11Edit *last = new Tx11Edit(&form);

    // The form is shown and activated on every construction; a failed activation is only recorded,
    // so the row still runs.
    explicit EditForm(TxDataEntry entry)
    {
        auto *layout = new QVBoxLayout(&form);
        for (Tx11Edit *edit : {number, second, last})
            layout->addWidget(edit);
        number->setDataEntry(entry);
        EXPECT_TRUE(ShowActive(form));
        number->setFocus();
    }
};

TEST(Tx11Edit, FilterRefusesWhatTheNumberCannotHold)
{
    // Each row sets a starting text, types characters one at a time and expects the filter to drop
    // what the kind cannot hold. For DeInteger, "12" plus "a.3" keeps only the 3, giving "123"; a
    // minus is taken only at the start. For DeAmount, "1.234" plus "56" keeps the fourth decimal
    // and drops the fifth, giving "1.2345", and a second point is dropped, so "-2.5.1" becomes
    // "-2.51".
    const struct {
        TxDataEntry entry;
        const char *before;
        const char *typed;
        const char *after;
    } cases[] = {
        {DeInteger, "", "-5", "-5"},
        {DeInteger, "12", "-", "12"},
        {DeInteger, "12", "a.3", "123"},
        {DeInteger, "12", "\u0663", "12"}, // an Arabic-Indic three is no digit here
        {DeFloat, "", "-1.5", "-1.5"},
        {DeFloat, "3.1", ".4", "3.14"},
        {DeFloat, "3", "e,2", "32"},
        {DeFloat, "7", "\u066b5", "75"}, // nor is the Arabic decimal separator a point
        {DeAnything, "a", "-\u0663.", "a-\u0663."},
        // An amount takes the books' four decimals, after "." or the Arabic separator, and
        // digits of either script; a thousands separator has no place in it.
        {DeAmount, "", "300.50", "300.50"},
        {DeAmount, "", "\u0663\u0660\u0660\u066b\u0665", "300.5"},
        {DeAmount, "", "1,061.75", "1061.75"},
        {DeAmount, "1.234", "56", "1.2345"},
        {DeAmount, "", "-2.5.1", "-2.51"},
        {DeAmount, "5", "-", "5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EditForm fixture(c.entry);
        fixture.number->setText(QString::fromUtf8(c.before));
        TypeText(fixture.number, QString::fromUtf8(c.typed));
        EXPECT_EQ(fixture.number->text(), QString::fromUtf8(c.after));
    }
}

TEST(Tx11Edit, PastedTextMustBeWhatTypingCouldGive)
{
    // A paste is all or nothing: the whole resulting text must be what the filter accepts. So
    // "12a" leaves an empty integer edit empty, and ".2" after "1.5" is refused, while DeAnything
    // takes any text.
    const struct {
        TxDataEntry entry;
        const char *before;
        const char *pasted;
        const char *after;
    } cases[] = {
        {DeInteger, "", "-42", "-42"},
        {DeInteger, "", "12a", ""},
        {DeInteger, "5", " 7", "5"},
        {DeInteger, "", "\u0661\u0662", ""},
        {DeFloat, "", "2.25", "2.25"},
        {DeFloat, "1.5", ".2", "1.5"},
        {DeFloat, "", "1,5", ""},
        {DeAnything, "x", "12a", "x12a"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pasted);
        EditForm fixture(c.entry);
        fixture.number->setText(QString::fromUtf8(c.before));
        QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        QTest::keyClick(fixture.number, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(fixture.number->text(), QString::fromUtf8(c.after));
    }
}

TEST(Tx11Edit, DeleteAndBackspaceStillEdit)
{
    EditForm fixture(DeInteger);
    // From "123", Delete at the start removes the 1 and Backspace at the end removes the 3,
    // leaving "2".
    fixture.number->setText(QStringLiteral("123"));
    fixture.number->setCursorPosition(0);
    QTest::keyClick(fixture.number, Qt::Key_Delete);
    QTest::keyClick(fixture.number, Qt::Key_End);
    QTest::keyClick(fixture.number, Qt::Key_Backspace);
    EXPECT_EQ(fixture.number->text(), QStringLiteral("2"));

    // A value the code wrote outside the filter's form can still be edited back into it.
    EditForm decimal(DeFloat);
    // 1e20 is written as "1E20", which the float filter would not let a user type. Three
    // Backspaces still cut it down to "1", but pasting "x" is refused.
    decimal.number->setAsFloat(1e20);
    ASSERT_EQ(decimal.number->text(), QStringLiteral("1E20"));
    QTest::keyClick(decimal.number, Qt::Key_End);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(decimal.number, Qt::Key_Backspace);
    EXPECT_EQ(decimal.number->text(), QStringLiteral("1"));
    QApplication::clipboard()->setText(QStringLiteral("x"));
    QTest::keyClick(decimal.number, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(decimal.number->text(), QStringLiteral("1"));
}

TEST(Tx11Edit, LeavingWithAnIncorrectNumberShowsTheErrorAndComesBack)
{
    // Tab from an edit whose text its kind cannot read shows "Incorrect number." and keeps focus
    // there, while readable or empty text lets focus move on. 2147483647 and -2147483648 are the
    // 32-bit limits, so 2147483648 is one too many. The check never changes the text.
    const struct {
        TxDataEntry entry;
        const char *text;
        bool refused;
    } cases[] = {
        {DeInteger, "2147483647", false},
        {DeInteger, "-2147483648", false},
        {DeInteger, "", false},
        {DeInteger, "2147483648", true}, // beyond what AsInteger reads
        {DeInteger, "-", true},
        {DeInteger, "5-", true},
        {DeFloat, "-0.5", false},
        {DeFloat, "3.", false},
        {DeFloat, ".", true},
        {DeFloat, "-", true},
        {DeAnything, "abc", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EditForm fixture(c.entry);
        fixture.number->setText(QString::fromUtf8(c.text));
        BoxSeen seen;
        ModalAnswer answer([&](QWidget *box) {
            seen.message = BoxMessage(box);
            ClickButton(box, QStringLiteral("Ok"));
        });
        QTest::keyClick(fixture.number, Qt::Key_Tab);
        // Only a refused row waits for the box. Other rows deliver posted events, so a box that
        // should not appear has still had its chance to show.
        if (c.refused)
            WaitForBox(answer);
        else
            DeliverPostedEvents();
        EXPECT_EQ(answer.answered(), c.refused);
        EXPECT_EQ(seen.message, c.refused ? QStringLiteral("Incorrect number.") : QString());
        EXPECT_EQ(fixture.form.focusWidget(), c.refused ? fixture.number : fixture.second);
        EXPECT_EQ(fixture.number->text(), QString::fromUtf8(c.text)); // the text stays as typed
    }
}

TEST(Tx11Edit, ExitCheckSpeaksArabicAndSkipsWindowSwitches)
{
    // In right to left, the message and its Ok button are in Arabic. Activating another window
    // takes focus away but must not run the check; only a focus move within the form, here a mouse
    // focus on the second edit, raises the box.
    ApplicationDirection arabic(Qt::RightToLeft);
    EditForm fixture(DeInteger);
    fixture.number->setText(QStringLiteral("-"));
    QString message;
    ModalAnswer answer([&](QWidget *box) {
        message = BoxMessage(box);
        ClickButton(box, QStringLiteral("موافق"));
    });

    QWidget other;
    ASSERT_TRUE(ShowActive(other));
    DeliverPostedEvents();
    EXPECT_FALSE(answer.answered());

    ASSERT_TRUE(ShowActive(fixture.form));
    fixture.second->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(WaitForBox(answer));
    EXPECT_EQ(message, QStringLiteral("الرقم غير صحيح."));
}

TEST(Tx11Edit, EnterAndArrowsMoveBetweenTheFormsControls)
{
    EditForm fixture(DeAnything);
    // Return and Enter move forward in tab order, Down moves forward and Up moves back, wrapping
    // at both ends. Shift+Down leaves focus where it is.
    const struct {
        Qt::Key key;
        Tx11Edit *from;
        Tx11Edit *to;
    } moves[] = {
        {Qt::Key_Return, fixture.number, fixture.second},
        {Qt::Key_Enter, fixture.second, fixture.last},
        {Qt::Key_Return, fixture.last, fixture.number}, // wraps at the end of the tab order
        {Qt::Key_Down, fixture.number, fixture.second},
        {Qt::Key_Up, fixture.second, fixture.number},
        {Qt::Key_Up, fixture.number, fixture.last},
    };
    for (const auto &move : moves) {
        move.from->setFocus();
        QTest::keyClick(move.from, move.key);
        EXPECT_EQ(QApplication::focusWidget(), move.to) << int(move.key);
    }
    fixture.number->setFocus();
    QTest::keyClick(fixture.number, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), fixture.number);
}

TEST(Tx11Edit, HeightIsFixedAndStepsFixTheWidth)
{
    QWidget form;
    auto *edit = new Tx11Edit(&form);
    // A new edit is 101 by 21. setFixedSize(n) fixes the width for n steps, 309 for 3 and 621 for
    // 6, which resize cannot change. 0 lifts the width fix so resize takes 250, but the height
    // stays at 21 throughout.
    EXPECT_EQ(edit->size(), QSize(101, 21));
    edit->setFixedSize(3);
    edit->resize(500, 40);
    EXPECT_EQ(edit->size(), QSize(309, 21));
    edit->setFixedSize(6);
    EXPECT_EQ(edit->width(), 621);
    edit->setFixedSize(0);
    edit->resize(250, 40);
    EXPECT_EQ(edit->size(), QSize(250, 21));
}

TEST(Tx11Edit, TypedValuesAndTheirFailures)
{
    Tx11Edit edit;
    // Text that is not a number reads as 0 from each getter, and whitespace alone counts as empty.
    edit.setText(QStringLiteral("abc"));
    EXPECT_EQ(edit.AsInteger(), 0);
    EXPECT_EQ(edit.AsFloat(), 0);
    EXPECT_EQ(edit.AsDate(), 0);
    edit.setText(QStringLiteral(" \t"));
    EXPECT_TRUE(edit.IsEmpty());

    edit.setAsInteger(-17);
    EXPECT_EQ(edit.text(), QStringLiteral("-17"));
    EXPECT_EQ(edit.AsInteger(), -17);
    edit.setAsFloat(2.5);
    EXPECT_EQ(edit.text(), QStringLiteral("2.5"));
    EXPECT_EQ(edit.AsFloat(), 2.5);

    const DateTime day = DateToDateTime(QDate(2013, 10, 21));
    // setAsDate drops the half-day and writes day/month/year, while setAsDateTime keeps it. A date
    // of 0 writes an empty text, and one as large as 1e9 writes "#Error#".
    edit.setAsDate(day + 0.5);
    EXPECT_EQ(edit.text(), QStringLiteral("21/10/2013"));
    EXPECT_EQ(edit.AsDate(), day);
    edit.setAsDateTime(day + 0.5);
    EXPECT_EQ(edit.AsDateTime(), day + 0.5);
    edit.setAsDate(0);
    EXPECT_TRUE(edit.text().isEmpty());
    edit.setAsDate(1e9);
    EXPECT_EQ(edit.text(), QStringLiteral("#Error#"));
}

// An amount's box of four whole digits, as the early-delivery cost takes it.
constexpr AmountFormat CostFormat{.wholeDigits = 4, .signedAmount = false};

TEST(Tx11Edit, AnAmountReadsBackFromEitherFormAndWhatIsNoAmountReadsZero)
{
    const struct {
        const char *text;
        const char *expected;
    } cases[] = {
        {"", "0"},
        {"  ", "0"},
        {"20", "20"},
        {" 12.5 ", "12.5"},
        {"0.0001", "0.0001"},
        {"12.", "12"},
        {"9999.9999", "9999.9999"},
        {"9,999.9999", "9999.9999"},
        {"12.50", "12.5"},
        {"10000", "0"},
        {"1.23456", "0"},
        {"-3", "0"},
        {"1,5", "0"},
        {"12,50.5", "0"},
        {".", "0"},
        {"12a", "0"},
    };
    // With four whole digits and no sign, only 0 to 9999.9999 with at most four decimals reads
    // back. Correctly grouped "9,999.9999" is accepted, but misplaced commas as in "1,5", "10000",
    // a fifth decimal or a minus all read as 0, as does blank text.
    Tx11Edit edit;
    edit.setAmountFormat(CostFormat);
    edit.setDataEntry(DeAmount);
    for (const auto &c : cases) {
        edit.setText(QString::fromUtf8(c.text));
        EXPECT_EQ(edit.AsMoney(), Money::fromString(QLatin1String(c.expected))) << '"' << c.text << '"';
    }
}

// The amount shows as every amount is shown, grouped with two decimals, until the box is typed
// in; there it is as it is typed, and it shows in the one form again once it is left.
TEST(Tx11Edit, AnAmountShowsInTheOneFormUntilItIsTypedIn)
{
    EditForm fixture(DeAnything);
    Tx11Edit *cost = fixture.second;
    cost->setAmountFormat(CostFormat);
    cost->setDataEntry(DeAmount);
    // Unfocused, 1234.5 shows grouped with two decimals. Focus turns it into "1234.5" and selects
    // it, and leaving regroups the typed "12.5" as "12.50".
    cost->setAsMoney(Money::fromString(QStringLiteral("1234.5")));
    EXPECT_EQ(cost->text(), QStringLiteral("1,234.50"));

    QTest::keyClick(fixture.number, Qt::Key_Tab);
    ASSERT_TRUE(cost->hasFocus());
    EXPECT_EQ(cost->text(), QStringLiteral("1234.5"));
    TypeText(cost, QStringLiteral("12.5"));
    EXPECT_EQ(cost->text(), QStringLiteral("12.5")) << "the entered text was selected, so typing replaced it";
    QTest::keyClick(cost, Qt::Key_Tab);
    EXPECT_EQ(cost->text(), QStringLiteral("12.50"));
    EXPECT_EQ(cost->AsMoney(), Money::fromString(QStringLiteral("12.5")));

    cost->setFocus();
    // Cleared text stays blank after leaving. A value set while the box has focus is written in
    // the plain form, "20" rather than "20.00".
    cost->clear();
    fixture.last->setFocus();
    EXPECT_EQ(cost->text(), QString()) << "a blank box stays blank";
    cost->setFocus();
    cost->setAsMoney(Money::fromInteger(20));
    EXPECT_EQ(cost->text(), QStringLiteral("20")) << "set while typed in";
}

// The rule the data-aware edit follows too (EditColors.h): the edit's own state picks the colour.
TEST(Tx11Edit, ItsOwnEnabledStateChoosesTheColour)
{
    QWidget panel;
    auto &edit = *new Tx11Edit(&panel);
    // setColorEnabled only stores the colour: color() keeps the white default until the edit's
    // enabled state next changes, and disabled shows 0xF0F0F0.
    edit.setColorEnabled(0x00FFFF);
    EXPECT_EQ(edit.color(), 0xFFFFFFu); // a new colour waits for the next change
    edit.setEnabled(false);
    EXPECT_EQ(edit.color(), 0xF0F0F0u);
    edit.setEnabled(true);
    EXPECT_EQ(edit.color(), 0x00FFFFu);

    // Disabling the parent makes isEnabled false but leaves color() at the edit's enabled colour,
    // because only setEnabled on the edit itself picks the colour.
    panel.setEnabled(false);
    EXPECT_FALSE(edit.isEnabled());
    EXPECT_EQ(edit.color(), 0x00FFFFu) << "a disabled panel keeps the edit's own colour";
    panel.setEnabled(true);
    EXPECT_EQ(edit.color(), 0x00FFFFu);
}

TEST(Tx11EditButton, ButtonSitsAtTheTrailingEdgeAndTheTextKeepsClearOfIt)
{
    QWidget form;
    auto *edit = new Tx11EditButton(&form);
    // At fixed size 2, the 18-pixel button sits in the right half and the text keeps a 20-pixel
    // right margin. In right to left, the button's left edge mirrors its right edge (width − right
    // − 1) and the margin moves to the left. Switching back restores the same geometry.
    edit->setFixedSize(2);
    ASSERT_TRUE(ShowActive(form));
    const QRect button = edit->button()->geometry();
    EXPECT_EQ(button.width(), 18);
    EXPECT_GT(button.left(), edit->width() / 2);
    EXPECT_EQ(edit->textMargins(), QMargins(0, 0, 20, 0));

    form.setLayoutDirection(Qt::RightToLeft);
    const QRect mirrored = edit->button()->geometry();
    EXPECT_EQ(mirrored.left(), edit->width() - button.right() - 1);
    EXPECT_EQ(mirrored.top(), button.top());
    EXPECT_EQ(edit->textMargins(), QMargins(20, 0, 0, 0));

    form.setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(edit->button()->geometry(), button);
    EXPECT_EQ(edit->textMargins(), QMargins(0, 0, 20, 0));
}

TEST(Tx11EditButton, ButtonOpensThePickerOnlyWhileEnabledAndKeepsOffTheHotKeyChain)
{
    QWidget form;
    // The Tx11Form is present so that hot keys would be live. Even so, F4 pressed in the edit does
    // not click the button, and Tab passes over the button to reach the other edit.
    auto *Fx = new Tx11Form(&form);
    (void)Fx;
    auto *edit = new Tx11EditButton(&form);
    auto *other = new Tx11Edit(&form);
    other->move(0, 30);
    edit->setHotKey(VirtualKey::F1 + 3);
    EXPECT_EQ(edit->button()->toolTip(), QStringLiteral("F4"));
    QSignalSpy clicks(edit, &Tx11EditButton::buttonClicked);
    ASSERT_TRUE(ShowActive(form));
    other->setFocus();

    // A click on the button emits buttonClicked carrying the edit and moves focus to the edit; a
    // disabled edit's button emits nothing.
    QTest::mouseClick(edit->button(), Qt::LeftButton);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).value<Tx11EditButton *>(), edit);
    EXPECT_TRUE(edit->hasFocus());

    QTest::keyClick(edit, Qt::Key_F4);
    EXPECT_EQ(clicks.count(), 1);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus()); // the button takes no focus

    edit->setEnabled(false);
    edit->button()->click();
    EXPECT_EQ(clicks.count(), 1);
}

} // namespace
