#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The secret that authenticates backup sets: 32 random bytes in a file that the server keeps
// beside its program, outside the backup folder. A set is accepted only when its header's keyed
// hash (BLAKE2b-256, libsodium's crypto_generichash with this key) verifies.
class BackupKey
{
public:
    static constexpr qsizetype Size = 32;
    static constexpr qsizetype MacSize = 32;

    // Throws BackupFileError unless the bytes are Size long.
    explicit BackupKey(const QByteArray &bytes);

    // The key of the file; the file is made, readable and writable by its owner only, when there
    // is none. For writing sets.
    static BackupKey loadOrCreate(const QString &fileName);
    // The key of the file, which must exist. For reading sets: a new key would verify none.
    static BackupKey load(const QString &fileName);

    QByteArray mac(QByteArrayView bytes) const;
    // Compares in constant time.
    bool verifies(QByteArrayView bytes, QByteArrayView mac) const;

private:
    QByteArray m_bytes;
};

// "<program>.backupkey" beside the server program.
QString BackupKeyFileName();
