#pragma once

#include "server/maintenance/BackupKey.h"
#include "server/maintenance/BackupSetHeader.h"

#include <QByteArray>
#include <QFile>

namespace BackupSetFile {

class RestoredFile;

// Writes the pages of a set that the restore takes into the restored file, each checked against
// its hash as it goes. A full set gives pages 1 to its page count in order, written in chunks
// behind the reading; a differential set lays its pages over them.
class SetPageReader
{
public:
    SetPageReader(QFile &in, RestoredFile &out, const PageHasher &hasher) : m_in(in), m_out(out), m_hasher(hasher) {}

    void restoreFull(const BackupSetHeader &set);
    void restoreDifferential(const BackupSetHeader &set, const BackupSetHeader &base);

private:
    // Reads the set's pages in chunks, each into the buffer that nextBuffer gives, and checks each
    // page against its manifest entry; takePage gets each page, takeChunk each whole chunk with
    // the offset of its pages in the database.
    template <typename NextBuffer, typename TakePage, typename TakeChunk>
    void forEachChunk(const BackupSetHeader &set, const QByteArray &manifest, NextBuffer nextBuffer, TakePage takePage,
                      TakeChunk takeChunk);

    QFile &m_in;
    RestoredFile &m_out;
    const PageHasher &m_hasher;
};

} // namespace BackupSetFile
