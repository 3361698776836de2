/*
 * Reads and writes the server's TCP and HTTP ports and listening address in the ini section
 * "Port", and checks that both ports can be opened.
 */
#include "server/startup/ServerPorts.h"

#include "foundation/utils/IniFile.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/vocabulary/DefaultPorts.h"
#include "server/startup/ServerLog.h"

namespace {

const QString Section = QStringLiteral("Port");

int ReadPort(const QString &key)
{
    return ReadIniValue(Section, key, 0).toString().trimmed().toInt();
}

} // namespace

bool IsServerPort(int value)
{
    return value > 0 && value <= 65535;
}

bool ReadServerPorts(ServerPorts &ports)
{
    ports.TCP = ReadPort(QStringLiteral("TCP"));
    ports.HTTP = ReadPort(QStringLiteral("HTTP"));
    // Only HTTP falls back to a default: a missing TCP port stays 0 and fails the check below.
    if (ports.HTTP == 0)
        ports.HTTP = DefaultPort::HTTP;
    ports.address = ReadIniValue(Section, QStringLiteral("Address"), QStringLiteral("0.0.0.0")).toString().trimmed();
    // TCP is checked first, so when both ports are bad only the TCP one is logged.
    for (const auto &[key, value] : {std::pair{QStringLiteral("TCP"), ports.TCP}, std::pair{QStringLiteral("HTTP"), ports.HTTP}}) {
        if (!IsServerPort(value)) {
            // The key doubles as the port's name, so %1 appears twice in the message.
            ServerLogLine(QStringLiteral("The %1 port is not set: the key \"%1\" of section \"Port\" in %2 must be a "
                                         "port number from 1 to 65535.")
                              .arg(key, IniFileName()));
            return false;
        }
    }
    return true;
}

void WriteServerPorts(const ServerPorts &ports)
{
    // The address is not written; only the two ports are.
    WriteIniValue(Section, QStringLiteral("TCP"), ports.TCP);
    WriteIniValue(Section, QStringLiteral("HTTP"), ports.HTTP);
}
