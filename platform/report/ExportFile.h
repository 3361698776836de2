#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

// A file that an export writes: the target is replaced only when commit() succeeds, and
// every failure throws AppError naming the file.
class ExportFile
{
public:
    explicit ExportFile(const QString &fileName);

    QIODevice *device() { return &m_file; }
    void write(const QByteArray &bytes);
    // Throws AppError when the device reports an error or the file cannot be put in place.
    void commit();
    [[noreturn]] void fail(const QString &reason) const;

private:
    QSaveFile m_file;
};
