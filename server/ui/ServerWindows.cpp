/*
 * Carries out the start-up's window requests: the tray window, the port dialog, the database
 * set-up window, the upgrade and the damage notice. Without a display, the requests that need an
 * answer are logged and refused, and no main form is made. Once the server is ending, those
 * questions are refused as well. The main form's ShutDown signal exits the event loop with code 0.
 */
#include "server/ui/ServerWindows.h"

#include "foundation/utils/ProgramPaths.h"
#include "server/startup/ServerLog.h"
#include "server/startup/ServerStartup.h"
#include "server/ui/Archive_New.h"
#include "server/ui/DB_Upgrade.h"
#include "server/ui/ServerBoxes.h"
#include "server/ui/Server_Main_Form.h"
#include "server/ui/Setting_Port.h"

#include <QApplication>
#include <QDialog>

std::unique_ptr<QObject> ServerWindows::CreateMainWindow(TDM &dm, TServerContainer &container, ServerSchedule &schedule)
{
    if (!m_withDisplay) {
        ServerLogLine(QStringLiteral("No system tray is available without a display; the server serves on without its "
                                     "icon and menu."));
        return nullptr;
    }
    auto mainForm = std::make_unique<TServerMainForm>(dm, container, schedule);
    QObject::connect(mainForm.get(), &TServerMainForm::ShutDown, [] { QCoreApplication::exit(0); });
    // The caller owns the form; this plain pointer is set only here and is used by
    // TellDatabaseDamage.
    m_mainForm = mainForm.get();
    return mainForm;
}

bool ServerWindows::AskServerPorts(ServerPorts &ports)
{
    if (IsServerEnding())
        return false;
    if (!m_withDisplay) {
        ServerLogLine(QStringLiteral("Without a display the port dialog cannot ask for the ports, so the server ends: "
                                     "write \"TCP\" and \"HTTP\" (1 to 65535) in section \"Port\" of %1, or set "
                                     "up a new installation with \"DravenorSvr --set-up\".")
                          .arg(IniFileName()));
        return false;
    }
    ServerLogLine(QStringLiteral("The port dialog asks for the server's ports."));
    return RunPortDialog(ports);
}

void ServerWindows::ShowBindError(const QString &errorText)
{
    ::ShowBindError(errorText);
}

void ServerWindows::ShowError(const QString &text)
{
    ShowStartUpError(text);
}

void ServerWindows::UpgradeDatabase(const QString &databaseFile)
{
    ::UpgradeDatabase(databaseFile);
}

bool ServerWindows::RunDatabaseSetUp(TDM &dm)
{
    if (IsServerEnding())
        return false;
    if (!m_withDisplay) {
        ServerLogLine(QStringLiteral("Without a display the database set-up window cannot ask for a database, so the "
                                     "server ends: set up a new one with \"DravenorSvr --set-up\", or restore the "
                                     "last backup on a desktop as the user's guide says (\"Restoring after the "
                                     "database is damaged\")."));
        return false;
    }
    ServerLogLine(QStringLiteral("The database set-up window asks for the database."));
    TArchiveNew window(dm);
    // The window lives on the stack and is gone when this returns; only Accepted counts as a
    // database that was set up.
    return window.exec() == QDialog::Accepted;
}

void ServerWindows::CloseModalWindows()
{
    // Rejects each visible modal dialog among the top-level windows, which ends that dialog's exec
    // with Rejected.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible() && dialog->isModal())
            dialog->reject();
}

void ServerWindows::TellDatabaseDamage()
{
    // Does nothing when no main form was made.
    if (m_mainForm)
        m_mainForm->TellDatabaseDamage();
}
