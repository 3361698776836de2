/*
 * Makes, loads and uses the backup key. createKeyFile writes 32 random bytes into a new owner-only
 * file, and load reads them back. A BackupKey produces keyed BLAKE2b hashes for set headers, and
 * derive draws further key material from it for a given label. PageHasher takes a 192-byte secret
 * from derive and hashes pages with XXH3 using it. The constructor and loadOrCreate both start
 * libsodium through initSodium before any of its functions run.
 */
#include "server/maintenance/BackupKey.h"

#include "foundation/utils/ProgramPaths.h"
#include "platform/core/DurableFiles.h"
#include "server/maintenance/BackupErrors.h"

#include <QFile>

#include <sodium.h>
#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

void initSodium()
{
    // The function-local static runs sodium_init once per process and keeps the result. If the
    // first start fails, every later call throws as well.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw BackupFileError(QStringLiteral("The cryptography library could not be started."));
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Writes a new random key into a file that did not exist; false when another thread or process
// made it first.
bool createKeyFile(const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    // O_EXCL makes creation atomic: of two callers racing, only one creates the file and the other
    // sees EEXIST. Mode 0600 leaves it to its owner.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        throw BackupFileError(QStringLiteral("Cannot create the backup key file %1: %2").arg(fileName, systemError()));
    }
    unsigned char key[BackupKey::Size];
    randombytes_buf(key, sizeof key);
    // Without the key no backup reads back: the file and its name are on the disk before a backup uses it.
    const bool written =
        ::write(fd, key, sizeof key) == ssize_t(sizeof key) && ::fsync(fd) == 0 && SyncFolderOf(fileName);
    // errno is taken right after the write and syncs, before sodium_memzero and close can change
    // it.
    const QString error = systemError();
    // The key is wiped from the stack whether or not it was written.
    sodium_memzero(key, sizeof key);
    ::close(fd);
    if (!written) {
        // Removing a partly written file lets a later call create it afresh instead of loading a
        // key of the wrong length.
        QFile::remove(fileName);
        throw BackupFileError(QStringLiteral("Cannot write the backup key file %1: %2").arg(fileName, error));
    }
    return true;
}

} // namespace

BackupKey::BackupKey(const QByteArray &bytes) : m_bytes(bytes)
{
    // Starting libsodium here means any BackupKey can call its functions.
    initSodium();
    if (m_bytes.size() != Size)
        throw BackupFileError(QStringLiteral("A backup key has %1 bytes, not %2.").arg(Size).arg(m_bytes.size()));
}

BackupKey BackupKey::load(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw BackupFileError(QStringLiteral("Cannot read the backup key file %1: %2. Without the key that wrote them, "
                                             "backup sets cannot be verified and are not restored.")
                                  .arg(fileName, file.errorString()));
    // Asking for one byte more than Size catches a longer file: 33 bytes read fail the check just
    // as 31 do.
    const QByteArray bytes = file.read(Size + 1);
    if (bytes.size() != Size)
        throw BackupFileError(QStringLiteral("The backup key file %1 is damaged: it must hold %2 bytes.").arg(fileName).arg(Size));
    return BackupKey(bytes);
}

BackupKey BackupKey::loadOrCreate(const QString &fileName, bool *made)
{
    initSodium();
    // Whether this call made the file or found it, the key is read back from disk. A caller that
    // lost the creation race therefore uses the same key as the winner.
    const bool created = createKeyFile(fileName);
    if (made)
        *made = created;
    return load(fileName);
}

QByteArray BackupKey::mac(QByteArrayView bytes) const
{
    QByteArray result(MacSize, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char *>(result.data()), size_t(MacSize),
                       reinterpret_cast<const unsigned char *>(bytes.data()), size_t(bytes.size()),
                       reinterpret_cast<const unsigned char *>(m_bytes.constData()), size_t(m_bytes.size()));
    return result;
}

bool BackupKey::verifies(QByteArrayView bytes, QByteArrayView mac) const
{
    const QByteArray expected = this->mac(bytes);
    // The length is checked before comparing, and sodium_memcmp takes the same time wherever the
    // bytes differ.
    return mac.size() == MacSize && sodium_memcmp(expected.constData(), mac.data(), size_t(MacSize)) == 0;
}

QByteArray BackupKey::derive(QByteArrayView label, qsizetype size) const
{
    // Blocks of keyed BLAKE2b-512 over the label and the block's number.
    constexpr qsizetype BlockSize = crypto_generichash_BYTES_MAX;
    QByteArray result;
    for (quint32 block = 0; result.size() < size; ++block) {
        const QByteArray input = label.toByteArray() + QByteArray::number(block);
        unsigned char bytes[BlockSize];
        crypto_generichash(bytes, sizeof bytes, reinterpret_cast<const unsigned char *>(input.constData()),
                           size_t(input.size()), reinterpret_cast<const unsigned char *>(m_bytes.constData()),
                           size_t(m_bytes.size()));
        // The last block is cut to what is still needed: 100 bytes are 64 from block 0 plus 36
        // from block 1.
        result.append(reinterpret_cast<const char *>(bytes), std::min(BlockSize, size - result.size()));
    }
    return result;
}

PageHasher::PageHasher(const BackupKey &key) : m_secret(key.derive("backup page hash secret", 192))
{
    // XXH3 needs a secret of at least XXH3_SECRET_SIZE_MIN bytes; the 192 derived bytes meet that.
    static_assert(192 >= XXH3_SECRET_SIZE_MIN);
}

void PageHasher::hash(const char *bytes, qsizetype size, char *hash) const
{
    static_assert(sizeof(XXH128_canonical_t) == HashSize);
    const XXH128_hash_t value =
        XXH3_128bits_withSecret(bytes, size_t(size), m_secret.constData(), size_t(m_secret.size()));
    // The canonical form writes the 128-bit value in a fixed byte order, so stored hashes compare
    // alike on any host.
    XXH128_canonicalFromHash(reinterpret_cast<XXH128_canonical_t *>(hash), value);
}

QString BackupKeyFileName()
{
    return ProgramFolder() + ProgramName() + QStringLiteral(".backupkey");
}
