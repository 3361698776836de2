#pragma once

#include "server/ui/DesktopDesk.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

class QAction;
class QMenu;
class ServerSchedule;
class TDM;
class TDatabaseDamageWindow;
class TServerContainer;
class Tx11Form;
class Tx11SystemTray;

// The server's main window, never shown: its icon in the notification area with the menu, and
// the desk where the server's own work asks its questions and shows its progress while the
// window lives. Closing it asks first, then fires ShutDown, on which the program ends; so does a
// restore, during which the schedule holds its ticks. A database that the schedule's daily check
// found damaged is told in a window of its own, once a day while it stays so, and in the icon's
// tip.
class TServerMainForm : public QWidget
{
    Q_OBJECT

public:
    TServerMainForm(TDM &dm, TServerContainer &container, ServerSchedule &schedule, QWidget *parent = nullptr);

    QMenu *Menu() const { return m_menu; }
    Tx11SystemTray *SysTray() const { return m_sysTray; }

    void Button_Click(QObject *sender);
    // After each backup check (the start's, then the schedule's): tells damage found, or closes
    // the notice once a check passes.
    void TellDatabaseDamage();
    TDatabaseDamageWindow *DamageWindow() const;

signals:
    void ShutDown();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool FormCloseQuery();
    void RestoreDatabase();
    QAction *MenuItem(const char *name, const QString &english);

    TDM &m_dm;
    TServerContainer &m_container;
    ServerSchedule &m_schedule;
    DesktopDesk m_desk;
    Tx11Form *Fx;
    Tx11SystemTray *m_sysTray;
    QMenu *m_menu;
    QPointer<TDatabaseDamageWindow> m_damageWindow;
    QDate m_damageToldOn;
};
