#pragma once

#include <QDate>
#include <QPointer>
#include <QWidget>

class QAction;
class QMenu;
class QTimer;
class TDM;
class TDatabaseDamageWindow;
class TServerContainer;
class Tx11Form;
class Tx11SystemTray;

// The server's main window, never shown: its icon in the notification area with the menu, and
// the timer that reloads the settings and checks the day's backup and the database every ten
// minutes. Closing it asks first, then fires ShutDown, on which the program ends; so does a
// restore. A database that the daily check found damaged is told in a window of its own, once a
// day while it stays so, and in the icon's tip.
class TServerMainForm : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TimerInterval = 600000;

    TServerMainForm(TDM &dm, TServerContainer &container, QWidget *parent = nullptr);

    QMenu *Menu() const { return m_menu; }
    QTimer *Timer1() const { return m_timer; }
    Tx11SystemTray *SysTray() const { return m_sysTray; }

    void Button_Click(QObject *sender);
    void Timer1Timer();
    // After each backup check (the start's, then the timer's): tells damage found, or closes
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
    Tx11Form *Fx;
    Tx11SystemTray *m_sysTray;
    QMenu *m_menu;
    QTimer *m_timer;
    QPointer<TDatabaseDamageWindow> m_damageWindow;
    QDate m_damageToldOn;
};
