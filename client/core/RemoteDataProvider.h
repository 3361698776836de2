#pragma once

#include "platform/dataset/DataProvider.h"

class RemoteConnection;

// The server's providers of this session as a dataset's provider: the rows of a provider come
// as binary pages of its data packet, the changes go back as a delta for the server's resolver.
class RemoteDataProvider : public DataProvider
{
public:
    explicit RemoteDataProvider(RemoteConnection &connection) : m_connection(connection) {}

    RemoteConnection &connection() const { return m_connection; }

    DataPacket fetchData(const QString &providerName) override;
    ColumnPacket fetchColumns(const QString &providerName) override;
    ApplyResult applyUpdates(const QString &providerName, const Delta &delta, int maxErrors) override;

private:
    RemoteConnection &m_connection;
};
