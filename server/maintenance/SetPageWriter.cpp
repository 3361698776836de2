/*
 * Stores the pages that a database copy hands over in slots after the set's header, and builds the
 * manifest of page numbers and hashes. write picks a slot through slotFor, records the entry and
 * appends the page to the current run of neighbouring slots. store writes the run out when it
 * breaks or would pass CopyChunk; flush writes it and reports the bytes to the FlushBehind. read
 * and finish flush first, so the file holds every stored page before one is read back or the
 * manifest is written after them.
 */
#include "server/maintenance/SetPageWriter.h"

#include "server/maintenance/BackupErrors.h"
#include "server/maintenance/BackupFileIo.h"
#include "server/maintenance/BackupFormat.h"
#include "server/maintenance/FlushBehind.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace BackupSetFile {

void SetPageWriter::write(quint32 pageNumber, const char *page)
{
    char hash[PageHasher::HashSize];
    m_hasher.hash(page, m_pageSize, hash);
    // A differential page whose hash equals the base's gets no slot, and is neither recorded nor
    // stored.
    const std::optional<quint32> slot = slotFor(pageNumber, QByteArrayView(hash, sizeof hash));
    if (!slot)
        return;
    // Grows the entries to cover the slot, filled with zeros. In a full set, a page that comes
    // ahead of earlier ones leaves zero entries, which storedSlot reads as not stored.
    if (*slot >= quint32(m_entries.size() / EntrySize))
        m_entries.resize(qint64(*slot + 1) * EntrySize, '\0');
    char *entry = m_entries.data() + *slot * EntrySize;
    // An entry holds the page number in 4 little-endian bytes followed by the page's hash.
    qToLittleEndian(pageNumber, entry);
    std::memcpy(entry + 4, hash, sizeof hash);
    store(*slot, page);
}

void SetPageWriter::read(quint32 pageNumber, char *page)
{
    flush();
    // A page this set has not stored, but that lies within the base's manifest, is read from the
    // base's pages in the same file: page n sits n - 1 pages past the base's pagesOffset.
    if (const std::optional<quint32> slot = storedSlot(pageNumber))
        readAt(m_out.handle(), page, m_pageSize, slotOffset(*slot), m_out.fileName());
    else if (m_base && pageNumber <= m_base->manifest.size() / EntrySize)
        readAt(m_out.handle(), page, m_pageSize, m_base->pagesOffset + qint64(pageNumber - 1) * m_pageSize,
               m_out.fileName());
    else
        throw BackupFileError(QStringLiteral("The database copy read page %1 before it was written.").arg(pageNumber));
}

QByteArray SetPageWriter::finish(quint32 pageCount)
{
    flush();
    const quint32 stored = quint32(m_entries.size() / EntrySize);
    const quint32 baseCount = m_base ? quint32(m_base->manifest.size() / EntrySize) : 0;
    quint32 beyondBase = 0;
    // A zero number marks a slot a full set never filled; a number past pageCount names a page the
    // database no longer has.
    for (quint32 entry = 0; entry < stored; ++entry) {
        const quint32 page = entryPage(m_entries, entry);
        if (page == 0 || page > pageCount)
            throw BackupFileError(
                QStringLiteral("The database copy is not whole: page %1 of %2.").arg(page).arg(pageCount));
        beyondBase += page > baseCount;
    }
    // Every page past the base's count must be present: a 120-page copy over a 100-page base needs
    // 20 such entries, and a full set needs one entry per page.
    if (beyondBase != pageCount - std::min(pageCount, baseCount) || (!m_base && stored != pageCount))
        throw BackupFileError(QStringLiteral("The database copy is not whole."));
    // The manifest goes right after the last stored slot.
    writeAt(m_out.handle(), m_entries.constData(), m_entries.size(), slotOffset(stored), m_out.fileName());
    return m_entries;
}

std::optional<quint32> SetPageWriter::storedSlot(quint32 pageNumber) const
{
    // A differential set finds slots through its map; a full set's slot is page - 1, counted as
    // stored once its entry is filled.
    if (m_base) {
        const auto slot = m_slots.constFind(pageNumber);
        return slot == m_slots.cend() ? std::nullopt : std::optional<quint32>(*slot);
    }
    const bool stored = pageNumber <= m_entries.size() / EntrySize && entryPage(m_entries, pageNumber - 1) != 0;
    return stored ? std::optional<quint32>(pageNumber - 1) : std::nullopt;
}

std::optional<quint32> SetPageWriter::slotFor(quint32 pageNumber, QByteArrayView hash)
{
    if (!m_base)
        return pageNumber - 1;
    if (const std::optional<quint32> slot = storedSlot(pageNumber))
        return slot;
    const QByteArray &base = m_base->manifest;
    if (pageNumber <= base.size() / EntrySize && entryHash(base, pageNumber - 1) == hash)
        return std::nullopt;
    // New slots follow in arrival order, so the map's size is the next free slot.
    const quint32 slot = quint32(m_slots.size());
    m_slots.insert(pageNumber, slot);
    return slot;
}

void SetPageWriter::store(quint32 slot, const char *page)
{
    const quint32 runSlots = quint32(m_run.size() / m_pageSize);
    // A slot that does not extend the run, or a run that would grow past CopyChunk, writes the run
    // out first and starts a new run at this slot.
    if (slot != m_runStart + runSlots || m_run.size() + m_pageSize > CopyChunk) {
        flush();
        m_runStart = slot;
    }
    m_run.append(page, m_pageSize);
}

void SetPageWriter::flush()
{
    // The run's first slot fixes where it goes; its pages follow one after another.
    writeAt(m_out.handle(), m_run.constData(), m_run.size(), slotOffset(m_runStart), m_out.fileName());
    m_flusher.written(m_run.size());
    m_run.resize(0); // keeps the buffer
}

} // namespace BackupSetFile
