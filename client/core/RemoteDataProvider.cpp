#include "client/core/RemoteDataProvider.h"

#include "platform/remote/RemoteConnection.h"

namespace {

const QString MethodAdmin = QStringLiteral("TMethodAdmin");

} // namespace

DataPacket RemoteDataProvider::fetchData(const QString &providerName)
{
    const RemoteResult answer = m_connection.call(MethodAdmin, QStringLiteral("GetProviderData"),
                                                  {RemoteValue::text(providerName)});
    return DataPacket::fromJson(answer.result.toText().toUtf8());
}

ApplyResult RemoteDataProvider::applyUpdates(const QString &providerName, const Delta &delta, int maxErrors)
{
    const RemoteResult answer = m_connection.call(
        MethodAdmin, QStringLiteral("ApplyProviderUpdates"),
        {RemoteValue::text(providerName), RemoteValue::text(QString::fromUtf8(delta.toJson())), RemoteValue::integer(maxErrors)});
    return ApplyResult::fromJsonObject(ParseJsonObject(answer.result.toText().toUtf8(), QStringLiteral("The apply result")));
}
