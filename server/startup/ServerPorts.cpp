#include "server/startup/ServerPorts.h"

#include "foundation/utils/IniFile.h"
#include "foundation/utils/ProgramPaths.h"
#include "server/startup/ServerLog.h"

namespace {

const QString Section = QStringLiteral("Port");

int ReadPort(const QString &key)
{
    return ReadIniValue(Section, key, 0).toString().trimmed().toInt();
}

bool IsPort(int value)
{
    return value > 0 && value <= 65535;
}

} // namespace

bool ReadServerPorts(ServerPorts &ports)
{
    ports.TCP = ReadPort(QStringLiteral("TCP"));
    ports.HTTP = ReadPort(QStringLiteral("HTTP"));
    ports.address = ReadIniValue(Section, QStringLiteral("Address"), QStringLiteral("0.0.0.0")).toString().trimmed();
    for (const auto &[key, value] : {std::pair{QStringLiteral("TCP"), ports.TCP}, std::pair{QStringLiteral("HTTP"), ports.HTTP}}) {
        if (!IsPort(value)) {
            ServerLogLine(QStringLiteral("The %1 port is not set: the key \"%1\" of section \"Port\" in %2 must be a "
                                         "port number from 1 to 65535.")
                              .arg(key, IniFileName()));
            return false;
        }
    }
    return true;
}
