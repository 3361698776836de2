/*
 * Sets up a first database from the command line when the ini file names none: it reads and checks
 * the administrator's password, makes the data folder, creates the database with the first
 * accounts, names it in the ini file and fills in missing ports. Any exception on the way is
 * logged by its English line and answered as exit code 1. A folder this run made is then removed
 * again, which rmdir does only while it is empty.
 */
#include "server/startup/HeadlessSetUp.h"

#include "foundation/utils/IniFile.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/vocabulary/DefaultPorts.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "server/data/ConnectionIni.h"
#include "server/security/FirstAccounts.h"
#include "server/security/PasswordHash.h"
#include "server/startup/ServerLog.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

const QString PortSection = QStringLiteral("Port");

void SetPortUnlessSet(const QString &key, int port)
{
    // A missing key, a non-integer or "0" all read as 0 and take the default; any other value,
    // even one out of port range, is kept as it is.
    if (ReadIniValue(PortSection, key, 0).toString().trimmed().toInt() == 0)
        WriteIniValue(PortSection, key, port);
}

// Typed without echo at a terminal; otherwise the first line of the input.
QString ReadAdministratorPassword(const QString &userName)
{
    std::string line;
    termios shown{};
    // When tcgetattr fails the input is read as if it were no terminal; the saved settings in
    // shown are what the echo is restored to afterwards.
    const bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &shown) == 0;
    if (terminal) {
        std::fprintf(stderr, "Password for the new administrator \"%s\": ", userName.toLocal8Bit().constData());
        std::fflush(stderr);
        termios hidden = shown;
        // Only echo is turned off: line input stays on, so getline still reads one whole line.
        hidden.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &hidden);
    }
    // Closed or empty input leaves line empty, and the empty password goes on to CheckNewPassword.
    std::getline(std::cin, line);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &shown);
        // The typed Enter was not echoed, so the prompt's line is ended here.
        std::fputc('\n', stderr);
    }
    // Input with CRLF line ends would otherwise keep the CR in the password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromLocal8Bit(line);
}

} // namespace

int RunHeadlessSetUp()
{
    if (ConnectionIni::IsDatabaseSetUp()) {
        ServerLogLine(QStringLiteral("A database is set up already; nothing was changed."));
        return 0;
    }
    const QString file = QDir(ProgramFolder()).absoluteFilePath(QStringLiteral("Data/Lab.db"));
    const QString folder = QFileInfo(file).absolutePath();
    // Taken before mkpath, so the catch can tell whether this run made the folder.
    const bool folderExisted = QFileInfo(folder).isDir();
    try {
        if (QFileInfo::exists(file))
            throw AppError(QStringLiteral("%1 exists already; name it in the ini file or move it away.").arg(file));
        // A password that would be refused is refused before anything is made.
        FirstAccounts accounts;
        accounts.password = ReadAdministratorPassword(accounts.userName);
        CheckNewPassword(accounts.password);
        if (!QDir().mkpath(folder))
            throw AppError(QStringLiteral("The folder of %1 cannot be made.").arg(file));
        createLabDatabase(file, accounts);
        // The ini file is written only once the database exists, so a failed creation leaves
        // IsDatabaseSetUp false and the set-up can run again.
        ConnectionIni::Write(file);
        SetPortUnlessSet(QStringLiteral("TCP"), DefaultPort::TCP);
        SetPortUnlessSet(QStringLiteral("HTTP"), DefaultPort::HTTP);
    } catch (const std::exception &error) {
        // The database is made whole or not at all; a folder made for it goes with it.
        if (!folderExisted)
            QDir().rmdir(folder);
        ServerLogLine(
            QStringLiteral("The database could not be set up: %1").arg(EnglishLineOf(QString::fromUtf8(error.what()))));
        return 1;
    }
    // A fresh FirstAccounts gives the same default userName that the accounts above used.
    ServerLogLine(QStringLiteral("Set up the database %1 with the administrator \"%2\".").arg(file, FirstAccounts().userName));
    return 0;
}
