#pragma once

#include "foundation/common/Settings.h"

class Tx11AdoConnection;

// The Settings rows of the server's own database, for the shared settings routines. Every
// call fails (throws) while the connection is not open, so a load then keeps the defaults.
class SettingsTable : public SettingsStore
{
public:
    explicit SettingsTable(Tx11AdoConnection &connection) : m_connection(connection) {}

    std::optional<QVariant> findValue(int id, int user, int department) override;
    void writeRow(int id, const QString &name, const QString &value, int department, int user) override;

private:
    Tx11AdoConnection &m_connection;
};
