/*
 * Starts the desktop client: sets up the application, its paths, fonts and look, registers the
 * screens, and shows the main form over a data module that owns the server connection. The event
 * loop runs guarded, so an escaping error ends with exit code 1.
 */
#include "client/app/ClientDM.h"
#include "client/app/ClientLook.h"
#include "client/app/ClientMainForm.h"
#include "client/app/ScreenTable.h"
#include "foundation/controls/FontSubstitutes.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/utils/ProgramPaths.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DravenorClient System"));
    InitProgramPaths(QApplication::applicationFilePath());
    InstallDesktopFonts();
    InstallClientLook();

    RegisterAllScreens();
    // Declared before the form, so the form is destroyed first.
    client::TDM dm;
    TClientMainForm mainForm(dm);
    mainForm.show();
    int result = 1;
    // An error that would escape the loop is shown, then the program ends.
    if (!Guarded([&] { result = QApplication::exec(); }))
        result = 1;
    return result;
}
