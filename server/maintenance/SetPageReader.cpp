/*
 * Restores a backup set's pages into the restored file. It reads them in chunks of about
 * RestoreChunk bytes and checks each page's hash against the set's manifest before using it.
 * forEachChunk is the shared loop. restoreFull hands each whole chunk to a ChunkWriter, whose
 * thread writes it while the next chunk is read. restoreDifferential writes each page to its own
 * place through the cache from one reused buffer. A hash, order or count mismatch is reported
 * through damaged.
 */
#include "server/maintenance/SetPageReader.h"

#include "server/maintenance/BackupFileIo.h"
#include "server/maintenance/BackupFormat.h"
#include "server/maintenance/RestoreWriter.h"

#include <QList>

#include <algorithm>

namespace BackupSetFile {

template <typename NextBuffer, typename TakePage, typename TakeChunk>
void SetPageReader::forEachChunk(const BackupSetHeader &set, const QByteArray &manifest, NextBuffer nextBuffer,
                                 TakePage takePage, TakeChunk takeChunk)
{
    // Pages per chunk, at least one even when a page is larger than RestoreChunk: with 4096-byte
    // pages, (1 << 20) / 4096 = 256.
    const quint32 chunkPages = quint32(std::max<qint64>(1, RestoreChunk / set.pageSize));
    char hash[PageHasher::HashSize];
    for (quint32 first = 0; first < set.storedPages; first += chunkPages) {
        // The last chunk may be short: with 600 stored pages and 256 per chunk, it holds 600 - 512
        // = 88.
        const quint32 count = std::min(chunkPages, set.storedPages - first);
        char *chunk = nextBuffer();
        const qint64 size = qint64(count) * set.pageSize;
        // Stored pages lie back to back after payloadOffset, so the chunk starts first pages in.
        readAt(m_in.handle(), chunk, size, set.payloadOffset + qint64(first) * set.pageSize, m_in.fileName());
        for (quint32 index = 0; index < count; ++index) {
            const char *page = chunk + qint64(index) * set.pageSize;
            m_hasher.hash(page, set.pageSize, hash);
            // Manifest entry n belongs to the n-th stored page, so first + index indexes both the
            // chunk's pages and the entries.
            if (entryHash(manifest, first + index) != QByteArrayView(hash, sizeof hash))
                damaged(m_in.fileName(), QStringLiteral("page %1 of set %2 fails its hash")
                                             .arg(entryPage(manifest, first + index))
                                             .arg(set.position));
            takePage(first + index, page);
        }
        takeChunk(chunk, size, qint64(first) * set.pageSize);
    }
}

void SetPageReader::restoreFull(const BackupSetHeader &set)
{
    const QByteArray manifest = readManifest(m_in, set);
    ChunkWriter writer(m_out);
    forEachChunk(
        set, manifest, [&] { return writer.buffer(); },
        [&](quint32 entry, const char *) {
            // A full set must list page n in entry n - 1; only then is the chunk's offset in the
            // set also its offset in the database.
            if (entryPage(manifest, entry) != entry + 1)
                damaged(m_in.fileName(), QStringLiteral("set %1 lists its pages out of order").arg(set.position));
        },
        [&](char *chunk, qint64 size, qint64 offset) { writer.write(chunk, size, offset); });
    // Waits for the queued chunks before the writer, and the buffers it lent, go out of scope.
    writer.finish();
}

void SetPageReader::restoreDifferential(const BackupSetHeader &set, const BackupSetHeader &base)
{
    const QByteArray manifest = readManifest(m_in, set);
    QList<bool> seen(set.pageCount + 1, false);
    quint32 beyondBase = 0;
    // A differential set's pages land at scattered offsets one page at a time, so direct writes
    // are turned off first.
    m_out.throughCache();
    // One buffer is enough: each page is written out inside takePage before the next chunk is read
    // over it.
    const ChunkBuffer buffer;
    forEachChunk(
        set, manifest, [&] { return buffer.data(); },
        [&](quint32 entry, const char *page) {
            const quint32 number = entryPage(manifest, entry);
            // Page numbers run from 1, which is why seen holds pageCount + 1 flags; a number
            // outside the range, or one seen twice, is damage.
            if (number < 1 || number > set.pageCount || seen[number])
                damaged(m_in.fileName(), QStringLiteral("set %1 names page %2").arg(set.position).arg(number));
            seen[number] = true;
            // Counts pages past the base's end. With a 100-page base and a 120-page set, the final
            // check needs exactly 20 of them.
            beyondBase += number > base.pageCount;
            m_out.write(page, set.pageSize, qint64(number - 1) * set.pageSize);
        },
        [](char *, qint64, qint64) {});
    // The pages beyond the base's are all in this set: the rebuilt file has no holes.
    if (beyondBase != set.pageCount - std::min(set.pageCount, base.pageCount))
        damaged(m_in.fileName(), QStringLiteral("set %1 lacks pages").arg(set.position));
}

} // namespace BackupSetFile
