#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// A ZIP archive built in memory with its entries stored uncompressed, in the order added, as
// OpenDocument files need them (the "mimetype" entry first and stored).
class ZipWriter
{
public:
    void add(const QString &name, const QByteArray &data);
    QByteArray archive() const;

private:
    struct Entry {
        QByteArray name; // UTF-8
        quint32 crc;
        quint32 size;
        quint32 offset;
    };

    QByteArray m_body;
    std::vector<Entry> m_entries;
};
