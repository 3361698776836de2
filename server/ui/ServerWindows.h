#pragma once

#include "server/startup/StartUpWindows.h"

#include <QPointer>

class TServerMainForm;

// The start-up windows of the desktop server: the port dialog, the boxes, the upgrade window,
// the database set-up window and the tray main window. Without a display nobody could answer
// the port dialog or the set-up window, and a server waiting there would serve nothing: there
// each answers as cancelled, so the server ends, after telling the log and standard error what
// to do instead; and no main window is made, as no tray would show it.
class ServerWindows : public StartUpWindows
{
public:
    explicit ServerWindows(bool withDisplay) : m_withDisplay(withDisplay) {}

    std::unique_ptr<QObject> CreateMainWindow(TDM &dm, TServerContainer &container, ServerSchedule &schedule) override;
    bool AskServerPorts(ServerPorts &ports) override;
    void ShowBindError(const QString &errorText) override;
    void ShowError(const QString &text) override;
    void UpgradeDatabase(const QString &databaseFile) override;
    bool RunDatabaseSetUp(TDM &dm) override;
    void CloseModalWindows() override;
    void TellDatabaseDamage() override;

private:
    bool m_withDisplay;
    QPointer<TServerMainForm> m_mainForm;
};
