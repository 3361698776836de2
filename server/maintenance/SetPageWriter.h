#pragma once

#include "server/maintenance/BackupKey.h"
#include "server/maintenance/DatabasePages.h"

#include <QByteArray>
#include <QFile>
#include <QHash>

#include <optional>

namespace BackupSetFile {

class FlushBehind;

// Takes the pages of the database as they are copied and stores those the set keeps in slots
// after the set's header, in runs of neighbouring slots; the manifest follows the pages.
// A full set keeps every page, page n in slot n - 1. A differential set keeps the pages whose
// hash differs from the base set's, in the order they come.
class SetPageWriter : public PageReceiver
{
public:
    struct Base {
        qint64 pagesOffset = 0;
        QByteArray manifest;
    };

    SetPageWriter(QFile &out, FlushBehind &flusher, qint64 pagesOffset, quint32 pageSize, const PageHasher &hasher,
                  std::optional<Base> base)
        : m_out(out),
          m_flusher(flusher),
          m_pagesOffset(pagesOffset),
          m_pageSize(pageSize),
          m_hasher(hasher),
          m_base(std::move(base))
    {
    }

    void write(quint32 pageNumber, const char *page) override;
    void read(quint32 pageNumber, char *page) override;

    // Writes the manifest after the pages and answers it. Every page of a full set and every
    // page beyond the base of a differential set must have come.
    QByteArray finish(quint32 pageCount);

private:
    // The slot that holds the page, when it was stored.
    std::optional<quint32> storedSlot(quint32 pageNumber) const;
    // Where the page goes; none for a differential set's page that equals the base's.
    std::optional<quint32> slotFor(quint32 pageNumber, QByteArrayView hash);
    qint64 slotOffset(quint32 slot) const { return m_pagesOffset + qint64(slot) * m_pageSize; }
    void store(quint32 slot, const char *page);
    void flush();

    QFile &m_out;
    FlushBehind &m_flusher;
    const qint64 m_pagesOffset;
    const quint32 m_pageSize;
    const PageHasher &m_hasher;
    const std::optional<Base> m_base;
    QHash<quint32, quint32> m_slots; // page number to slot, for a differential set
    QByteArray m_entries;
    quint32 m_runStart = 0;
    QByteArray m_run;
};

} // namespace BackupSetFile
