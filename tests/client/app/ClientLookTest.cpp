/*
 * Checks how the client main window looks. It covers the product icon on MDI screens, an icon on
 * every bar button and menu entry, and readable disabled captions in both interface languages. It
 * also checks that Qt's own dialogs and connection errors speak the interface's language. Each
 * test builds a Frame, a main window drawn off screen at 1024 by 768 whose start-up timer is
 * stopped. The ini file is removed before and after each test, and the tear-down restores
 * left-to-right layout and translations.
 */
#include "client/app/ClientDM.h"
#include "client/app/ClientLook.h"
#include "client/app/ClientMainForm.h"
#include "client/app/ScreenTable.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/utils/IniFile.h"
#include "foundation/utils/ProgramPaths.h"
#include "tests/client/app/BoxScript.h"
#include "tests/server/support/ServerProcess.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStyleOptionTitleBar>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The main window drawn at the size of a small screen, its start-up left to the test.
struct Frame
{
    // Stopping the timer keeps the connection sequence from running, and the empty program end
    // keeps any end of the program from reaching the test runner.
    Frame()
    {
        form.Timer->stop();
        form.setProgramEnd([] {});
        form.setAttribute(Qt::WA_DontShowOnScreen);
        form.show();
        // Leaving any maximised state first lets the resize take effect.
        form.setWindowState(Qt::WindowNoState);
        form.resize(1024, 768);
        QApplication::processEvents();
    }

    client::TDM dm;
    TClientMainForm form{dm};
};

double luminance(QColor color)
{
    // The sRGB step from a channel value to linear light; 0.5, for example, gives ((0.5 + 0.055) /
    // 1.055)^2.4, about 0.214.
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// The contrast ratio of two colours as the accessibility guidelines count it, 1 to 21.
double contrast(QColor a, QColor b)
{
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    // The 0.05 keeps black from dividing by zero: white on black gives 1.05 / 0.05 = 21, and equal
    // colours give 1.
    return (lighter + 0.05) / (darker + 0.05);
}

// The caption's contrast on the part of a grabbed entry that holds no icon: its darkest pixel
// is the caption, and the background is taken down both outer columns, where the gradient
// runs from its lightest to its darkest colour. The worst pair counts.
double captionContrast(const QImage &image, const QRect &captionArea)
{
    // Starting from white means any darker pixel becomes the caption; an area with no pixel darker
    // than white keeps white.
    QColor caption = Qt::white;
    for (int y = captionArea.top(); y <= captionArea.bottom(); ++y) {
        for (int x = captionArea.left(); x <= captionArea.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (luminance(pixel) < luminance(caption))
                caption = pixel;
        }
    }
    // 21 is the highest ratio possible, so the first pair measured sets the minimum.
    double worst = 21;
    for (int y = 0; y < image.height(); ++y) {
        for (const int x : {0, image.width() - 1})
            worst = std::min(worst, contrast(caption, image.pixelColor(x, y)));
    }
    return worst;
}

bool hasArabicLetter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Arabic; });
}

class ClientLook : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterAllScreens();
        InstallClientLook();
    }

    // With no ini file each test starts from the default interface, unless it writes the GUI key
    // itself.
    void SetUp() override { QFile::remove(IniFileName()); }

    void TearDown() override
    {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        InstallQtTranslations(Qt::LeftToRight);
        QFile::remove(IniFileName());
    }
};

} // namespace

TEST_F(ClientLook, ScreensInTheMdiAreaCarryTheProductsIconNotQts)
{
    Frame frame;
    auto *screen = new QWidget;
    screen->setObjectName(QStringLiteral("Units_List"));
    screen->setWindowTitle(QStringLiteral("Units List"));
    screen->resize(400, 300);
    ShowScreen(screen);
    auto *window = qobject_cast<QMdiSubWindow *>(screen->parentWidget());
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();

    QStyleOptionTitleBar bar;
    bar.initFrom(window);
    // The style needs the title bar's rectangle and flags to say where it draws the window's icon.
    bar.rect = QRect(0, 0, window->width(), window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, window));
    bar.subControls = QStyle::SC_TitleBarSysMenu;
    bar.titleBarFlags = window->windowFlags();
    const QRect iconArea = window->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarSysMenu, window);
    ASSERT_FALSE(iconArea.isEmpty());
    const QImage drawn = window->grab(iconArea).toImage();
    // The product's icon is a white tooth; Qt's logo is green.
    int white = 0;
    int green = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            // Each comparison adds 1 or 0. A pixel counts as white when all three channels pass
            // 235, and as green when its green exceeds both red and blue by more than 60.
            white += pixel.red() > 235 && pixel.green() > 235 && pixel.blue() > 235;
            green += pixel.green() > pixel.red() + 60 && pixel.green() > pixel.blue() + 60;
        }
    }
    EXPECT_GT(white, 4);
    EXPECT_EQ(green, 0);
    // The application's own icon must also equal the product icon at 32 pixels.
    EXPECT_EQ(QApplication::windowIcon().pixmap(32).toImage(), ProductIcon().pixmap(32).toImage());
}

TEST_F(ClientLook, EveryBarButtonAndMenuEntryShowsAnIconOfTheTheme)
{
    Frame frame;
    QStringList missing;
    for (const char *bar : {"TopBar", "LabsBar"}) {
        for (const Tx11SpeedButton *button : frame.form.findChild<QWidget *>(QLatin1String(bar))->findChildren<Tx11SpeedButton *>()) {
            // A null pixmap at the bar's 22 pixels means the button shows no icon; menu entries
            // are asked at 16.
            if (button->icon().pixmap(22).isNull())
                missing << button->objectName();
        }
    }
    for (const char *menu : {"mmGlobalSettings", "mmVoucherStock"}) {
        for (const QAction *entry : frame.form.findChild<QMenu *>(QLatin1String(menu))->actions()) {
            if (!entry->isSeparator() && entry->icon().pixmap(16).isNull())
                missing << entry->objectName();
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();
}

TEST_F(ClientLook, DisabledCaptionsOfTheBarsAndMenusAreReadable)
{
    // The GUI key values 0 and 1 give the two interface layouts; each case writes its value before
    // it builds its own Frame.
    for (const auto gui : {0, 1}) {
        SCOPED_TRACE(gui);
        WriteIniValue(QStringLiteral("Global"), QStringLiteral("GUI"), gui);
        Frame frame;
        int measured = 0;
        for (const char *bar : {"TopBar", "LabsBar"}) {
            for (Tx11SpeedButton *button : frame.form.findChild<QWidget *>(QLatin1String(bar))->findChildren<Tx11SpeedButton *>()) {
                if (!button->isVisible() || button->text().isEmpty())
                    continue;
                // Disabling the button makes it draw its disabled caption, which is what is
                // measured.
                button->setEnabled(false);
                // The caption lies beside the icon, or under it in the labs' bar.
                const QSize icon = button->iconSize();
                const bool under = button->toolButtonStyle() == Qt::ToolButtonTextUnderIcon;
                QRect caption = button->rect();
                // The caption area takes what the icon leaves. Under the icon it starts 6 pixels
                // below it. Beside the icon in the first layout it starts 6 pixels to its right.
                // In the mirrored layout it ends 7 pixels before the icon, so a 100-pixel button
                // with a 22-pixel icon keeps x up to 71.
                if (under)
                    caption.setTop(icon.height() + 6);
                else if (gui == 0)
                    caption.setLeft(icon.width() + 6);
                else
                    caption.setRight(button->width() - icon.width() - 7);
                // The bar paints the gradient behind its flat buttons.
                const QImage drawn = button->parentWidget()->grab(button->geometry()).toImage();
                const double ratio = captionContrast(drawn, caption);
                // 4.5 is the guidelines' minimum ratio for normal text.
                EXPECT_GE(ratio, 4.5) << button->objectName().toStdString();
                ++measured;
            }
        }
        // At least 15 buttons must be measured, so a bar whose buttons were all skipped cannot
        // pass.
        EXPECT_GE(measured, 15);

        // A menu that is not shown on a screen draws its disabled entries lighter than on a
        // display: its colours count here.
        for (const char *name : {"mmGlobalSettings", "mmVoucherStock"}) {
            const QPalette colors = frame.form.findChild<QMenu *>(QLatin1String(name))->palette();
            const QColor caption = colors.color(QPalette::Disabled, QPalette::Text);
            // The lower of the two ratios, against the base colour and against the window colour,
            // must reach 4.5.
            EXPECT_GE(std::min(contrast(caption, colors.color(QPalette::Base)), contrast(caption, colors.color(QPalette::Window))), 4.5)
                << name;
        }
    }
}

TEST_F(ClientLook, QtsOwnDialogsSpeakTheInterfacesLanguage)
{
    WriteIniValue(QStringLiteral("Global"), QStringLiteral("GUI"), 1);
    {
        Frame frame;
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // The Frame, built after GUI 1 is written, must give Qt's standard buttons their Arabic
        // text.
        EXPECT_TRUE(hasArabicLetter(buttons.button(QDialogButtonBox::Cancel)->text()))
            << buttons.button(QDialogButtonBox::Cancel)->text().toStdString();
        EXPECT_TRUE(hasArabicLetter(buttons.button(QDialogButtonBox::Ok)->text()));
    }
    WriteIniValue(QStringLiteral("Global"), QStringLiteral("GUI"), 0);
    // The second Frame, built after GUI 0, must bring back the English text.
    Frame english;
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
}

// A refused connection reaches an Arabic user in Arabic.
TEST_F(ClientLook, ARefusedConnectionIsToldInTheInterfacesLanguage)
{
    for (const auto gui : {0, 1}) {
        SCOPED_TRACE(gui);
        QFile::remove(IniFileName());
        WriteIniValue(QStringLiteral("Global"), QStringLiteral("GUI"), gui);
        // A loopback port taken as free, so the connection is refused.
        WriteIniValue(QStringLiteral("Connection"), QStringLiteral("Type"), client::coNetwork);
        WriteIniValue(QStringLiteral("Connection"), QStringLiteral("TCP"), FreeLoopbackPort());
        WriteIniValue(QStringLiteral("Connection"), QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
        Frame frame;
        // The first step answers the refusal's box and the second cancels the window that follows
        // it; only the first box's text is checked.
        BoxScript boxes({BoxScript::click("btnOk"), BoxScript::click("btnCancel")});
        frame.form.TimerTimer();
        ASSERT_EQ(boxes.seen().size(), 2);
        const QString shown = boxes.seen().at(0);
        if (gui == 1) {
            // In Arabic the refusal must carry no English at all; in English it shows Qt's own
            // words.
            EXPECT_TRUE(shown.contains(QStringLiteral("تعذر الاتصال بالخادم 127.0.0.1:"))) << shown.toStdString();
            EXPECT_TRUE(shown.contains(QStringLiteral("رفض الجهاز الاتصال"))) << shown.toStdString();
            EXPECT_FALSE(shown.contains(QStringLiteral("Connection refused"))) << shown.toStdString();
        } else {
            EXPECT_TRUE(shown.contains(QStringLiteral("Could not connect to 127.0.0.1:"))) << shown.toStdString();
            EXPECT_TRUE(shown.contains(QStringLiteral("Connection refused"))) << shown.toStdString();
        }
    }
}
