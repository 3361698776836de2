#include "foundation/utils/LegacyBase.h"
#include "foundation/utils/LegacyLookups.h"

#include "platform/core/Errors.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <limits>
#include <tuple>

namespace {

class ShowErrorTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setObjectName("Vouchers_Pay");
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(amount);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        first->setFocus();
    }

    // Shows the error for the control and answers every box; the boxes' title and text.
    QStringList boxesOf(const QString &text, QObject *control)
    {
        QStringList boxes;
        ModalAnswer answer([&](QWidget *box) {
            boxes.append(box->windowTitle() + "|" + BoxMessage(box));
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
    EXPECT_EQ(boxesOf("المبلغ مطلوب", amount), QStringList({" خطأ |المبلغ مطلوب"}));
    EXPECT_EQ(window.focusWidget(), amount);
}

TEST_F(ShowErrorTextTest, ControlThatCannotTakeTheFocusIsReportedInASecondBox)
{
    amount->setEnabled(false);
    EXPECT_EQ(boxesOf("Amount required", amount),
              QStringList({" Error |Amount required", " Error |Cannot focus a disabled or invisible window"}));
    EXPECT_EQ(window.focusWidget(), first);
}

TEST_F(ShowErrorTextTest, OpenScreensAreFoundByNameIgnoringCase)
{
    EXPECT_TRUE(AppHasComponent("VOUCHERS_PAY"));
    EXPECT_FALSE(AppHasComponent("Vouchers"));
}

TEST(Legacy, DateAndTimeNumbersOfADateTime)
{
    const DateTime afternoon = ComposeDateTime(QDate(2013, 10, 21), QTime(12, 30));
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    const std::tuple<DateTime, int, int> dates[] = {
        {afternoon, 20131021, 1230},
        {0, 18991230, 0},
        {-1.25, 18991229, 600},
        {notANumber, 0, 0},
        {1e9, 0, 0},
    };
    for (const auto &[value, ymd, hm] : dates) {
        EXPECT_EQ(DateToYMD(value), ymd) << value;
        EXPECT_EQ(TimeToHM(value), hm) << value;
    }

    const std::pair<qint16, DateTime> times[] = {
        {1230, 12.5 / 24}, {0, 0}, {2359, (23 * 60 + 59) / 1440.0}, {2400, 0}, {1260, 0}, {-30, 0},
    };
    for (const auto &[hm, time] : times)
        EXPECT_DOUBLE_EQ(HMToTime(hm), time) << hm;
}

TEST(Legacy, RaiseErrorTextAndTheUnassignedLookupsThrowTheirText)
{
    const std::pair<std::function<void()>, QString> cases[] = {
        {[] { RaiseErrorText("No voucher."); }, "No voucher."},
        {[] { SelectValue("Orders", "Max(ID)", "Centre = 1"); }, "Database not specified."},
        {[] { SumValue("Vouchers", "Amount", ""); }, "Database not specified."},
    };
    for (const auto &[call, text] : cases) {
        try {
            call();
            ADD_FAILURE() << "no error for " << text.toStdString();
        } catch (const AppError &error) {
            EXPECT_EQ(error.message(), text);
        }
    }
}

} // namespace
