#include "tests/server/support/DamagedDatabase.h"

#include "platform/db/Connection.h"

#include <QFile>

#include <stdexcept>

namespace {

// Page types of the b-tree pages.
constexpr char IndexInterior = 2;
constexpr char IndexLeaf = 10;

quint32 bigEndian(const QByteArray &bytes, int at, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | quint8(bytes.at(at + i));
    return value;
}

// A SQLite varint at the position; moves the position past it.
quint64 readVarint(const QByteArray &bytes, int &at)
{
    quint64 value = 0;
    for (int i = 0; i < 9; ++i) {
        const quint8 byte = quint8(bytes.at(at++));
        if (i == 8)
            return value << 8 | byte;
        value = value << 7 | (byte & 0x7f);
        if (!(byte & 0x80))
            return value;
    }
    return value;
}

// The closed database file's pages, read and written by number.
class DatabaseFile
{
public:
    explicit DatabaseFile(const QString &path) : m_file(path)
    {
        db::Connection database(path);
        m_pageSize = database.scalar(QStringLiteral("PRAGMA page_size")).toInt();
        database.scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        if (!m_file.open(QIODevice::ReadWrite))
            throw std::runtime_error("the database file cannot be opened");
    }

    static int rootPage(const QString &path, const QString &indexName)
    {
        const int page = db::Connection(path)
                             .scalar(QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE type = 'index' AND name = ?1"),
                                     {indexName})
                             .toInt();
        if (page <= 1)
            throw std::runtime_error("no such index: " + indexName.toStdString());
        return page;
    }

    QByteArray page(int number)
    {
        if (!m_file.seek(offset(number)))
            throw std::runtime_error("the page cannot be read");
        const QByteArray bytes = m_file.read(m_pageSize);
        if (bytes.size() != m_pageSize)
            throw std::runtime_error("the page cannot be read");
        return bytes;
    }

    void write(int number, int at, const QByteArray &bytes)
    {
        if (!m_file.seek(offset(number) + at) || m_file.write(bytes) != bytes.size() || !m_file.flush())
            throw std::runtime_error("the page cannot be written");
    }

    // The index's first leaf: down the leftmost child of each interior page from the root.
    int firstLeaf(int root)
    {
        int number = root;
        for (;;) {
            const QByteArray bytes = page(number);
            if (bytes.at(0) == IndexLeaf)
                return number;
            if (bytes.at(0) != IndexInterior || bigEndian(bytes, 3, 2) == 0)
                throw std::runtime_error("the page is no index page");
            number = int(bigEndian(bytes, int(bigEndian(bytes, 12, 2)), 4));
        }
    }

private:
    qint64 offset(int number) const { return qint64(number - 1) * m_pageSize; }

    QFile m_file;
    int m_pageSize = 0;
};

} // namespace

void DamageAnIndexPage(const QString &databaseFile)
{
    DatabaseFile file(databaseFile);
    const int root = DatabaseFile::rootPage(databaseFile, QStringLiteral("Orders_Key_6"));
    const char type = file.page(root).at(0);
    // A leaf page of an index (10) becomes a page of no known type (8).
    if (type != IndexLeaf)
        throw std::runtime_error("the index page is not an empty index's leaf");
    file.write(root, 0, QByteArray(1, char(type ^ 2)));
}

void FlipAnIndexKeyByte(const QString &databaseFile, const QString &indexName)
{
    DatabaseFile file(databaseFile);
    const int leaf = file.firstLeaf(DatabaseFile::rootPage(databaseFile, indexName));
    const QByteArray bytes = file.page(leaf);
    // A leaf cell: the payload's size, then the record: its header's size, the columns' serial
    // types, then their values. Integer serial types 1 to 6 take 1, 2, 3, 4, 6 and 8 bytes; 8
    // and 9 are the constants 0 and 1, with no byte to flip.
    static constexpr int IntegerSizes[] = {0, 1, 2, 3, 4, 6, 8};
    const int cells = int(bigEndian(bytes, 3, 2));
    for (int cell = 0; cell < cells; ++cell) {
        int at = int(bigEndian(bytes, 8 + 2 * cell, 2));
        readVarint(bytes, at);
        const int record = at;
        const int headerSize = int(readVarint(bytes, at));
        const quint64 firstType = readVarint(bytes, at);
        if (firstType < 1 || firstType > 6)
            continue;
        const int lastByte = record + headerSize + IntegerSizes[firstType] - 1;
        file.write(leaf, lastByte, QByteArray(1, char(bytes.at(lastByte) ^ 1)));
        return;
    }
    throw std::runtime_error("the index's first leaf holds no entry with an integer key of its own bytes");
}

void PointAnIndexCellOutOfRange(const QString &databaseFile, const QString &indexName)
{
    DatabaseFile file(databaseFile);
    const int leaf = file.firstLeaf(DatabaseFile::rootPage(databaseFile, indexName));
    if (bigEndian(file.page(leaf), 3, 2) == 0)
        throw std::runtime_error("the index holds no entry");
    // The cell pointer array follows the leaf's 8-byte header.
    file.write(leaf, 8, QByteArray("\xff\xf0", 2));
}
