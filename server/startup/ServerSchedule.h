#pragma once

#include "server/maintenance/ScheduledBackup.h"

#include <QObject>

class QTimer;
class Tx11AdoConnection;

// The server's schedule: every ten minutes from its making, also while a modal window is open,
// the settings reload, the sweep of the stored documents, the day's backup and the database's
// check (RunServerTimerTasks). It needs no window: a server without a display keeps it as one on
// a desktop does, where the tray's main window shows what each check found (Checked).
class ServerSchedule : public QObject
{
    Q_OBJECT

public:
    static constexpr int TimerInterval = 600000;

    explicit ServerSchedule(Tx11AdoConnection &connection, QObject *parent = nullptr);

    QTimer *Timer1() const { return m_timer; }
    // One tick: the tasks, then Checked. A failure is logged.
    void Timer1Timer();

signals:
    // After each tick's check.
    void Checked();

private:
    Tx11AdoConnection &m_connection;
    QTimer *m_timer;
};

// What each tick runs, and start-up once: the settings reload, the sweep of the stored documents
// and the day's backup check. A tick that comes while a check waits for an answer does nothing.
BackupCheck RunServerTimerTasks(Tx11AdoConnection &connection);
