/*
 * Reads the section "Limits" into the remote server's options, the spill budget's bounds and the
 * client statement policy. Each value starts from its built-in setting and is replaced only by a
 * valid positive setting from the ini file.
 */
#include "server/startup/ServerLimits.h"

#include "foundation/utils/IniFile.h"
#include "platform/db/ClientPolicy.h"
#include "platform/remote/RemoteServer.h"
#include "server/providers/SpillBudget.h"

namespace {

const QString Section = QStringLiteral("Limits");

template <class Value>
void ReadLimit(const QString &key, Value &value)
{
    bool ok = false;
    const qint64 read = ReadIniValue(Section, key, QString()).toString().trimmed().toLongLong(&ok);
    // Only 1 to INT_MAX is taken, even for 64-bit values: "0", "-5", "abc" or "3000000000" keep
    // the value as it was.
    if (ok && read > 0 && read <= std::numeric_limits<int>::max())
        value = Value(read);
}

// A size given in mebibytes.
void ReadMebibytes(const QString &key, qint64 &bytes)
{
    // The current value is turned into whole MiB and back, so it is rounded down even when the key
    // is missing: 3 MiB plus 1 byte becomes 3 MiB.
    qint64 mebibytes = bytes / SpillBudget::MiB;
    ReadLimit(key, mebibytes);
    bytes = mebibytes * SpillBudget::MiB;
}

} // namespace

void ReadServerLimits(RemoteServerOptions &options)
{
    ReadLimit(QStringLiteral("Connections"), options.maxTcpConnections);
    // HTTP always gets the TCP limit, whether that came from the ini file or the built-in value.
    options.maxHttpConnections = options.maxTcpConnections;
    ReadLimit(QStringLiteral("ConnectionsPerAddress"), options.maxConnectionsPerAddress);
    ReadLimit(QStringLiteral("Sessions"), options.maxHttpSessions);
    ReadLimit(QStringLiteral("AnonymousIdleTimeout"), options.anonymousIdleTimeout);
    ReadLimit(QStringLiteral("SessionTimeout"), options.sessionTimeout);
    ReadLimit(QStringLiteral("MessageTimeout"), options.messageTimeout);
}

void ReadSpillLimits()
{
    // Starts from default-constructed bounds, so a missing key takes the built-in value rather
    // than one set earlier.
    SpillBudget::Bounds bounds;
    ReadMebibytes(QStringLiteral("PagesOnDiskMiB"), bounds.totalBytes);
    ReadMebibytes(QStringLiteral("PagesOnDiskPerUserMiB"), bounds.perUserBytes);
    ReadMebibytes(QStringLiteral("DatabaseDiskReserveMiB"), bounds.databaseReserveBytes);
    SpillBudget::server().setBounds(bounds);
}

void ReadStatementLimits()
{
    // Starts from the built-in constant, not from the current setting, so removing a key and
    // reading again goes back to the default.
    int milliseconds = db::clientpolicy::StatementMilliseconds;
    ReadLimit(QStringLiteral("StatementTimeout"), milliseconds);
    db::clientpolicy::setStatementMilliseconds(milliseconds);
    milliseconds = db::clientpolicy::TurnMilliseconds;
    ReadLimit(QStringLiteral("WriteTurnTimeout"), milliseconds);
    db::clientpolicy::setTurnMilliseconds(milliseconds);
}
