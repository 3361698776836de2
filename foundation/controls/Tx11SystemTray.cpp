/*
 * Keeps one tray icon whose tip follows the application's layout direction and display name, and
 * turns a double click into the popup menu's default command plus a signal. The tip is worked out
 * in the constructor and again on each change of direction, display name or hint, even when no
 * icon exists, so Hint() answers either way.
 */
#include "foundation/controls/Tx11SystemTray.h"

#include "foundation/utils/Log.h"
#include "foundation/utils/TextUtils.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

Tx11SystemTray::Tx11SystemTray(QObject *owner) : QObject(owner)
{
    ChangeHint();
    connect(qApp, &QGuiApplication::layoutDirectionChanged, this, &Tx11SystemTray::ChangeHint);
    connect(qApp, &QGuiApplication::applicationDisplayNameChanged, this, &Tx11SystemTray::ChangeHint);
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        WriteLogLine(QStringLiteral("The desktop has no notification area: the tray icon is not shown."));
        return;
    }
    m_icon = new QSystemTrayIcon(QApplication::windowIcon(), this);
    m_icon->setToolTip(m_hint);
    connect(m_icon, &QSystemTrayIcon::activated, this, &Tx11SystemTray::IconActivated);
    m_icon->show();
}

Tx11SystemTray::~Tx11SystemTray()
{
    if (m_icon)
        m_icon->hide();
}

void Tx11SystemTray::setHint_a(const QString &hint)
{
    m_hintA = hint;
    ChangeHint();
}

void Tx11SystemTray::setHint_e(const QString &hint)
{
    m_hintE = hint;
    ChangeHint();
}

void Tx11SystemTray::setPopupMenu(QMenu *menu)
{
    m_menu = menu;
    if (m_icon)
        m_icon->setContextMenu(menu);
}

void Tx11SystemTray::ChangeHint()
{
    // Right-to-left layout takes m_hintA and any other direction m_hintE; a blank one falls back
    // to the display name.
    QString hint = QGuiApplication::layoutDirection() == Qt::RightToLeft ? m_hintA : m_hintE;
    if (IsBlank(hint))
        hint = QGuiApplication::applicationDisplayName();
    hint.truncate(MaxHintLength);
    // Text that is unchanged after the cut leaves the icon alone.
    if (hint == m_hint)
        return;
    m_hint = hint;
    if (m_icon)
        m_icon->setToolTip(m_hint);
}

void Tx11SystemTray::IconActivated(QSystemTrayIcon::ActivationReason reason)
{
    // Single, context and middle clicks end here; the menu opens through setContextMenu.
    if (reason != QSystemTrayIcon::DoubleClick)
        return;
    // The default command runs before OnDblClick is emitted, and a missing menu or default action
    // still lets the signal go out.
    if (m_menu && m_menu->defaultAction())
        m_menu->defaultAction()->trigger();
    emit OnDblClick(this);
}
