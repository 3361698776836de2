/*
 * Tests the application's own message boxes. ShowMsg, ShowError, ShowErrorAbort, Sure and
 * SelectYes each open a TT11FormMsg whose title, captions, button order, default button and bold
 * text follow the application's reading direction. ModalAnswer runs a handler on each box as it
 * opens; the handler clicks a button, and the test checks what the call returns. Further tests
 * cover layout and sizing, the text that suppresses a box, and moving the focus to a widget or to
 * a data field's bound control after the box. Calls made off the GUI thread log their text instead
 * of showing a box.
 */
#include "foundation/uiutils/MessageBoxes.h"

#include "foundation/uiutils/FormMsg.h"
#include "foundation/utils/ProgramPaths.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "tests/support/LogLines.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <functional>
#include <thread>

namespace {

// Sets the application's layout direction for one scope and restores left to right on leaving, so
// a failing case cannot leave later tests right to left.
class ReadingDirection
{
public:
    explicit ReadingDirection(Qt::LayoutDirection direction) { QGuiApplication::setLayoutDirection(direction); }
    ~ReadingDirection() { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }
};

// Collects button texts in the order given, for comparison with a list of captions.
QStringList captions(const QList<QAbstractButton *> &buttons)
{
    QStringList result;
    for (const QAbstractButton *button : buttons)
        result.append(button->text());
    return result;
}

// One box scenario. call returns whether the box was answered yes. buttonsLeftToRight lists
// captions by screen position. focused names the button that must hold the focus and be the
// default. answer is the button clicked.
struct BoxCase
{
    const char *name;
    Qt::LayoutDirection direction;
    std::function<bool()> call;
    QString title;
    QString text;
    QStringList buttonsLeftToRight;
    QString focused;
    QString answer;
    bool result;
};

TEST(MessageBoxes, TitlesCaptionsOrderAndDefaultFollowTheReadingDirection)
{
    // Wraps the void ShowMsg and ShowError as the bool call a BoxCase needs.
    const auto info = [](const QString &text) { return [text] { ShowMsg(text); return true; }; };
    const auto error = [](const QString &text) { return [text] { ShowError(text); return true; }; };
    // In right-to-left cases the buttons appear reversed on screen, so No stands left of Yes. Sure
    // appends its question to the text after a space. SelectYes(text, true) makes Yes the default,
    // while these cases still click No and so expect false.
    const BoxCase cases[] = {
        {"information", Qt::LeftToRight, info("Saved."), "Information", "Saved.", {"Ok"}, "Ok", "Ok", true},
        {"information, Arabic", Qt::RightToLeft, info("تم"), "معلومات", "تم", {"موافق"}, "موافق", "موافق", true},
        {"error", Qt::LeftToRight, error("Bad date."), "Error", "Bad date.", {"Ok"}, "Ok", "Ok", true},
        {"error, Arabic", Qt::RightToLeft, error("خطأ ما"), "خطأ", "خطأ ما", {"موافق"}, "موافق", "موافق", true},
        {"confirmation", Qt::LeftToRight, [] { return Sure("Delete the order."); }, "Alert",
         "Delete the order. Are you sure?", {"Yes", "No"}, "No", "Yes", true},
        {"confirmation, Arabic", Qt::RightToLeft, [] { return Sure("حذف الطلب"); }, "تنبيه",
         "حذف الطلب هل أنت متأكد؟", {"لا", "نعم"}, "لا", "نعم", true},
        {"question, No", Qt::LeftToRight, [] { return SelectYes("Print?"); }, "Alert", "Print?", {"Yes", "No"},
         "No", "No", false},
        {"question defaulting to Yes", Qt::LeftToRight, [] { return SelectYes("Print?", true); }, "Alert", "Print?",
         {"Yes", "No"}, "Yes", "No", false},
        {"question defaulting to Yes, Arabic", Qt::RightToLeft, [] { return SelectYes("طباعة؟", true); }, "تنبيه",
         "طباعة؟", {"لا", "نعم"}, "نعم", "لا", false},
    };
    for (const BoxCase &c : cases) {
        SCOPED_TRACE(c.name);
        ReadingDirection direction(c.direction);
        ModalAnswer answer([&](QWidget *box) {
            EXPECT_TRUE(qobject_cast<TT11FormMsg *>(box));
            EXPECT_EQ(box->windowTitle(), c.title);
            EXPECT_EQ(box->layoutDirection(), c.direction);
            const auto *text = box->findChild<QLabel *>("Info");
            EXPECT_EQ(text->text(), c.text);
            // Right-to-left text is shown bold; left-to-right text is not.
            EXPECT_EQ(text->font().bold(), c.direction == Qt::RightToLeft);
            EXPECT_TRUE(box->findChild<QLabel *>("Picture"));
            EXPECT_EQ(captions(VisibleButtonsLeftToRight(box)), c.buttonsLeftToRight);
            const auto *focused = qobject_cast<QPushButton *>(QApplication::focusWidget());
            // The button that starts with the focus must also be the default button.
            EXPECT_TRUE(focused && focused->text() == c.focused && focused->isDefault());
            EXPECT_TRUE(ClickButton(box, c.answer));
        });
        EXPECT_EQ(c.call(), c.result);
        // Fails the case if no box opened at all.
        EXPECT_TRUE(answer.answered());
    }
}

TEST(MessageBoxes, EnterActivatesTheFocusedButton)
{
    for (const bool defaultYes : {false, true}) {
        SCOPED_TRACE(defaultYes ? "default Yes" : "default No");
        // Return goes to the focused button, so the default alone decides the answer.
        ModalAnswer enter([](QWidget *) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
        EXPECT_EQ(SelectYes("Continue?", defaultYes), defaultYes);
    }
}

TEST(MessageBoxes, PairOfButtonsIsCentredWithATwoPixelGap)
{
    ModalAnswer answer([](QWidget *box) {
        const QList<QAbstractButton *> buttons = VisibleButtonsLeftToRight(box);
        const QWidget *bar = box->findChild<QWidget *>("Toolbar");
        const int left = buttons.first()->x();
        const int right = bar->width() - (buttons.last()->x() + buttons.last()->width());
        // The gap from the first button's right edge to the second button's left edge is two
        // pixels.
        EXPECT_EQ(buttons.last()->x() - (left + buttons.first()->width()), 2);
        // The left and right margins may differ by one pixel because centring uses integers.
        EXPECT_LE(std::abs(left - right), 1);
        ClickButton(box, "No");
    });
    // The long text widens the box so the bar has spare room on both sides of its buttons.
    SelectYes("A question wide enough to give the bar some room on both sides of its buttons.");
}

TEST(MessageBoxes, BoxShrinksToShortTextAndWrapsLongTextWithinTwoThirdsOfTheScreen)
{
    // These boxes are built but not shown, so their sizes are read after adjustSize.
    TT11FormMsg shortBox("Saved.", TT11FormMsg::IconInfo);
    shortBox.UseOkButton();
    TT11FormMsg longBox(QString("A long message about the order. ").repeated(40), TT11FormMsg::IconInfo);
    longBox.UseOkButton();
    shortBox.adjustSize();
    longBox.adjustSize();

    const auto *shortText = shortBox.findChild<QLabel *>("Info");
    const auto *longText = longBox.findChild<QLabel *>("Info");
    // Two thirds of the primary screen width, for example 1920 / 3 * 2 = 1280.
    const int twoThirds = QGuiApplication::primaryScreen()->geometry().width() / 3 * 2;
    // The room the label keeps around its text beyond the wrap width.
    const int textMargins = 16;

    EXPECT_LT(shortBox.width(), 348);
    // Short text keeps the label at a height of 64.
    EXPECT_EQ(shortText->height(), 64);
    EXPECT_GT(longText->width(), twoThirds / 2);
    EXPECT_LE(longText->width(), twoThirds + textMargins);
    EXPECT_GT(longText->height(), 64);
    // Both boxes add the same height beyond their label, so only the label grows with the text.
    EXPECT_EQ(longBox.height() - longText->height(), shortBox.height() - shortText->height());
    // The label needs no more room than it was given: no line is cut off.
    EXPECT_LE(longText->heightForWidth(longText->width()), longText->height());
}

TEST(MessageBoxes, SilentAbortTextShowsNothingInAnyLetterCase)
{
    // The handler only records whether any box opened.
    ModalAnswer answer([](QWidget *) {});
    ShowError("Operation aborted");
    ShowError("OPERATION ABORTED");
    // ShowErrorAbort still throws SilentAbort even though no box is shown.
    EXPECT_THROW(ShowErrorAbort("operation Aborted"), SilentAbort);
    // Lets any box posted for later open before the check.
    DeliverPostedEvents();
    EXPECT_FALSE(answer.answered());
}

TEST(MessageBoxes, ErrorThenAbortShowsTheBoxAndThenAborts)
{
    QString shown;
    ModalAnswer answer([&](QWidget *box) {
        shown = box->findChild<QLabel *>("Info")->text();
        ClickButton(box, "Ok");
    });
    // The abort comes only after the box was shown and answered.
    EXPECT_THROW(ShowErrorAbort("The centre is required."), SilentAbort);
    EXPECT_EQ(shown, "The centre is required.");
}

class FocusAfterBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        first->setFocus();
    }

    QWidget window;
    QLineEdit *first = new QLineEdit(&window);
    QLineEdit *second = new QLineEdit(&window);
};

TEST_F(FocusAfterBox, FocusGoesToTheTargetOnlyWhenItCanTakeIt)
{
    const auto ok = [](QWidget *box) { ClickButton(box, "Ok"); };
    {
        ModalAnswer answer(ok);
        ShowMsg("Look here.", second);
        // An enabled, visible target takes the focus.
        EXPECT_EQ(window.focusWidget(), second);
    }
    first->setFocus();
    second->setEnabled(false);
    {
        ModalAnswer answer(ok);
        // A disabled target cannot take the focus, so it stays on first.
        ShowError("Not there.", second);
        EXPECT_EQ(window.focusWidget(), first);
    }
    second->setEnabled(true);
    second->hide();
    {
        ModalAnswer answer(ok);
        // A hidden target is refused the same way, and the abort still follows.
        EXPECT_THROW(ShowErrorAbort("Nor there.", second), SilentAbort);
        EXPECT_EQ(window.focusWidget(), first);
    }
}

TEST_F(FocusAfterBox, TargetDestroyedWhileTheBoxIsOpenIsIgnored)
{
    ModalAnswer answer([this](QWidget *box) {
        // Deleting the target while the box is open must not leave a dangling focus target.
        delete second;
        ClickButton(box, "Ok");
    });
    ShowMsg("The field goes away.", second);
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(window.focusWidget(), first);
}

// The control bound to a data field takes the focus after the box; the dataset may have
// replaced its fields while the box was open.
TEST_F(FocusAfterBox, FieldTargetFocusesTheControlBoundToIt)
{
    // A one-row dataset with a string field for the link to bind to.
    DataSet centres;
    DataPacket packet;
    packet.fields = {{"Center_id", FieldType::Integer}, {"Name_e", FieldType::String, 40}};
    packet.rows = {{qlonglong(1), "North"}};
    centres.setData(packet);
    DataSource source(&centres);
    FieldDataLink link;
    link.setDataSource(&source);
    link.setFieldName("Name_e");
    // The link's focus request moves the focus to second.
    link.onFocusControl = [this] { second->setFocus(); };
    const auto ok = [](QWidget *box) { ClickButton(box, "Ok"); };
    {
        ModalAnswer answer(ok);
        ShowError("The name is required.", &centres.fieldByName("Name_e"));
        EXPECT_EQ(window.focusWidget(), second);
    }
    first->setFocus();
    {
        ModalAnswer answer([&](QWidget *box) {
            centres.setData(packet);
            ClickButton(box, "Ok");
        });
        ShowMsg("Reloaded meanwhile.", &centres.fieldByName("Name_e"));
        EXPECT_EQ(window.focusWidget(), second);
    }
    first->setFocus();
    {
        ModalAnswer answer([&](QWidget *box) {
            // A closed dataset has no field left to reach, so the focus stays on first.
            centres.close();
            ClickButton(box, "Ok");
        });
        ShowMsg("Closed meanwhile.", &centres.fieldByName("Name_e"));
        EXPECT_EQ(window.focusWidget(), first);
    }
}

TEST(MessageBoxes, OffTheGuiThreadTextIsLoggedAndQuestionsAnswerYes)
{
    TempFolder folder;
    // Off the GUI thread the texts go to Svr.LOG under this program path.
    InitProgramPaths(folder.filePath("Svr"));
    ModalAnswer answer([](QWidget *) {});
    bool sure = false;
    bool selected = false;
    bool aborted = false;
    // Every call on the worker returns without opening a box. Sure and SelectYes answer yes, and
    // ShowErrorAbort still throws.
    std::thread worker([&] {
        ShowMsg("message");
        ShowError("failure");
        sure = Sure("delete");
        selected = SelectYes("keep");
        try {
            ShowErrorAbort("refused");
        } catch (const SilentAbort &) {
            aborted = true;
        }
    });
    worker.join();
    // Delivers anything the worker posted, so a box opened that way would be seen.
    DeliverPostedEvents();
    EXPECT_FALSE(answer.answered());
    EXPECT_TRUE(sure);
    EXPECT_TRUE(selected);
    EXPECT_TRUE(aborted);
    // Unstamped removes the stamp from each log line, leaving each text followed by CRLF; Sure's
    // line includes its appended question.
    EXPECT_EQ(Unstamped(folder.read("Svr.LOG")), "message\r\nfailure\r\ndelete Are you sure?\r\nkeep\r\nrefused\r\n");
}

} // namespace
