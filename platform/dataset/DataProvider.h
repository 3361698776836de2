#pragma once

#include "platform/dataset/ColumnPacket.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/Delta.h"

// Where a dataset gets its rows and sends its changes: on the client the remote provider of
// that name on the server.
class DataProvider
{
public:
    virtual ~DataProvider() = default;

    virtual DataPacket fetchData(const QString &providerName) = 0;
    // The same rows stored by column, as a dataset takes them; a provider that reads its rows
    // by column says so here.
    virtual ColumnPacket fetchColumns(const QString &providerName) { return ColumnPacket::fromPacket(fetchData(providerName)); }
    // Writes the changes in one go. When more than maxErrors of them fail (a negative maxErrors
    // allows any number), nothing is kept and the answer tells every failure; otherwise the
    // changes without an error are kept.
    virtual ApplyResult applyUpdates(const QString &providerName, const Delta &delta, int maxErrors) = 0;
};
