/*
 * Checks that ShowErrorText shows its text in a modal box and then moves the focus to the given
 * control. The fixture window holds two line edits, and the first one starts with the focus.
 * boxesOf answers every box that opens and records each box's title and message. A control that
 * cannot take the focus leads to a second box, and the focus stays where it was.
 */
#include "foundation/uiutils/LegacyErrorBox.h"

#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class ShowErrorTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(amount);
        window.show();
        window.activateWindow();
        // Focus checks mean nothing unless the window is active, so setup fails if it never
        // becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        first->setFocus();
    }

    // Shows the error for the control and answers every box; the boxes' title and text.
    QStringList boxesOf(const QString &text, QObject *control)
    {
        QStringList boxes;
        ModalAnswer answer([&](QWidget *box) {
            boxes.append(box->windowTitle() + "|" + BoxMessage(box));
            // The OK caption depends on the box's reading direction, so the button to click is
            // picked from it.
            ClickButton(box, box->layoutDirection() == Qt::RightToLeft ? "موافق" : "OK");
        });
        ShowErrorText(text, control);
        return boxes;
    }

    QWidget window;
    QLineEdit *first = new QLineEdit(&window);
    QLineEdit *amount = new QLineEdit(&window);
};

TEST_F(ShowErrorTextTest, ErrorThenFocusToTheControl)
{
    // Arabic text gets the Arabic title, padded with a space on each side.
    EXPECT_EQ(boxesOf("المبلغ مطلوب", amount), QStringList({" خطأ |المبلغ مطلوب"}));
    EXPECT_EQ(window.focusWidget(), amount);
}

TEST_F(ShowErrorTextTest, ControlThatCannotTakeTheFocusIsReportedInASecondBox)
{
    amount->setEnabled(false);
    EXPECT_EQ(boxesOf("Amount required", amount),
              QStringList({" Error |Amount required", " Error |Cannot focus a disabled or invisible window"}));
    // The second box reports the refused focus, and the focus stays on the first edit.
    EXPECT_EQ(window.focusWidget(), first);
}

} // namespace
