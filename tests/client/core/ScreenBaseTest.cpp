/*
 * Tests the screen forms. A sample modal screen checks that setup happens once when it is built,
 * while loading waits for show and follows the application's layout direction. Further tests cover
 * forms without a caption panel, refusals that show a message and abort, a save button that
 * follows the focused part's data source, the MDI area handing the front back to an opener, and
 * value labels placed beside their captions. TearDown sets the direction back to left-to-right
 * because several tests change it.
 */
#include "client/core/ScreenBase.h"
#include "client/core/ScreenParts.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/Tx11Panel.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "tests/client/core/ScreensWindow.h"
#include "tests/support/ModalBoxes.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

// A modal screen that notes its loading and shows one menu command.
class SampleScreen : public TModalScreen
{
public:
    SampleScreen()
        : TModalScreen({QStringLiteral("SampleScreen"), QStringLiteral("عينة & تجربة"), QStringLiteral("Sample & Test"),
                        FoAutoCenter})
    {
        // Registers message 2, which the refusal test raises through AbortOnRefusal and expects to
        // read as "Refused".
        Fx->BiStrings().SetItems({{2, QStringLiteral("Refused"), QStringLiteral("مرفوض")}});
        auto *menu = new QMenu(this);
        // The action starts with empty text. The test expects its caption only after show, taken
        // from the menu entry that matches the object name set next.
        command = menu->addAction(QString());
        command->setObjectName(QStringLiteral("mCommand"));
        Fx->BiMenuItems().SetItems({{nullptr, QStringLiteral("mCommand"), QStringLiteral("أمر"), QStringLiteral("Command")}});
        Column()->addWidget(DateBox(this, QStringLiteral("xDate")));
    }

    using ScreenBase::AbortOnRefusal;

    // Public so that the test can read the translated text after loading.
    QAction *command;
    int loads = 0;
    Qt::LayoutDirection directionAtLoad = Qt::LayoutDirectionAuto;

private:
    // Counts loads and records the direction at that moment. The first test expects 0 loads before
    // show and 1 after, in the direction the application had.
    void FormBeforeOpen() override
    {
        ++loads;
        directionAtLoad = layoutDirection();
    }
};

class ScreenForms : public ::testing::Test
{
protected:
    // Each test may leave the application right-to-left, so the direction is reset here.
    void TearDown() override { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }
};

TEST_F(ScreenForms, TheFormIsSetUpOnceAndLoadedInTheApplicationsLanguageWhenShown)
{
    // Pairs each application direction with the title and command text expected in that language.
    const struct {
        Qt::LayoutDirection direction;
        const char *title;
        const char *command;
    } cases[] = {{Qt::LeftToRight, "Sample & Test", "Command"}, {Qt::RightToLeft, "عينة & تجربة", "أمر"}};
    for (const auto &language : cases) {
        QGuiApplication::setLayoutDirection(language.direction);
        SampleScreen screen;
        EXPECT_EQ(screen.objectName(), "SampleScreen");
        EXPECT_TRUE(screen.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(screen.Fx->Options(), TxFormOptions(FoAutoCenter));
        EXPECT_EQ(screen.loads, 0) << "nothing loads before the form is shown";
        auto *panel = screen.findChild<Tx11Panel *>(QStringLiteral("pnlCaption"));
        ASSERT_NE(panel, nullptr);
        // The caption's single "&" is doubled to "&&" so the panel shows a literal ampersand
        // rather than a mnemonic.
        EXPECT_EQ(panel->Caption_e(), "Sample && Test") << "the panel shows the caption's \"&\"";
        EXPECT_EQ(panel->Caption_a(), "عينة && تجربة");

        screen.show();
        EXPECT_EQ(screen.loads, 1);
        EXPECT_EQ(screen.directionAtLoad, language.direction);
        EXPECT_EQ(screen.windowTitle(), QString::fromUtf8(language.title));
        EXPECT_EQ(screen.command->text(), QString::fromUtf8(language.command));
        // With no saved size, show must leave the form at its size hint.
        EXPECT_EQ(screen.size(), screen.sizeHint()) << "a form without a saved size opens at its layout's size";
    }
}

TEST_F(ScreenForms, AScreenWithoutCaptionPanelStartsItsColumnWithItsOwnControls)
{
    // The final false builds the form without a caption panel, which the next line checks.
    TScreenForm screen({QStringLiteral("Plain"), QStringLiteral("بسيط"), QStringLiteral("Plain"), FoSavePosition, false});
    EXPECT_EQ(screen.findChild<Tx11Panel *>(), nullptr);
    EXPECT_EQ(Tx11Form::of(&screen), screen.Fx);
}

TEST_F(ScreenForms, ARefusalShowsTheScreensMessageAndAborts)
{
    SampleScreen screen;
    screen.show();
    // Code 0 must open no box and must not abort. Code 2 must show its message and abort.
    // AnswerBoxDuring answers any box with OK.
    const BoxSeen passed = AnswerBoxDuring([&] { screen.AbortOnRefusal(0); }, QStringLiteral("OK"));
    EXPECT_FALSE(passed.opened);
    EXPECT_FALSE(passed.aborted);
    const BoxSeen refused = AnswerBoxDuring([&] { screen.AbortOnRefusal(2); }, QStringLiteral("OK"));
    EXPECT_EQ(refused.message, "Refused");
    EXPECT_TRUE(refused.aborted);
}

TEST_F(ScreenForms, SaveAndCancelFollowThePartThatHasTheFocus)
{
    QWidget form;
    DataSet first;
    DataSet second;
    DataSource firstSource(&first);
    DataSource secondSource(&second);
    auto *layout = new QVBoxLayout(&form);
    QWidget *panel = new QWidget(&form);
    auto *panelEdit = new Tx11dbEdit(panel);
    (new QVBoxLayout(panel))->addWidget(panelEdit);
    auto *edit = new Tx11dbEdit(&form);
    auto *outside = new Tx11dbEdit(&form);
    Tx11dbSpeedButton *save = DataSpeedButton(&form, QStringLiteral("btnSave"), QStringLiteral("حفظ"), QStringLiteral("Save"), txEditing);
    for (QWidget *widget : {panel, static_cast<QWidget *>(edit), static_cast<QWidget *>(outside), static_cast<QWidget *>(save)})
        layout->addWidget(widget);
    // The panel part covers its child edit, so focusing panelEdit binds firstSource.
    auto *buttons = new ButtonsFollowFocus(&form, {save});
    buttons->addPart(panel, &firstSource);
    buttons->addPart(edit, &secondSource);
    // Binds the first source as the starting state before any focus moves.
    buttons->bind(&firstSource);
    form.show();
    // Focus changes only take effect in an active window, so the test waits for activation.
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    const struct {
        QWidget *focus;
        DataSource *bound;
    } moves[] = {{edit, &secondSource}, {outside, &secondSource}, {panelEdit, &firstSource}, {edit, &secondSource}};
    for (const auto &move : moves) {
        move.focus->setFocus();
        EXPECT_EQ(save->dataSource(), move.bound);
    }
}

// A screen that closes gives the front back to the screen it was opened from, not to the
// screen opened last before it.
TEST_F(ScreenForms, AClosingScreenHandsTheFrontBackToItsOpener)
{
    // Provides the MDI area that ShowScreen puts each form into.
    ScreensWindow main;
    const auto screen = [](const char *name) {
        auto *form = new TScreenForm({QLatin1String(name), QLatin1String(name), QLatin1String(name), FoAutoFree});
        ShowScreen(form);
        QApplication::processEvents();
        return form;
    };
    TScreenForm *opener = screen("Opener");
    screen("Other");
    // Makes Opener active so that it becomes the opener of the next screen, even though Other was
    // opened after it.
    main.area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(opener->parentWidget()));
    TScreenForm *opened = screen("Opened");
    ASSERT_EQ(main.area->activeSubWindow()->widget(), opened);
    opened->close();
    // Lets the close and the FoAutoFree deletion finish before the active window is checked.
    QApplication::processEvents();
    ASSERT_NE(main.area->activeSubWindow(), nullptr);
    EXPECT_EQ(main.area->activeSubWindow()->widget(), opener);
}

// The columns of the label's picture that hold ink: the first and the last.
std::pair<int, int> InkColumns(QLabel *label)
{
    // Takes the top-left pixel as the background colour. Each column that holds any other colour
    // counts as ink.
    const QImage image = label->grab().toImage();
    const QColor background = image.pixelColor(0, 0);
    // Starts reversed, so an inkless picture returns {width, -1}. The caller's ASSERT_LE rejects
    // that case.
    int first = image.width();
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) != background) {
                first = std::min(first, x);
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// A value stands at its caption's side of a wide cell in both languages, whatever the direction
// of its own text: numbers, times and phones beside an Arabic caption too.
TEST_F(ScreenForms, AValueStandsBesideItsCaptionInBothLanguages)
{
    // The allowed gap, in pixels, between the ink and the label edge on the caption's side.
    constexpr int Near = 12;
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QGuiApplication::setLayoutDirection(direction);
        for (const QString &text : {QStringLiteral("1234"), QStringLiteral("7:32"), QStringLiteral("Hope Centre"),
                                    QStringLiteral("مركز الأمل")}) {
            QWidget row;
            row.setLayoutDirection(direction);
            auto *layout = new QHBoxLayout(&row);
            layout->addWidget(ControlCaption(&row, QStringLiteral("رقم الطلب"), QStringLiteral("Order #")));
            QLabel *value = ValueLabel(&row, "lValue");
            value->setText(text);
            // Stretch 1 makes the value label fill the wide row, so its alignment decides where
            // the text appears.
            layout->addWidget(value, 1);
            row.resize(420, 30);
            row.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
            const auto [first, last] = InkColumns(value);
            ASSERT_LE(first, last) << text.toStdString();
            // Right-to-left puts the caption on the right. For a value 300 wide, the last ink
            // column must be past 288.
            if (direction == Qt::RightToLeft)
                EXPECT_GT(last, value->width() - Near) << text.toStdString() << " stands at the right, by its caption";
            else
                EXPECT_LT(first, Near) << text.toStdString() << " stands at the left, by its caption";
        }
    }
}

} // namespace
