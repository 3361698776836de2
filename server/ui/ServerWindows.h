#pragma once

#include "server/startup/StartUpWindows.h"

// The start-up windows of the desktop server: the port dialog, the boxes, the upgrade window,
// the database set-up window and the tray main window.
class ServerWindows : public StartUpWindows
{
public:
    std::unique_ptr<QObject> CreateMainWindow(TDM &dm, TServerContainer &container) override;
    bool AskServerPorts(ServerPorts &ports) override;
    void ShowBindError(const QString &errorText) override;
    void ShowError(const QString &text) override;
    void UpgradeDatabase(const QString &databaseFile) override;
    bool RunDatabaseSetUp(TDM &dm) override;
    void CloseModalWindows() override;
};
