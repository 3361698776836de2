#include "server/ui/ServerWindows.h"

#include "server/startup/ServerLog.h"
#include "server/startup/ServerStartup.h"
#include "server/ui/Archive_New.h"
#include "server/ui/DB_Upgrade.h"
#include "server/ui/ServerBoxes.h"
#include "server/ui/Server_Main_Form.h"
#include "server/ui/Setting_Port.h"

#include <QApplication>
#include <QDialog>

std::unique_ptr<QObject> ServerWindows::CreateMainWindow(TDM &dm, TServerContainer &container)
{
    auto mainForm = std::make_unique<TServerMainForm>(dm, container);
    QObject::connect(mainForm.get(), &TServerMainForm::ShutDown, [] { QCoreApplication::exit(0); });
    return mainForm;
}

bool ServerWindows::AskServerPorts(ServerPorts &ports)
{
    if (IsServerEnding())
        return false;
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
    ServerLogLine(QStringLiteral("The database set-up window asks for the database."));
    TArchiveNew window(dm);
    return window.exec() == QDialog::Accepted;
}

void ServerWindows::CloseModalWindows()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible() && dialog->isModal())
            dialog->reject();
}
