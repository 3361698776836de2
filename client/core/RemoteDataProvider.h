#pragma once

#include "platform/dataset/DataProvider.h"

class TMethodAdminClient;

// The server's providers of this session as a dataset's provider: the rows of a provider come
// as binary pages of its data packet, the changes go back as a delta for the server's resolver,
// both through the session's TMethodAdmin proxy.
class RemoteDataProvider : public DataProvider
{
public:
    explicit RemoteDataProvider(TMethodAdminClient &admin) : m_admin(admin) {}

    DataPacket fetchData(const QString &providerName) override;
    ColumnPacket fetchColumns(const QString &providerName) override;
    ApplyResult applyUpdates(const QString &providerName, const Delta &delta, int maxErrors) override;

private:
    TMethodAdminClient &m_admin;
};
