/*
 * Wraps a QSaveFile, so an export writes to a temporary and replaces the target only on commit.
 * Every open, write or commit failure goes through fail, which throws AppError naming the file and
 * giving Qt's reason.
 */
#include "platform/report/ExportFile.h"

#include "platform/core/Errors.h"

#include <QDir>

ExportFile::ExportFile(const QString &fileName) : m_file(fileName)
{
    if (!m_file.open(QIODevice::WriteOnly))
        fail(m_file.errorString());
}

void ExportFile::write(const QByteArray &bytes)
{
    if (m_file.write(bytes) != bytes.size())
        fail(m_file.errorString());
}

void ExportFile::commit()
{
    if (m_file.error() != QFileDevice::NoError || !m_file.commit())
        fail(m_file.errorString());
}

void ExportFile::fail(const QString &reason) const
{
    throw AppError(QStringLiteral("The report could not be written to \"%1\": %2")
                       .arg(QDir::toNativeSeparators(m_file.fileName()), reason));
}
