#include "client/core/ScreenBase.h"
#include "client/core/ScreenParts.h"
#include "foundation/controls/Tx11Panel.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "tests/support/ModalBoxes.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A modal screen that notes its loading and shows one menu command.
class SampleScreen : public TModalScreen
{
public:
    SampleScreen()
        : TModalScreen({QStringLiteral("SampleScreen"), QStringLiteral("عينة & تجربة"), QStringLiteral("Sample & Test"),
                        FoAutoCenter})
    {
        Fx->BiStrings().SetItems({{2, QStringLiteral("مرفوض"), QStringLiteral("Refused")}});
        auto *menu = new QMenu(this);
        command = menu->addAction(QString());
        command->setObjectName(QStringLiteral("mCommand"));
        Fx->BiMenuItems().SetItems({{nullptr, QStringLiteral("mCommand"), QStringLiteral("أمر"), QStringLiteral("Command")}});
        Column()->addWidget(DateBox(this, QStringLiteral("xDate")));
    }

    using ScreenBase::AbortOnRefusal;

    QAction *command;
    int loads = 0;
    Qt::LayoutDirection directionAtLoad = Qt::LayoutDirectionAuto;

private:
    void FormBeforeOpen() override
    {
        ++loads;
        directionAtLoad = layoutDirection();
    }
};

class ScreenForms : public ::testing::Test
{
protected:
    void TearDown() override { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }
};

TEST_F(ScreenForms, TheFormIsSetUpOnceAndLoadedInTheApplicationsLanguageWhenShown)
{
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
        EXPECT_EQ(panel->Caption_e(), "Sample && Test") << "the panel shows the caption's \"&\"";
        EXPECT_EQ(panel->Caption_a(), "عينة && تجربة");

        screen.show();
        EXPECT_EQ(screen.loads, 1);
        EXPECT_EQ(screen.directionAtLoad, language.direction);
        EXPECT_EQ(screen.windowTitle(), QString::fromUtf8(language.title));
        EXPECT_EQ(screen.command->text(), QString::fromUtf8(language.command));
        EXPECT_EQ(screen.size(), screen.sizeHint()) << "a form without a saved size opens at its layout's size";
    }
}

TEST_F(ScreenForms, AScreenWithoutCaptionPanelStartsItsColumnWithItsOwnControls)
{
    TScreenForm screen({QStringLiteral("Plain"), QStringLiteral("بسيط"), QStringLiteral("Plain"), FoSavePosition, false});
    EXPECT_EQ(screen.findChild<Tx11Panel *>(), nullptr);
    EXPECT_EQ(Tx11Form::of(&screen), screen.Fx);
}

TEST_F(ScreenForms, ARefusalShowsTheScreensMessageAndAborts)
{
    SampleScreen screen;
    screen.show();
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
    auto *buttons = new ButtonsFollowFocus(&form, {save});
    buttons->addPart(panel, &firstSource);
    buttons->addPart(edit, &secondSource);
    buttons->bind(&firstSource);
    form.show();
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

} // namespace
