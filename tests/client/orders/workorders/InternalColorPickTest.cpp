/*
 * Drives the internal colour picker through PickInternalColor while a modal hook works the dialog,
 * so each test can inspect and steer the dialog before it closes. The fixture shows and activates
 * a main window first; the first test checks that this window becomes the dialog's parent. pick
 * wraps one call, checks that the hook saw exactly one dialog and returns the picked id, and click
 * presses a speed button by object name. TearDown restores left-to-right layout because the
 * screenshot test switches direction for each language.
 */
#include "client/orders/workorders/Select_InternalColor.h"

#include "foundation/controls/Tx11Buttons.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/support/ModalBoxes.h"

#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <functional>

namespace {

// The picker as the teeth chart opens it, over a main window, on the seeded internal colours.
class InternalColorPick : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        mainWindow.resize(1024, 768);
        mainWindow.show();
        // The window must be exposed and active before any pick, because the first test expects it
        // as the dialog's parent.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
        QApplication::setActiveWindow(&mainWindow);
    }
    void TearDown() override
    {
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AdminFixture::TearDown();
    }

    // Picks from colorId with the answer working the dialog once it is shown.
    int pick(int &colorId, const std::function<void(TPickDialog &)> &answer)
    {
        // An ASSERT inside the lambda only leaves the lambda, so the count check after the pick
        // still runs.
        ModalAnswer modal([&](QWidget *box) {
            auto *dialog = qobject_cast<TPickDialog *>(box);
            ASSERT_NE(dialog, nullptr);
            answer(*dialog);
        });
        // colorId is passed by reference: after OK it holds the chosen id, and after Cancel it
        // holds -1.
        const int result = PickInternalColor(colorId);
        EXPECT_EQ(modal.count(), 1);
        return result;
    }

    static void click(TPickDialog &dialog, const char *button)
    {
        dialog.findChild<Tx11SpeedButton *>(QLatin1String(button))->Click();
    }

    QMainWindow mainWindow;
};

TEST_F(InternalColorPick, OkAnswersTheChosenColourAndCancelAnswersMinusOne)
{
    int colorId = 0;
    QString chosen;
    EXPECT_EQ(pick(colorId,
                   [&](TPickDialog &dialog) {
                       EXPECT_EQ(dialog.objectName(), "FormSelectInternalColor");
                       EXPECT_EQ(dialog.parentWidget(), &mainWindow);
                       // The filter "mm*o" leaves one seeded row, MM-Y-O with id 4, so "*" here
                       // stands for the "-Y-" between the letters and case is ignored.
                       dialog.searchEdit()->setText("mm*o");
                       ASSERT_EQ(dialog.rows()->recordCount(), 1);
                       chosen = dialog.rows()->fieldByName("Name_e").asString();
                       click(dialog, "btnOk");
                   }),
              4);
    EXPECT_EQ(chosen, "MM-Y-O");
    EXPECT_EQ(colorId, 4);

    // A cancelled pick answers -1, which names no colour, whatever the value was.
    EXPECT_EQ(pick(colorId, [](TPickDialog &dialog) { click(dialog, "btnCancel"); }), -1);
    EXPECT_EQ(colorId, -1);
    // No stored colour has id -1, so a cancel can never be mistaken for a pick.
    EXPECT_EQ(scalar("SELECT count(*) FROM InternalColors WHERE Color_id = -1").toInt(), 0);
}

// The picker over the main window, in English and Arabic, for people to look at.
TEST_F(InternalColorPick, Screenshots)
{
    const QString folder = QStringLiteral(DRAVENOR_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        Qt::LayoutDirection direction;
        const char *language;
        QString title;
    } languages[] = {{Qt::LeftToRight, "en", "Select Internal Color Code"}, {Qt::RightToLeft, "ar", "إختيار كود اللون"}};
    for (const auto &[direction, language, title] : languages) {
        QGuiApplication::setLayoutDirection(direction);
        int colorId = 0;
        pick(colorId, [&](TPickDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), title);
            // With no filter typed, every seeded colour is listed.
            EXPECT_EQ(dialog.rows()->recordCount(), scalar("SELECT count(*) FROM InternalColors").toInt());
            EXPECT_EQ(dialog.height(), 266);
            EXPECT_GE(dialog.width(), 174) << "wider where the title needs it";
            EXPECT_FALSE(dialog.grid()->horizontalScrollBar()->isVisible()) << "the column fits the grid";
            // Moves the current record off the first row before the grab.
            dialog.rows()->next();
            QApplication::processEvents();
            // The dialog is its own top-level window, so the main window's grab lacks it. The
            // dialog's own grab is painted at its origin, mapped from global into main-window
            // coordinates.
            QImage picture = mainWindow.grab().toImage();
            QPainter painter(&picture);
            painter.drawPixmap(mainWindow.mapFromGlobal(dialog.mapToGlobal(QPoint(0, 0))), dialog.grab());
            painter.end();
            const QString path = QStringLiteral("%1/SelectInternalColor-%2.png").arg(folder, QLatin1String(language));
            EXPECT_TRUE(picture.save(path)) << path.toStdString();
            // Cancel ends the modal loop so pick can return and the next language can run.
            click(dialog, "btnCancel");
        });
    }
}

} // namespace
