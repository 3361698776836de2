#pragma once

#include "server/maintenance/BackupKey.h"
#include "server/maintenance/BackupSetHeader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QList>
#include <QString>

#include <optional>

// The layout of a backup file (docs/backup-sets.md): its header, the sets' headers with their
// checksums and keyed hashes, and the page lists (manifests) that close the sets' payloads.
namespace BackupSetFile {

inline constexpr char FileMagic[8] = {'D', 'R', 'V', 'B', 'A', 'K', 'S', 'T'};
// Version 1 had no keyed hash: its sets cannot be verified.
constexpr quint32 UnauthenticatedVersion = 1;
// Version 2 had one checksum over the payload and no page hashes.
constexpr quint32 WholePayloadVersion = 2;
constexpr quint32 FormatVersion = 3;
constexpr qint64 FileHeaderSize = 16;
inline constexpr char SetMagic[4] = {'D', 'S', 'E', 'T'};
constexpr int HashSize = 32;
constexpr int MacSize = int(BackupKey::MacSize);
// What closes a set header: the checksum and the keyed hash of the bytes before them.
constexpr quint32 ClosingSize = HashSize + MacSize;
// Everything of a set header but its name and its closing hashes.
constexpr quint32 FixedHeaderSize = 4 + 4 + 4 + 4 + 8 + 4 + 4 + 4 + 4 + 4 + 8 + HashSize + 4;
constexpr quint32 MaxNameSize = 4096;
// A manifest entry: the page's number and its keyed hash.
constexpr qint64 EntrySize = 4 + PageHasher::HashSize;

// The format's checksum (BLAKE2b-256) of the bytes.
QByteArray checksum(QByteArrayView bytes);

// The file's header: magic, format version and the database's identity.
QByteArray encodeFileHeader(quint32 databaseId);
// The set's header. One not finished carries zeros in place of its manifest's checksum and its
// closing hashes.
QByteArray encodeSetHeader(const BackupSetHeader &set, bool finished, const BackupKey &key);
// The fields of a set header's bytes before its closing hashes; none when they are short. The
// payload's offset is left to the reader, who knows where the header stands.
std::optional<BackupSetHeader> decodeSetHeader(const QByteArray &body);

bool validPageSize(quint32 size);
// What the payload of the set takes: its stored pages and their manifest.
qint64 payloadSizeOf(const BackupSetHeader &set);
qint64 manifestOffsetOf(const BackupSetHeader &set);

[[noreturn]] void damaged(const QString &fileName, const QString &what);

// The manifest of a set, read and checked against the checksum in its header (which the keyed
// hash vouches for).
QByteArray readManifest(QFile &file, const BackupSetHeader &set);
quint32 entryPage(const QByteArray &manifest, quint32 entry);
QByteArrayView entryHash(const QByteArray &manifest, quint32 entry);

const BackupSetHeader *setAt(const QList<BackupSetHeader> &sets, int position);
const BackupSetHeader *lastFullSet(const QList<BackupSetHeader> &sets);

} // namespace BackupSetFile
