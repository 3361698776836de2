#include "server/startup/ServerSchedule.h"

#include "foundation/utils/Log.h"
#include "server/remote/DocumentService.h"
#include "server/startup/ServerLog.h"
#include "server/startup/ServerSettings.h"

#include <QTimer>

ServerSchedule::ServerSchedule(Tx11AdoConnection &connection, QObject *parent)
    : QObject(parent), m_connection(connection), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("ServerSchedule"));
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(TimerInterval);
    connect(m_timer, &QTimer::timeout, this, &ServerSchedule::Timer1Timer);
    m_timer->start();
}

void ServerSchedule::Timer1Timer()
{
    // Nothing may cross the event loop, and nobody is there to see a box: a failure is logged.
    RunLoggedStep("The timer's tasks", [this] { RunServerTimerTasks(m_connection); });
    emit Checked();
}

BackupCheck RunServerTimerTasks(Tx11AdoConnection &connection)
{
    try {
        SweepStoredDocuments(connection);
    } catch (const std::exception &error) {
        WriteLogLine(
            QStringLiteral("The sweep of the stored documents failed: %1").arg(QString::fromUtf8(error.what())));
    }
    // The check reloads the settings as its first step.
    return RunScheduledBackup(connection, ServerSettingsOf(connection));
}
