#pragma once

#include <QString>

#include <memory>

class QObject;
class ServerSchedule;
class TDM;
class TServerContainer;
struct ServerPorts;

// What start-up shows and asks on the window thread. The start-up sequence itself has no
// widgets; the server's windows implement this. Once the server is ending (IsServerEnding)
// every window answers as cancelled without showing.
class StartUpWindows
{
public:
    virtual ~StartUpWindows() = default;

    // The hidden main window with its tray icon, which shows what the schedule's checks find,
    // made before anything is asked; it lives as long as the answer (none without a display).
    // Its restore closes the container's sessions.
    virtual std::unique_ptr<QObject> CreateMainWindow(TDM &dm, TServerContainer &container,
                                                      ServerSchedule &schedule) = 0;
    // The port dialog; true when it ended with OK and set (and wrote) both ports.
    virtual bool AskServerPorts(ServerPorts &ports) = 0;
    // The ports could not be opened; errorText is the transport's own text.
    // Both are logged as well.
    virtual void ShowBindError(const QString &errorText) = 0;
    virtual void ShowError(const QString &text) = 0;
    // Brings the database's version record up to date, telling when it changed. Throws when
    // the database cannot be opened or the record not read or written.
    virtual void UpgradeDatabase(const QString &databaseFile) = 0;
    // The database set-up window; true when it ended with OK and left dm.Conn open on the
    // database it created or chose.
    virtual bool RunDatabaseSetUp(TDM &dm) = 0;
    // Ends every modal window that is open now, as cancelled (a terminate request).
    virtual void CloseModalWindows() = 0;
    // After the start's backup check: tells what it found wrong with the database, as the main
    // window does after every later check of the schedule.
    virtual void TellDatabaseDamage() = 0;
};
