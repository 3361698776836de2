/*
 * Tests how the keyboard-layout classes name, choose and reject layouts. KeyboardLayouts is tested
 * with no desktop to switch: it only records the layout name last accepted, and when asked for the
 * default it follows the application's layout direction. XkbGroupLayouts is tested on XKB symbols
 * strings and must return the layouts in group order. X11KeyboardLayouts::open is tested against a
 * display that cannot be reached and against a private Xvfb server whose keyboard has US English
 * alone.
 */
#include "platform/desktop/KeyboardLayouts.h"
#include "platform/desktop/X11KeyboardLayouts.h"
#include "tests/support/QtPrinters.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

const QString Arabic = QString::fromLatin1(KeyboardLayoutName::Arabic);
const QString English = QString::fromLatin1(KeyboardLayoutName::English);

TEST(KeyboardLayouts, WithoutDesktopKeepsTheLayoutLastActivated)
{
    KeyboardLayouts layouts;
    ASSERT_FALSE(layouts.switchesKeyboard());
    EXPECT_EQ(layouts.ActiveLayoutName(), KeyboardLayouts::LayoutForDirection(QGuiApplication::layoutDirection()));

    EXPECT_TRUE(layouts.ActivateLayout(Arabic));
    EXPECT_EQ(layouts.ActiveLayoutName(), Arabic);
    EXPECT_TRUE(layouts.ActivateLayout(QStringLiteral("0000040c")));
    EXPECT_EQ(layouts.ActiveLayoutName(), QStringLiteral("0000040C"));

    // Each of these is refused and leaves the name unchanged: an empty name, too few or too many
    // characters, a letter that is not hex, and an Arabic-Indic digit.
    for (const QString &bad : {QString(), QStringLiteral("409"), QStringLiteral("0000040G"),
                               QStringLiteral("000004090"), QStringLiteral("0000040\u0661")}) {
        EXPECT_FALSE(layouts.ActivateLayout(bad)) << bad.toStdString();
        EXPECT_EQ(layouts.ActiveLayoutName(), QStringLiteral("0000040C"));
    }
}

TEST(KeyboardLayouts, DefaultLayoutFollowsTheApplicationDirection)
{
    KeyboardLayouts layouts;
    layouts.ActivateLayout(English);
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    // The direction is read when the default is activated, so setting it back to left-to-right
    // afterwards does not undo the Arabic choice.
    layouts.ActivateDefaultLayout();
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(layouts.ActiveLayoutName(), Arabic);
    layouts.ActivateDefaultLayout();
    EXPECT_EQ(layouts.ActiveLayoutName(), English);
}

TEST(KeyboardLayouts, GroupsOfAnXkbSymbolsName)
{
    // A layout with no ":n" is group 1 and ":n" names group n; the result runs in group order, so
    // "fr:3" comes after "ara:2". An out-of-range group such as ":9" is dropped, and entries such
    // as "pc", "inet(...)" and "group(...)" are not layouts.
    const struct {
        const char *symbols;
        QStringList groups;
    } cases[] = {
        {"pc+us+ara:2+inet(evdev)", {"us", "ara"}},
        {"pc+ara(digits)+us:2+inet(evdev)+group(alt_shift_toggle)", {"ara", "us"}},
        {"pc+us+inet(evdev)", {"us"}},
        {"pc+us+fr:3+ara:2", {"us", "ara", "fr"}},
        {"pc+us+ara:9", {"us"}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(XkbGroupLayouts(QString::fromLatin1(c.symbols)), c.groups) << c.symbols;
}

// A private X server with the keyboard it starts with: US English alone.
class PrivateXServer
{
public:
    PrivateXServer()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return;
        // With "-displayfd 1", Xvfb writes the display number it picked to its standard output
        // once it is ready.
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_server.waitForStarted(10000))
            return;
        // Waits until a whole line has arrived, or until a read times out, which leaves the
        // display empty.
        while (!m_server.canReadLine() && m_server.waitForReadyRead(10000)) {
        }
        const QByteArray number = m_server.readLine().trimmed();
        if (!number.isEmpty())
            m_display = ':' + number;
    }
    ~PrivateXServer()
    {
        m_server.kill();
        m_server.waitForFinished(5000);
    }

    const QByteArray &display() const { return m_display; }

private:
    QProcess m_server;
    QByteArray m_display;
};

// An unreachable display gives null, and so does a server that has only one of the two layouts.
TEST(X11KeyboardLayouts, SwitchesNothingWithoutBothLayouts)
{
    EXPECT_EQ(X11KeyboardLayouts::open(":no-such-display"), nullptr);

    PrivateXServer server;
    if (server.display().isEmpty())
        GTEST_SKIP() << "no X server to test with";
    EXPECT_EQ(X11KeyboardLayouts::open(server.display()), nullptr);
}

} // namespace
