#pragma once

#include <QString>
#include <QTemporaryDir>

// A folder that lives as long as the test and is removed afterwards.
class TempFolder
{
public:
    TempFolder();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    void write(const QString &name, const QByteArray &bytes) const;
    QByteArray read(const QString &name) const;

private:
    QTemporaryDir m_dir;
};
