/*
 * Serves a dataset's provider calls through the session's admin proxy. fetchColumns streams a
 * provider's pages into a page reader and checks the page count against what the server announced;
 * fetchData takes the same column packet and converts it to a data packet. applyUpdates sends the
 * delta as JSON text and reads the server's answer back as a JSON object.
 */
#include "client/core/RemoteDataProvider.h"

#include "client/core/ServerMethodProxies.h"
#include "platform/core/Errors.h"
#include "platform/dataset/PacketPageReader.h"

DataPacket RemoteDataProvider::fetchData(const QString &providerName)
{
    return fetchColumns(providerName).toPacket();
}

ColumnPacket RemoteDataProvider::fetchColumns(const QString &providerName)
{
    // Each page is read while the next one arrives.
    PacketPageReader reader;
    // Each page goes to the reader as the proxy delivers it; the call's return value is the page
    // count the server announced, which is checked only after every page has arrived.
    const int announced = m_admin.GetProviderPages(providerName, [&](QByteArray page) { reader.add(std::move(page)); });
    ColumnPacket packet = reader.finish();
    const qint64 pages = reader.pageCount();
    // A provider with no pages is refused even when the server announced none, and any mismatch
    // fails: 3 announced and 2 received reports "announced 3 pages of rows and sent 2".
    if (pages == 0 || announced != pages)
        throw AppError(QStringLiteral("The server announced %1 pages of rows and sent %2.").arg(announced).arg(pages));
    return packet;
}

ApplyResult RemoteDataProvider::applyUpdates(const QString &providerName, const Delta &delta, int maxErrors)
{
    // The delta travels as UTF-8 JSON text and the answer comes back as text, then is parsed as a
    // JSON object.
    const QString answer = m_admin.ApplyProviderUpdates(providerName, QString::fromUtf8(delta.toJson()), maxErrors);
    return ApplyResult::fromJsonObject(ParseJsonObject(answer.toUtf8(), QStringLiteral("The apply result")));
}
