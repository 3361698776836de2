#include "client/core/RemoteDataProvider.h"

#include "platform/dataset/PacketPageReader.h"
#include "platform/remote/RemoteConnection.h"

namespace {

const QString MethodAdmin = QStringLiteral("TMethodAdmin");

} // namespace

DataPacket RemoteDataProvider::fetchData(const QString &providerName)
{
    return fetchColumns(providerName).toPacket();
}

ColumnPacket RemoteDataProvider::fetchColumns(const QString &providerName)
{
    // Each page is read while the next one arrives.
    PacketPageReader reader;
    const RemoteResult answer =
        m_connection.call(MethodAdmin, QStringLiteral("GetProviderPages"), {RemoteValue::text(providerName)}, {},
                          [&](QByteArray page) { reader.add(std::move(page)); });
    ColumnPacket packet = reader.finish();
    const qint64 pages = reader.pageCount();
    if (pages == 0 || answer.result.toInteger() != pages)
        throw AppError(QStringLiteral("The server announced %1 pages of rows and sent %2.")
                           .arg(answer.result.toInteger())
                           .arg(pages));
    return packet;
}

ApplyResult RemoteDataProvider::applyUpdates(const QString &providerName, const Delta &delta, int maxErrors)
{
    const RemoteResult answer = m_connection.call(
        MethodAdmin, QStringLiteral("ApplyProviderUpdates"),
        {RemoteValue::text(providerName), RemoteValue::text(QString::fromUtf8(delta.toJson())), RemoteValue::integer(maxErrors)});
    return ApplyResult::fromJsonObject(ParseJsonObject(answer.result.toText().toUtf8(), QStringLiteral("The apply result")));
}
