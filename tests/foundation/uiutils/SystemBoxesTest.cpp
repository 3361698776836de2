/*
 * Tests the QMessageBox helpers ErrorBox, AlertBox and ErrorBoxAbort, and HasArabicLetter, which
 * decides their language. Text with an Arabic letter opens the box right to left with Arabic title
 * and captions; other text opens it left to right. Titles carry a space on each side, and every
 * box is modal.
 */
#include "foundation/uiutils/SystemBoxes.h"

#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(SystemBoxes, ArabicLetterTestTakesTheTextInTheAnsiCodePage)
{
    // Empty text and Latin letters count as having no Arabic letter.
    const std::pair<QString, bool> cases[] = {
        {"Error 12", false},
        {"", false},
        {"\u0621", true},       // hamza, the first letter code
        {"\u064a", true},       // yeh, the last one
        {"total \u0640", true}, // tatweel lies among the letter codes
        {"\u00e9\u00e0", false},
        {"\u0663", false},      // an Arabic-Indic digit has no code in the page
        {"\u064b", false},      // a vowel mark is no letter
    };
    for (const auto &[text, arabic] : cases)
        EXPECT_EQ(HasArabicLetter(text), arabic) << text.toStdString();
}

TEST(SystemBoxes, CaptionButtonsAndDirectionFollowTheText)
{
    struct Case
    {
        const char *name;
        std::function<bool()> call;
        QString title;
        Qt::LayoutDirection direction;
        QStringList buttons;
        QString defaultButton;
        QString answer;
        bool result;
    };
    const Case cases[] = {
        {"error", [] { ErrorBox("Disk full"); return true; }, " Error ", Qt::LeftToRight, {"OK"}, "", "OK", true},
        {"error, Arabic", [] { ErrorBox("القرص ممتلئ"); return true; }, " خطأ ", Qt::RightToLeft, {"موافق"}, "",
         "موافق", true},
        {"alert", [] { return AlertBox("Replace?"); }, " Alert ", Qt::LeftToRight, {"No", "Yes"}, "No", "Yes", true},
        {"alert, Arabic, default Yes", [] { return AlertBox("استبدال؟", true); }, " تنبيه ", Qt::RightToLeft,
         {"لا", "نعم"}, "نعم", "لا", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ModalAnswer answer([&](QWidget *widget) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->windowTitle(), c.title);
            EXPECT_EQ(box->layoutDirection(), c.direction);
            EXPECT_TRUE(box->isModal());
            QStringList buttons;
            for (const QAbstractButton *button : box->buttons())
                buttons.append(button->text());
            // Sorted so the comparison ignores the order in which the box holds its buttons.
            buttons.sort();
            EXPECT_EQ(buttons, c.buttons);
            // The ErrorBox cases name no default button, so it is not checked.
            if (!c.defaultButton.isEmpty()) {
                EXPECT_EQ(box->defaultButton()->text(), c.defaultButton);
            }
            EXPECT_TRUE(ClickButton(box, c.answer));
        });
        // AlertBox returns whether Yes was clicked; the last case defaults to Yes but clicks No.
        EXPECT_EQ(c.call(), c.result);
        EXPECT_TRUE(answer.answered());
    }
}

TEST(SystemBoxes, ErrorBoxAbortShowsThenAborts)
{
    // The box shows the text unchanged, and the call aborts once OK is clicked.
    const BoxSeen seen = AnswerBoxDuring([] { ErrorBoxAbort("Index (3) out of range."); }, "OK");
    EXPECT_EQ(seen.message, "Index (3) out of range.");
    EXPECT_TRUE(seen.aborted);
}

} // namespace
