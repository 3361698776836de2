// Feeds arbitrary bytes to the reader of binary data pages. Only AppError may come out of it;
// any other exception or a crash is a finding. A page that reads must write again to pages
// that read to the same packet, and a failed read must leave the packet as it was.

#include "platform/core/Errors.h"
#include "platform/dataset/PacketPage.h"

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool samePacket(const DataPacket &a, const DataPacket &b)
{
    if (a.fields != b.fields || a.rows.size() != b.rows.size())
        return false;
    for (qsizetype r = 0; r < a.rows.size(); ++r)
        for (qsizetype f = 0; f < a.fields.size(); ++f)
            if (!SameFieldValue(a.rows[r][f], b.rows[r][f]))
                return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView page(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    DataPacket packet;
    try {
        PacketPage::Read(page, packet, true);
    } catch (const AppError &) {
        require(packet.fields.isEmpty() && packet.rows.isEmpty());
        return 0;
    }
    DataPacket again;
    const QList<QByteArray> pages = PacketPage::Write(packet);
    for (qsizetype i = 0; i < pages.size(); ++i)
        PacketPage::Read(pages[i], again, i == 0);
    require(samePacket(again, packet));
    const qsizetype rows = packet.rows.size();
    PacketPage::Read(page, packet, false);
    require(packet.rows.size() == 2 * rows);
    return 0;
}
