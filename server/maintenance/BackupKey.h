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
    // is none (made tells whether it was). For writing sets.
    static BackupKey loadOrCreate(const QString &fileName, bool *made = nullptr);
    // The key of the file, which must exist. For reading sets: a new key would verify none.
    static BackupKey load(const QString &fileName);

    QByteArray mac(QByteArrayView bytes) const;
    // Compares in constant time.
    bool verifies(QByteArrayView bytes, QByteArrayView mac) const;
    // size bytes drawn from the key for the purpose that label names: unrelated to the key
    // and to the bytes of any other label.
    QByteArray derive(QByteArrayView label, qsizetype size) const;

private:
    QByteArray m_bytes;
};

// Keyed 128-bit hashes of database pages: XXH3 with a secret drawn from the backup key, fast
// enough to hash every page at the speed of a copy, and not to be made to match without the key.
class PageHasher
{
public:
    static constexpr qsizetype HashSize = 16;

    explicit PageHasher(const BackupKey &key);
    // Writes the hash of the bytes into hash (HashSize bytes).
    void hash(const char *bytes, qsizetype size, char *hash) const;

private:
    QByteArray m_secret;
};

// "<program>.backupkey" beside the server program.
QString BackupKeyFileName();
