/*
 * Checks Tx11SystemTray on a desktop that has no tray: it shows no icon but still computes its
 * hint from the English and Arabic hints and the application display name, clipped to
 * MaxHintLength. The fixture sets the display name before each test and resets it and the
 * application layout direction afterwards, because the tray reads both and they are
 * application-wide. The second test calls IconActivated directly to check that a double click runs
 * the popup menu's default action, when there is one, before emitting OnDblClick.
 */
#include "foundation/controls/Tx11SystemTray.h"
#include "tests/support/QtPrinters.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// The offscreen desktop has no tray, as a plain server has none.
class SystemTray : public ::testing::Test
{
protected:
    SystemTray() { QGuiApplication::setApplicationDisplayName(QStringLiteral("DravenorSvr")); }
    ~SystemTray() override
    {
        QGuiApplication::setApplicationDisplayName(QString());
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }
};

TEST_F(SystemTray, WithoutATrayShowsNoIconButKeepsItsTip)
{
    Tx11SystemTray tray;
    EXPECT_FALSE(tray.hasIcon());
    EXPECT_EQ(tray.Hint(), QStringLiteral("DravenorSvr"));

    tray.setHint_a(QStringLiteral("خادم المختبر"));
    // In left-to-right only the English hint counts, so a lone Arabic hint still leaves the
    // display name shown.
    EXPECT_EQ(tray.Hint(), QStringLiteral("DravenorSvr"));
    tray.setHint_e(QStringLiteral("Lab server"));
    EXPECT_EQ(tray.Hint(), QStringLiteral("Lab server"));
    // The hint follows the application's layout direction, as no widget of the tray is involved.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(tray.Hint(), QStringLiteral("خادم المختبر"));
    // A hint of spaces counts as blank, and the display name is read each time, as the rename
    // below shows.
    tray.setHint_a(QStringLiteral("   "));
    EXPECT_EQ(tray.Hint(), QStringLiteral("DravenorSvr"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Server"));
    EXPECT_EQ(tray.Hint(), QStringLiteral("Server"));

    // Two hundred characters are clipped to the first MaxHintLength.
    tray.setHint_a(QString(200, QChar(0x0644)));
    EXPECT_EQ(tray.Hint(), QString(Tx11SystemTray::MaxHintLength, QChar(0x0644)));
}

TEST_F(SystemTray, DoubleClickRunsTheMenusDefaultCommandThenTheEvent)
{
    Tx11SystemTray tray;
    QStringList calls;
    QObject::connect(&tray, &Tx11SystemTray::OnDblClick, [&](QObject *sender) {
        EXPECT_EQ(sender, &tray);
        calls << QStringLiteral("event");
    });
    tray.IconActivated(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(calls, QStringList{QStringLiteral("event")});

    QMenu menu;
    QAction *show = menu.addAction(QStringLiteral("Show"));
    QObject::connect(show, &QAction::triggered, [&] { calls << QStringLiteral("show"); });
    tray.setPopupMenu(&menu);
    calls.clear();
    tray.IconActivated(QSystemTrayIcon::DoubleClick);
    // A menu with no default action adds nothing to the double click.
    EXPECT_EQ(calls, QStringList{QStringLiteral("event")});

    menu.setDefaultAction(show);
    calls.clear();
    // A single click (Trigger) runs nothing; the double click runs the default action first and
    // the event second.
    tray.IconActivated(QSystemTrayIcon::Trigger);
    tray.IconActivated(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("show"), QStringLiteral("event")}));
}

} // namespace
